#pragma once

// The kernel's default camera while any scene of this plug-in lives: one
// callback for all of them, so that a scene that goes (a copy, an undone
// one) leaves the others their camera.
namespace znx {

// A scene was built: the first one installs the callback.
void SceneBuilt();
// A scene goes: the last one takes the callback out and lets go of the
// camera that the callback made.
void SceneGone();

} // namespace znx
