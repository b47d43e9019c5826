/*
 * Returns the size in pixels of the default screen of the layer's connection, or 0 when no display
 * opens.
 */
#include "pxwInput.h"

#include "window/internal/XConnection.h"

using pxw::window::xDisplay;

int32_t pxwScreenGetWidth() {
  Display *display = xDisplay();
  return display ? DisplayWidth(display, DefaultScreen(display)) : 0;
}

int32_t pxwScreenGetHeight() {
  Display *display = xDisplay();
  return display ? DisplayHeight(display, DefaultScreen(display)) : 0;
}
