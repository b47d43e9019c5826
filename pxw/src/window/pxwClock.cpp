/*
 * Reads the monotonic clock in milliseconds and keeps the per-pass time values that the main loop
 * sets and the getters return.
 */
#include "pxwInput.h"

#include "window/internal/Clock.h"
#include "window/internal/WindowState.h"

#include <ctime>

namespace pxw::window {

uint32_t clockMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms =
      static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

} // namespace pxw::window

using pxw::window::state;

uint32_t pxwTimeGetu32() { return state().frameMs; }

float pxwTimeGetf32() { return state().frameSeconds32; }

double pxwTimeGetf64() { return state().frameSeconds64; }

uint32_t pxwTimeSetu32(uint32_t ms) {
  auto &s = state();
  s.frameMs = ms;
  s.frameSeconds32 = static_cast<float>(ms * 0.001);
  s.frameSeconds64 = ms * 0.001;
  // passStart is moved back by ms, so the next pass measures its time as if ms had already gone
  // by; the subtraction wraps at 32 bits like the clock.
  s.passStart = pxw::window::clockMilliseconds() - ms;
  return s.passStart;
}

uint32_t pxwTimeReset() { return pxwTimeSetu32(0); }
