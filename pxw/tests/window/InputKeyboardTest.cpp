/*
 * Checks that pxwKeyboardGetFlags reports one bit per held modifier. The keys come first from
 * presses made through the test's own X connection, then from a state hook that answers which
 * virtual keys are down.
 */
#include "WindowTestDriver.h"

using namespace pxwtest;

namespace {

// The right Alt key is Alt_R or, on many layouts, AltGr.
KeySym rightAlt(const XInput &input) {
  // Picks whichever of the two keysyms the current keymap can produce, so the 0x800 row is pressed
  // with a key that exists.
  return input.keycode(XK_Alt_R) ? XK_Alt_R : XK_ISO_Level3_Shift;
}

// Holds the virtual keys the hook reports as down; each table row replaces it.
std::vector<int> g_held;

bool heldKeys(int key) { return std::find(g_held.begin(), g_held.end(), key) != g_held.end(); }

} // namespace

TEST(Keyboard, FlagsFollowTheModifierKeysHeld) {
  pxwInit(nullptr, nullptr);
  XInput input;
  ASSERT_NE(input.display(), nullptr);
  // Several keys held at once give the OR of their single bits, as 0x20 | 0x10000 = 0x10020.
  const std::vector<std::pair<std::vector<KeySym>, uint32_t>> table = {
      {{XK_Control_L}, 0x20},
      {{XK_Control_R}, 0x4000},
      {{XK_Alt_L}, 0x4},
      {{rightAlt(input)}, 0x800},
      {{XK_Shift_L}, 0x80},
      {{XK_Shift_R}, 0x10000},
      {{XK_Control_L, XK_Shift_R}, 0x10020},
      {{XK_Control_L, XK_Control_R, XK_Alt_L}, 0x4024},
  };
  EXPECT_EQ(pxwKeyboardGetFlags(), 0u);
  for (const auto &[keys, flags] : table) {
    for (KeySym key : keys)
      input.key(key, true);
    EXPECT_EQ(pxwKeyboardGetFlags(), flags) << XKeysymToString(keys.front());
    for (KeySym key : keys)
      input.key(key, false);
    EXPECT_EQ(pxwKeyboardGetFlags(), 0u);
  }
}

TEST(Keyboard, HookReportsAKeyWithoutItsSideAsBothSides) {
  // A code without a side sets both sides' bits, as VK_CONTROL gives 0x20 | 0x4000 = 0x4020; a
  // sided code such as VK_RMENU sets only its own.
  const std::vector<std::pair<std::vector<int>, uint32_t>> table = {
      {{VK_CONTROL}, 0x4020},
      {{VK_MENU}, 0x804},
      {{VK_SHIFT}, 0x10080},
      {{VK_RMENU}, 0x800},
      {{VK_CONTROL, VK_LCONTROL}, 0x20},
      {{VK_SHIFT, VK_RSHIFT, VK_LMENU}, 0x10004},
      {{}, 0x0},
  };
  // No hook was set before, so nullptr comes back; the last line removes the hook again so later
  // tests read real keys.
  EXPECT_EQ(pxwKeyboardSetStateHook(&heldKeys), nullptr);
  for (const auto &[held, flags] : table) {
    g_held = held;
    EXPECT_EQ(pxwKeyboardGetFlags(), flags);
  }
  EXPECT_EQ(pxwKeyboardSetStateHook(nullptr), &heldKeys);
}
