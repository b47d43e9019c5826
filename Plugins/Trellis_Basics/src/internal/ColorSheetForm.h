#pragma once

// The picker's form "ColorSheet", held as text in the plug-in; the source is
// internal/ColorSheet.ui, embedded at build time.
namespace znx {

extern const char kColorSheetForm[];

} // namespace znx
