#pragma once

#include <cstdlib>

// Sonkit's tests play on SDL's dummy driver unless the caller chose one.
inline void useDummyAudio() { setenv("SDL_AUDIODRIVER", "dummy", 0); }
