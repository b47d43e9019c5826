/*
 * Reports which Ctrl, Alt and Shift keys are down as PXW_KEY flags. The states come from a hook
 * the program installed or, without one, from the X server's key map and the pointer's modifier
 * mask.
 */
#include "pxwInput.h"

#include "window/internal/KeyMap.h"
#include "window/internal/WindowState.h"
#include "window/internal/XConnection.h"

#include <array>

using namespace pxw::window;

namespace {

using KeyStates = std::array<bool, 256>;

// The sided modifier keys that are down, and the generic ones from the
// pointer's modifier state as well (which also holds latched and locked
// modifiers that no key shows).
bool readKeys(KeyStates &held) {
  Display *display = xDisplay();
  if (!display)
    return false;
  char keys[32] = {};
  XQueryKeymap(display, keys);
  // X uses no key codes below 8. Each bit of the 32-byte map is one key code; for example, code 37
  // is bit 5 of byte 4.
  for (unsigned int code = 8; code < 256; ++code) {
    if ((keys[code / 8] >> (code % 8)) & 1) {
      if (const int key = sidedModifierOf(display, code))
        held[key] = true;
    }
  }
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
  // The generic key is down when either side is down or the modifier mask has it, so a latched or
  // locked modifier still counts.
  held[VK_CONTROL] = held[VK_LCONTROL] || held[VK_RCONTROL] || (mask & ControlMask);
  held[VK_MENU] = held[VK_LMENU] || held[VK_RMENU] || (mask & Mod1Mask);
  held[VK_SHIFT] = held[VK_LSHIFT] || held[VK_RSHIFT] || (mask & ShiftMask);
  return true;
}

} // namespace

uint32_t pxwKeyboardGetFlags() {
  KeyStates held{};
  if (const PXWKEYSTATEHOOK hook = state().keyStateHook) {
    for (const int key : {VK_CONTROL, VK_LCONTROL, VK_RCONTROL, VK_MENU, VK_LMENU, VK_RMENU,
                          VK_SHIFT, VK_LSHIFT, VK_RSHIFT})
      held[key] = hook(key);
  } else if (!readKeys(held)) {
    return 0;
  }
  uint32_t flags = 0;
  // A key reported without its side counts as both sides.
  const auto add = [&](int left, int right, int either, uint32_t leftFlag, uint32_t rightFlag) {
    if (held[left])
      flags |= leftFlag;
    if (held[right])
      flags |= rightFlag;
    // For example, a hook that reports only VK_SHIFT gives both PXW_KEY_LEFT_SHIFT and
    // PXW_KEY_RIGHT_SHIFT.
    if (!held[left] && !held[right] && held[either])
      flags |= leftFlag | rightFlag;
  };
  add(VK_LCONTROL, VK_RCONTROL, VK_CONTROL, PXW_KEY_LEFT_CTRL, PXW_KEY_RIGHT_CTRL);
  add(VK_LMENU, VK_RMENU, VK_MENU, PXW_KEY_LEFT_ALT, PXW_KEY_RIGHT_ALT);
  add(VK_LSHIFT, VK_RSHIFT, VK_SHIFT, PXW_KEY_LEFT_SHIFT, PXW_KEY_RIGHT_SHIFT);
  return flags;
}

// Returns the hook it replaces, so a caller can put it back.
PXWKEYSTATEHOOK pxwKeyboardSetStateHook(PXWKEYSTATEHOOK hook) {
  const PXWKEYSTATEHOOK previous = state().keyStateHook;
  state().keyStateHook = hook;
  return previous;
}
