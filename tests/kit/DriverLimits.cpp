/*
 * Asks the current GL context for its largest viewport and, where the driver offers framebuffer
 * objects, its largest renderbuffer side, then judges a frame a module calls its largest against
 * them. isLargestFrame reads the limits afresh on each call, so a context must be current. It
 * fails a frame that breaks any limit, and also one that breaks none even with either side
 * doubled, so the frame given must sit at a limit, not below it.
 */
#include "DriverLimits.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace zntest {

namespace {

// The query exists from OpenGL 3.0 on and with either framebuffer object
// extension; asked elsewhere it leaves GL_INVALID_ENUM behind for the test.
bool offersRenderbuffers() {
  const auto *version = reinterpret_cast<const char *>(glGetString(GL_VERSION));
  // atoi reads only the leading major number, so a version string starting with 4.6 gives 4; a
  // null string falls through to the extension check.
  if (version && std::atoi(version) >= 3)
    return true;
  const auto *names = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
  // Padding both ends with spaces lets the whole-word search match the first and last names and
  // never a longer name that contains one.
  const std::string all = " " + std::string(names ? names : "") + " ";
  return all.find(" GL_ARB_framebuffer_object ") != std::string::npos ||
         all.find(" GL_EXT_framebuffer_object ") != std::string::npos;
}

} // namespace

DriverLimits driverLimits() {
  // Starting at zero means a query that writes nothing leaves its limit at 0, which isLargestFrame
  // reports as no frame.
  GLint dims[2] = {0, 0}, renderbuffer = 0;
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
  if (offersRenderbuffers())
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  // Negative answers are clamped to 0 before the unsigned conversion, so they cannot wrap to huge
  // limits.
  return {uint32_t(std::max(dims[0], 0)), uint32_t(std::max(dims[1], 0)), uint32_t(std::max(renderbuffer, 0))};
}

::testing::AssertionResult isLargestFrame(uint32_t width, uint32_t height, uint64_t maxPixels) {
  const DriverLimits limits = driverLimits();
  // True when side is past a limit: its viewport side, the renderbuffer side (counted only when
  // above 0), or the pixel count with the other side, multiplied in 64 bits.
  const auto passes = [&](uint64_t side, uint32_t viewport, uint64_t other) {
    return side > viewport || (limits.renderbuffer > 0 && side > limits.renderbuffer) || side * other > maxPixels;
  };
  const std::string frame = std::to_string(width) + " x " + std::to_string(height);
  const std::string driver = "the driver's viewport " + std::to_string(limits.viewportWidth) + " x " +
                             std::to_string(limits.viewportHeight) + ", renderbuffer " +
                             std::to_string(limits.renderbuffer) + ", at most " + std::to_string(maxPixels) +
                             " pixels";
  // A zero viewport side means the limits could not be read, so no frame is judged against them.
  if (width == 0 || height == 0 || limits.viewportWidth == 0 || limits.viewportHeight == 0)
    return ::testing::AssertionFailure() << "no frame: " << frame << " for " << driver;
  if (passes(width, limits.viewportWidth, height) || passes(height, limits.viewportHeight, width))
    return ::testing::AssertionFailure() << frame << " is past " << driver;
  // Doubling in 64 bits keeps a side near 2^32 from wrapping; with a viewport of 16384, a width of
  // 16384 doubles to 32768, past it, so width is at its limit.
  if (!passes(2 * uint64_t(width), limits.viewportWidth, height) ||
      !passes(2 * uint64_t(height), limits.viewportHeight, width))
    return ::testing::AssertionFailure() << frame << " leaves room within " << driver
                                         << ": twice either side passes none of them";
  return ::testing::AssertionSuccess() << frame << " within " << driver;
}

} // namespace zntest
