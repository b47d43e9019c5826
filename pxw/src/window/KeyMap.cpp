/*
 * Translates X11 key events into Windows-style virtual-key codes with an extended-key flag.
 * virtualKeyOf reads the event's unshifted keysym, swaps in the shifted keypad digit when Num Lock
 * is on, and maps the result through fromKeySym. sidedModifierOf tells left from right Shift,
 * Control and Alt by keycode. The Num Lock modifier bit is looked up in the server's modifier map
 * and remembered for the last display asked.
 */
#include "window/internal/KeyMap.h"

#include "pxwWindowTypes.h"

#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace pxw::window {

namespace {

// The modifier bit that Num Lock sets, found once per display.
unsigned int numLockMask(Display *display) {
  static Display *known = nullptr;
  static unsigned int mask = 0;
  // The cache holds one display; asking about another display replaces it and queries the server
  // again.
  if (known == display)
    return mask;
  known = display;
  mask = 0;
  const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
  XModifierKeymap *map = XGetModifierMapping(display);
  if (!map)
    return mask;
  // A zero keycode means no key produces Num Lock, which leaves mask at 0. If several modifiers
  // hold Num Lock, the last one found wins.
  for (int modifier = 0; modifier < 8 && numLock; ++modifier) {
    for (int k = 0; k < map->max_keypermod; ++k) {
      if (map->modifiermap[modifier * map->max_keypermod + k] == numLock)
        mask = 1u << modifier;
    }
  }
  XFreeModifiermap(map);
  return mask;
}

bool isKeypadDigit(KeySym symbol) {
  return (symbol >= XK_KP_0 && symbol <= XK_KP_9) || symbol == XK_KP_Decimal ||
         symbol == XK_KP_Separator;
}

int fromKeySym(KeySym symbol, bool &extended) {
  extended = false;
  // Letters of either case give the uppercase ASCII code; for example, XK_q gives 'Q'.
  if (symbol >= XK_a && symbol <= XK_z)
    return static_cast<int>('A' + (symbol - XK_a));
  if (symbol >= XK_A && symbol <= XK_Z)
    return static_cast<int>('A' + (symbol - XK_A));
  if (symbol >= XK_0 && symbol <= XK_9)
    return static_cast<int>('0' + (symbol - XK_0));
  if (symbol >= XK_F1 && symbol <= XK_F24)
    return VK_F1 + static_cast<int>(symbol - XK_F1);
  if (symbol >= XK_KP_0 && symbol <= XK_KP_9)
    return VK_NUMPAD0 + static_cast<int>(symbol - XK_KP_0);
  // This first table covers keys reported without the extended flag, including the keypad's
  // navigation keys.
  switch (symbol) {
  case XK_BackSpace: return VK_BACK;
  case XK_Tab:
  case XK_ISO_Left_Tab: return VK_TAB;
  case XK_Clear:
  case XK_KP_Begin: return VK_CLEAR;
  case XK_Return: return VK_RETURN;
  case XK_Pause: return VK_PAUSE;
  case XK_Caps_Lock: return VK_CAPITAL;
  case XK_Escape: return VK_ESCAPE;
  case XK_space: return VK_SPACE;
  case XK_Shift_L:
  case XK_Shift_R: return VK_SHIFT;
  case XK_Control_L: return VK_CONTROL;
  case XK_Alt_L:
  case XK_Meta_L: return VK_MENU;
  case XK_KP_Prior: return VK_PRIOR;
  case XK_KP_Next: return VK_NEXT;
  case XK_KP_End: return VK_END;
  case XK_KP_Home: return VK_HOME;
  case XK_KP_Left: return VK_LEFT;
  case XK_KP_Up: return VK_UP;
  case XK_KP_Right: return VK_RIGHT;
  case XK_KP_Down: return VK_DOWN;
  case XK_KP_Insert: return VK_INSERT;
  case XK_KP_Delete: return VK_DELETE;
  case XK_KP_Multiply: return VK_MULTIPLY;
  case XK_KP_Add: return VK_ADD;
  case XK_KP_Separator: return VK_SEPARATOR;
  case XK_KP_Subtract: return VK_SUBTRACT;
  case XK_KP_Decimal: return VK_DECIMAL;
  case XK_Scroll_Lock: return VK_SCROLL;
  case XK_semicolon: return VK_OEM_1;
  case XK_equal: return VK_OEM_PLUS;
  case XK_comma: return VK_OEM_COMMA;
  case XK_minus: return VK_OEM_MINUS;
  case XK_period: return VK_OEM_PERIOD;
  case XK_slash: return VK_OEM_2;
  case XK_grave: return VK_OEM_3;
  case XK_bracketleft: return VK_OEM_4;
  case XK_backslash: return VK_OEM_5;
  case XK_bracketright: return VK_OEM_6;
  case XK_apostrophe: return VK_OEM_7;
  case XK_less: return VK_OEM_102;
  default: break;
  }
  // Keys in this table, such as the separate navigation block and the right-hand Control and Alt,
  // set the extended flag.
  extended = true;
  switch (symbol) {
  case XK_Control_R: return VK_CONTROL;
  case XK_Alt_R:
  case XK_Meta_R:
  case XK_ISO_Level3_Shift: return VK_MENU;
  case XK_Prior: return VK_PRIOR;
  case XK_Next: return VK_NEXT;
  case XK_End: return VK_END;
  case XK_Home: return VK_HOME;
  case XK_Left: return VK_LEFT;
  case XK_Up: return VK_UP;
  case XK_Right: return VK_RIGHT;
  case XK_Down: return VK_DOWN;
  case XK_Insert: return VK_INSERT;
  case XK_Delete: return VK_DELETE;
  case XK_Print: return VK_SNAPSHOT;
  case XK_Help: return VK_HELP;
  case XK_KP_Enter: return VK_RETURN;
  case XK_KP_Divide: return VK_DIVIDE;
  case XK_Num_Lock: return VK_NUMLOCK;
  case XK_Super_L: return VK_LWIN;
  case XK_Super_R: return VK_RWIN;
  case XK_Menu: return VK_APPS;
  default: break;
  }
  // Unmapped keysyms give 0 with the flag cleared.
  extended = false;
  return 0;
}

} // namespace

int virtualKeyOf(const XKeyEvent &event, bool &extended) {
  // XLookupKeysym takes a non-const event, so a copy is passed.
  XKeyEvent copy = event;
  KeySym symbol = XLookupKeysym(&copy, 0);
  // With Num Lock on, the keypad gives its digits.
  if (event.state & numLockMask(event.display)) {
    // Index 1 is the shifted keysym: for example, KP_Home becomes KP_7 and then VK_NUMPAD7. Keys
    // whose shifted symbol is not a keypad digit keep their unshifted meaning.
    const KeySym shifted = XLookupKeysym(&copy, 1);
    if (isKeypadDigit(shifted))
      symbol = shifted;
  }
  return fromKeySym(symbol, extended);
}

int sidedModifierOf(Display *display, unsigned int keycode) {
  // Group 0, level 0 is the key's base keysym whatever the current modifiers. Keys other than
  // Shift, Control or Alt give 0.
  switch (XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0)) {
  case XK_Control_L: return VK_LCONTROL;
  case XK_Control_R: return VK_RCONTROL;
  case XK_Alt_L:
  case XK_Meta_L: return VK_LMENU;
  case XK_Alt_R:
  case XK_Meta_R:
  case XK_ISO_Level3_Shift: return VK_RMENU;
  case XK_Shift_L: return VK_LSHIFT;
  case XK_Shift_R: return VK_RSHIFT;
  default: return 0;
  }
}

} // namespace pxw::window
