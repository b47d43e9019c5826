#pragma once

#include <X11/Xlib.h>

namespace pxw::window {

// The window layer's own connection to the X server, opened at first need
// and kept for the life of the process (GL contexts made on it may outlive
// any owner). Null when there is no display.
Display *xDisplay();
// The connection when it is open already; never opens it.
Display *xDisplayIfOpen();
Atom xAtom(const char *name);

// Counts X errors on the layer's connection for its lifetime, so that a
// refused request becomes a result rather than the end of the process.
// Errors on the layer's connection never end the process; errors of other
// connections go to the handler that was installed before.
class XErrorCount {
public:
  explicit XErrorCount(Display *display);
  XErrorCount(const XErrorCount &) = delete;
  XErrorCount &operator=(const XErrorCount &) = delete;
  // Waits for the server's answers and tells whether any request failed.
  bool failed();

private:
  Display *m_display;
  unsigned long m_start;
};

} // namespace pxw::window
