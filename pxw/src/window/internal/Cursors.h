#pragma once

#include "pxwWindowTypes.h"

#include <X11/Xlib.h>

namespace pxw::window {

// The shared X cursor of a system cursor id (IDC_ARROW ...); 0 when unknown.
HCURSOR systemCursor(Display *display, uint32_t id);
// The class cursor, or the hidden pointer while the count is below 0.
void defineCursor(Display *display, Window window);

} // namespace pxw::window
