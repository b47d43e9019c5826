#pragma once

#include <GL/glx.h>

namespace pxw::window {

// The GL format of the device with that 1-based number, as
// pxwChoosePixelFormat counts them; null when there is none.
GLXFBConfig fbConfigOf(Display *display, int format);

} // namespace pxw::window
