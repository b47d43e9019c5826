/*
 * Reads a fast tick counter and finds its rate. On x86 it is the processor's time-stamp counter,
 * calibrated over a one-second sleep timed on the monotonic clock. Elsewhere it is a steady clock
 * whose ticks are already nanoseconds, so the rate is a constant 1e9.
 */
#include "TimeStamp.h"

#include <chrono>
#include <ctime>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define ZN_HAS_TSC 1
#endif

namespace {
#ifdef ZN_HAS_TSC
uint64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}
#endif
} // namespace

uint64_t ZnPlatform::ReadTimeStamp() {
#ifdef ZN_HAS_TSC
  return __rdtsc();
#else
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
#endif
}

uint64_t ZnPlatform::MeasureTicksPerSecond() {
#ifdef ZN_HAS_TSC
  // The sleep itself may run long; timing it on the monotonic clock keeps
  // the rate right whatever it lasted.
  const uint64_t startTime = MonotonicNanoseconds();
  const uint64_t startTicks = __rdtsc();
  timespec pause{1, 0};
  // When a signal interrupts it, nanosleep writes the time still left into pause, so each retry
  // sleeps only the remainder rather than a fresh second.
  while (nanosleep(&pause, &pause) != 0) {
  }
  const uint64_t ticks = __rdtsc() - startTicks;
  const uint64_t elapsed = MonotonicNanoseconds() - startTime;
  if (elapsed == 0)
    return ticks;
  // The 128-bit product keeps ticks times 1e9 from wrapping, which 64 bits would do once ticks
  // pass about 1.8e10.
  return static_cast<uint64_t>(static_cast<unsigned __int128>(ticks) * 1000000000u / elapsed);
#else
  return 1000000000u;
#endif
}
