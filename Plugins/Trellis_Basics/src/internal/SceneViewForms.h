#pragma once

// The forms of the scene view, held in the plug-in as Qt Designer text.
namespace znx {
extern const char kSceneViewForm[];
extern const char kGridDialogForm[];
} // namespace znx
