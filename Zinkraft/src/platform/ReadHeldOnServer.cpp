#include "platform/PlatformHooks.h"

#include "pxwWindowTypes.h"

// Xlib's macros clash with Qt's names: it is used here alone.
#include <X11/Xlib.h>

bool znplatform::ReadHeldOnServer(Display *display, std::bitset<256> &held) {
  held.reset();
  if (!display)
    return false;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  // The pointer's modifier state also holds latched modifiers that no key
  // shows, as the toolkit's own reading does.
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
  const auto set = [&held, mask](int virtualKey, unsigned int bit) {
    held.set(static_cast<std::size_t>(virtualKey), (mask & bit) != 0);
  };
  set(VK_CONTROL, ControlMask);
  set(VK_MENU, Mod1Mask);
  set(VK_SHIFT, ShiftMask);
  set(VK_LBUTTON, Button1Mask);
  set(VK_MBUTTON, Button2Mask);
  set(VK_RBUTTON, Button3Mask);
  return true;
}
