#pragma once

#include <cstdint>

namespace ZnPlatform {
// The processor's time-stamp counter where there is one (x86-64), else a
// steady clock in nanoseconds.
uint64_t ReadTimeStamp();
// Ticks of ReadTimeStamp per second. On x86-64 the counter is timed against
// a sleep of about one second measured on the monotonic clock.
uint64_t MeasureTicksPerSecond();
} // namespace ZnPlatform
