#pragma once

namespace znplatform {

// In builds with AddressSanitizer only (elsewhere nothing): the GL driver and
// D-Bus, which their users unload when the display closes or the audio stops,
// stay loaded to the exit. LeakSanitizer checks after every library has been
// unloaded; what an unloaded library kept to its end would then be reported
// with stacks that name no library at all, and no suppression could tell it
// from ours.
void KeepLoadedForLeakCheck();

} // namespace znplatform
