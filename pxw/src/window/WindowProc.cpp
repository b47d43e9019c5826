#include "window/internal/MessageQueue.h"
#include "window/internal/WindowState.h"

namespace pxw::window {

namespace {

// A button message: the held flag follows the button, and the callback gets
// the event bit as well. Nothing is tracked while no mouse callback is set.
void mouseButton(LPARAM lParam, uint32_t held, uint32_t event, bool down) {
  auto &s = state();
  if (!s.onMouse)
    return;
  if (down)
    s.mouseFlags |= held;
  else
    s.mouseFlags &= ~held;
  const auto x = static_cast<int32_t>(pxwLoWord(static_cast<uintptr_t>(lParam)));
  const auto y = flipY(static_cast<int32_t>(pxwHiWord(static_cast<uintptr_t>(lParam))));
  makeContextCurrent();
  s.onMouse(s.mouseFlags | event, x, y);
}

void menuCommand(WPARAM wParam) {
  auto &s = state();
  const PXWMENUITEM *record = s.menus.findCommand(static_cast<int32_t>(pxwLoWord(wParam)));
  // The record may go in the callback.
  const auto id = static_cast<unsigned short>(record->id);
  const uintptr_t userData = record->userData;
  const PXWCALLBACKMENU callback = record->callback ? record->callback : s.onMenu;
  if (callback) {
    makeContextCurrent();
    callback(id, userData);
  }
}

void menuSelect(WPARAM wParam, LPARAM lParam) {
  auto &s = state();
  const unsigned int flags = pxwHiWord(wParam);
  auto *menu = reinterpret_cast<HMENU>(lParam);
  // Only popups are named by their position; the word of a plain item is its
  // id. The menu is checked, for it may have gone since the message was sent.
  if (!(flags & MF_POPUP) || !s.menus.contains(menu))
    return;
  const unsigned int position = pxwLoWord(wParam);
  if (position >= menu->items.size())
    return;
  PXWMENUITEM *record = menu->items[position].record.get();
  if (!record->submenu || !record->callback)
    return;
  record->position = static_cast<int32_t>(position);
  makeContextCurrent();
  record->callback(static_cast<unsigned short>(record->id), record->userData);
}

} // namespace

LRESULT windowProc(HWND window, unsigned int message, WPARAM wParam, LPARAM lParam) {
  auto &s = state();
  switch (message) {
  case WM_SIZE:
    if (s.onSize) {
      s.width = s.clientWidth;
      s.height = s.clientHeight;
      makeContextCurrent();
      s.onSize(s.width, s.height);
    }
    return 0;
  case WM_CLOSE:
    pxwMainLoopStop();
    return 0;
  case WM_ERASEBKGND:
    return 1;
  case WM_KEYDOWN:
    if (!(lParam & KF_REPEAT_BIT) && s.onKey) {
      makeContextCurrent();
      s.onKey(1, static_cast<int>(wParam));
    }
    return 0;
  case WM_KEYUP:
    if (s.onKey) {
      makeContextCurrent();
      s.onKey(2, static_cast<int>(wParam));
    }
    return 0;
  case WM_COMMAND:
    if (pxwHiWord(wParam) != 0 || !s.menus.findCommand(static_cast<int32_t>(pxwLoWord(wParam))))
      break;
    menuCommand(wParam);
    return 0;
  case WM_MENUSELECT:
    if (!(pxwHiWord(wParam) == 0xFFFF && lParam == 0))
      menuSelect(wParam, lParam);
    return 0;
  case WM_LBUTTONDOWN:
    mouseButton(lParam, PXW_MOUSE_LEFT, PXW_MOUSE_LEFT_PRESSED, true);
    return 0;
  case WM_LBUTTONUP:
    mouseButton(lParam, PXW_MOUSE_LEFT, PXW_MOUSE_LEFT_RELEASED, false);
    return 0;
  case WM_MBUTTONDOWN:
    mouseButton(lParam, PXW_MOUSE_MIDDLE, PXW_MOUSE_MIDDLE_PRESSED, true);
    return 0;
  case WM_MBUTTONUP:
    mouseButton(lParam, PXW_MOUSE_MIDDLE, PXW_MOUSE_MIDDLE_RELEASED, false);
    return 0;
  case WM_RBUTTONDOWN:
    mouseButton(lParam, PXW_MOUSE_RIGHT, PXW_MOUSE_RIGHT_PRESSED, true);
    return 0;
  case WM_RBUTTONUP:
    mouseButton(lParam, PXW_MOUSE_RIGHT, PXW_MOUSE_RIGHT_RELEASED, false);
    return 0;
  case WM_CREATE:
  case WM_DESTROY:
  case WM_ACTIVATEAPP:
  case WM_CHAR:
  case WM_MOUSEMOVE:
  case WM_HOTKEY:
    return 0;
  default:
    if (message >= WM_USER && s.onUser) {
      makeContextCurrent();
      s.onUser(message, wParam, lParam);
    }
    break;
  }
  return defWindowProc(window, message, wParam, lParam);
}

LRESULT defWindowProc(HWND window, unsigned int message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_SYSKEYDOWN || (lParam & KF_REPEAT_BIT))
    return 0;
  // F10 takes the keyboard to the menu bar; Alt+F4 closes the window.
  if (wParam == static_cast<WPARAM>(VK_F10))
    state().menuView.openFromKeyboard();
  else if (wParam == static_cast<WPARAM>(VK_F4) && (lParam & KF_ALTDOWN_BIT))
    postMessage(window, WM_CLOSE, 0, 0);
  return 0;
}

} // namespace pxw::window
