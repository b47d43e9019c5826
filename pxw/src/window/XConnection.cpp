/*
 * Opens the layer's one X connection on first need and installs a handler that counts errors on it
 * instead of passing them on. XErrorCount syncs and records that count, then syncs again and
 * compares, so any change means a request made in between failed.
 */
#include "window/internal/XConnection.h"

#include <X11/XKBlib.h>

namespace pxw::window {

namespace {

Display *g_display = nullptr;
// Set before the open, so a display that cannot be opened is not tried again and xDisplay keeps
// returning null.
bool g_tried = false;
XErrorHandler g_previousHandler = nullptr;
unsigned long g_errors = 0;

int errorHandler(Display *display, XErrorEvent *event) {
  if (display == g_display) {
    ++g_errors;
    return 0;
  }
  return g_previousHandler ? g_previousHandler(display, event) : 0;
}

} // namespace

Display *xDisplay() {
  if (!g_display && !g_tried) {
    g_tried = true;
    g_display = XOpenDisplay(nullptr);
    if (g_display) {
      g_previousHandler = XSetErrorHandler(&errorHandler);
      // Held keys then repeat as presses alone, which the layer can tell
      // from new presses.
      Bool supported = False;
      XkbSetDetectableAutoRepeat(g_display, True, &supported);
    }
  }
  return g_display;
}

Display *xDisplayIfOpen() { return g_display; }

Atom xAtom(const char *name) {
  Display *display = xDisplay();
  return display ? XInternAtom(display, name, False) : 0;
}

XErrorCount::XErrorCount(Display *display) : m_display(display) {
  // Syncing first keeps errors of earlier requests out of this count.
  XSync(m_display, False);
  m_start = g_errors;
}

bool XErrorCount::failed() {
  XSync(m_display, False);
  return g_errors != m_start;
}

} // namespace pxw::window
