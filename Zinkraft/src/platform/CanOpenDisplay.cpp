#include "platform/PlatformHooks.h"

// Xlib's macros clash with Qt's names: it is used here alone.
#include <X11/Xlib.h>

#include <cstdlib>

bool znplatform::CanOpenDisplay(std::string &name) {
  const char *display = std::getenv("DISPLAY");
  name = display ? display : "";
  Display *connection = XOpenDisplay(nullptr);
  if (!connection)
    return false;
  XCloseDisplay(connection);
  return true;
}
