#pragma once

#include <cstdint>

namespace pxw::window {

// Milliseconds of the monotonic clock, wrapping at 32 bits.
uint32_t clockMilliseconds();

} // namespace pxw::window
