#pragma once

// The play control's form "PlayControl", held as text in the plug-in; the
// source is internal/PlayControl.ui, embedded at build time.
namespace znx {

extern const char kPlayControlForm[];

} // namespace znx
