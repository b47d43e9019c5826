#pragma once

#include <X11/Xlib.h>

namespace pxw {

// GLX reports refusals as X errors, whose default handler ends the process;
// the trap turns them into a result for its lifetime.
class XErrorTrap {
public:
  explicit XErrorTrap(Display *display) : m_display(display) {
    XSync(m_display, False);
    s_errors = 0;
    m_previous = XSetErrorHandler(&XErrorTrap::handler);
  }
  ~XErrorTrap() {
    XSync(m_display, False);
    XSetErrorHandler(m_previous);
  }
  XErrorTrap(const XErrorTrap &) = delete;
  XErrorTrap &operator=(const XErrorTrap &) = delete;

  bool failed() {
    XSync(m_display, False);
    return s_errors != 0;
  }

private:
  static int handler(Display *, XErrorEvent *) {
    ++s_errors;
    return 0;
  }

  static inline int s_errors = 0;
  Display *m_display;
  XErrorHandler m_previous = nullptr;
};

} // namespace pxw
