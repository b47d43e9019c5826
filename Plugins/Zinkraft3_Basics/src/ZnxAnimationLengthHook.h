#pragma once

// Keeps the end of the time manager's range at the preference
// "AnimationLength" (seconds): connected once when the plug-in is loaded,
// it follows later changes only.
namespace ZnxAnimationLengthHook {

// Connects the listener; later calls do nothing.
void Attach();
// Takes the listener out (the plug-in's code goes with the library).
void Detach();

} // namespace ZnxAnimationLengthHook
