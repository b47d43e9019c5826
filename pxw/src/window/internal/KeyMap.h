#pragma once

#include <X11/Xlib.h>

namespace pxw::window {

// The virtual-key code of an X key event (0 for keys without one); extended
// tells the keys that the platform marks as extended (right Ctrl and Alt,
// the navigation block, keypad Enter and Divide).
int virtualKeyOf(const XKeyEvent &event, bool &extended);

// The key codes' sided virtual keys (VK_LCONTROL ... VK_RSHIFT) from their
// first key symbol; 0 for other keys.
int sidedModifierOf(Display *display, unsigned int keycode);

} // namespace pxw::window
