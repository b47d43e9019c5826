#include "window/internal/KeyMap.h"
#include "window/internal/MessageQueue.h"
#include "window/internal/WindowState.h"
#include "window/internal/XConnection.h"

namespace pxw::window {

namespace {

LPARAM pointParam(int x, int y) {
  return static_cast<LPARAM>(
      pxwMakeLong(static_cast<unsigned int>(x), static_cast<unsigned int>(y)));
}

// X tells the buttons held before the event; the message tells them after it.
WPARAM buttonFlags(const XButtonEvent &event) {
  const unsigned int bits[] = {0, Button1Mask, Button2Mask, Button3Mask};
  unsigned int held = event.state;
  if (event.type == ButtonPress)
    held |= bits[event.button];
  else
    held &= ~bits[event.button];
  WPARAM flags = 0;
  if (held & Button1Mask)
    flags |= MK_LBUTTON;
  if (held & Button2Mask)
    flags |= MK_MBUTTON;
  if (held & Button3Mask)
    flags |= MK_RBUTTON;
  if (event.state & ShiftMask)
    flags |= MK_SHIFT;
  if (event.state & ControlMask)
    flags |= MK_CONTROL;
  return flags;
}

void button(const XButtonEvent &event) {
  // Buttons 4 and up are the wheel and extra buttons.
  if (event.button < Button1 || event.button > Button3)
    return;
  const unsigned int pressed[] = {0, WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
  const unsigned int released[] = {0, WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
  const unsigned int message =
      event.type == ButtonPress ? pressed[event.button] : released[event.button];
  postMessage(state().window, message, buttonFlags(event), pointParam(event.x, event.y));
}

// A server that repeats a held key by releases and presses sends the release
// just before the press, at the same time.
bool isRepeatRelease(Display *display, const XKeyEvent &event) {
  if (!XEventsQueued(display, QueuedAfterReading))
    return false;
  XEvent next;
  XPeekEvent(display, &next);
  return next.type == KeyPress && next.xkey.keycode == event.keycode &&
         next.xkey.time == event.time;
}

void key(Display *display, const XKeyEvent &event) {
  auto &s = state();
  if (event.keycode > 255)
    return;
  const bool down = event.type == KeyPress;
  if (!down && isRepeatRelease(display, event))
    return;
  const bool repeat = down && s.keysDown[event.keycode];
  s.keysDown[event.keycode] = down;
  bool extended = false;
  const int virtualKey = virtualKeyOf(event, extended);
  if (!virtualKey)
    return;
  // Keys with Alt (and without Ctrl) and F10 are the system's: they drive the
  // menu and the window, not the key callback.
  const bool alt = (event.state & Mod1Mask) || (down && virtualKey == VK_MENU);
  const bool system = virtualKey == VK_F10 || (alt && !(event.state & ControlMask));
  LPARAM lParam = 1 | static_cast<LPARAM>(((event.keycode - 8) & 0xFF) << 16);
  if (extended)
    lParam |= KF_EXTENDED_BIT;
  if (alt)
    lParam |= KF_ALTDOWN_BIT;
  if (repeat || !down)
    lParam |= KF_REPEAT_BIT;
  if (!down)
    lParam |= KF_UP_BIT;
  const unsigned int message =
      down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  postMessage(s.window, message, static_cast<WPARAM>(virtualKey), lParam);
}

// Keys pressed or released elsewhere are not repeats on coming back.
void refreshKeys(Display *display) {
  char keys[32] = {};
  XQueryKeymap(display, keys);
  auto &s = state();
  for (unsigned int code = 0; code < 256; ++code)
    s.keysDown[code] = (keys[code / 8] >> (code % 8)) & 1;
}

void focus(Display *display, const XFocusChangeEvent &event) {
  // The menus' own grabs move the focus for a while; that is no change.
  if (event.mode == NotifyGrab || event.mode == NotifyUngrab || event.detail == NotifyInferior)
    return;
  const HWND window = state().window;
  if (event.type == FocusIn) {
    refreshKeys(display);
    postMessage(window, WM_ACTIVATEAPP, 1, 0);
    postMessage(window, WM_SETFOCUS, 0, 0);
  } else {
    postMessage(window, WM_KILLFOCUS, 0, 0);
    postMessage(window, WM_ACTIVATEAPP, 0, 0);
  }
}

void clientMessage(const XClientMessageEvent &event) {
  const HWND window = state().window;
  if (event.message_type == xAtom("WM_PROTOCOLS") &&
      static_cast<Atom>(event.data.l[0]) == xAtom("WM_DELETE_WINDOW")) {
    postMessage(window, WM_CLOSE, 0, 0);
    return;
  }
  // Others post their own messages this way; only those of the program's
  // range are taken, as no other message may come from outside.
  if (event.message_type == xAtom("PXW_MESSAGE") && event.format == 32) {
    const auto message = static_cast<unsigned long>(event.data.l[0]);
    if (message >= WM_USER && message <= 0xFFFF) {
      postMessage(window, static_cast<unsigned int>(message), static_cast<WPARAM>(event.data.l[1]),
                  static_cast<LPARAM>(event.data.l[2]));
    }
  }
}

void frameEvent(Display *display, const XEvent &event) {
  auto &s = state();
  switch (event.type) {
  case ConfigureNotify:
    s.frameWidth = event.xconfigure.width;
    s.frameHeight = event.xconfigure.height;
    layoutFrame(s.frameWidth, s.frameHeight);
    break;
  case MapNotify:
    if (s.focusWhenMapped) {
      s.focusWhenMapped = false;
      XSetInputFocus(display, s.window, RevertToParent, CurrentTime);
    }
    layoutFrame(s.frameWidth, s.frameHeight);
    break;
  case KeyPress:
  case KeyRelease:
    key(display, event.xkey);
    break;
  case FocusIn:
  case FocusOut:
    focus(display, event.xfocus);
    break;
  case ClientMessage:
    clientMessage(event.xclient);
    break;
  default:
    break;
  }
}

void clientEvent(const XEvent &event) {
  switch (event.type) {
  case ButtonPress:
  case ButtonRelease:
    button(event.xbutton);
    break;
  case Expose:
    if (event.xexpose.count == 0)
      postMessage(state().window, WM_PAINT, 0, 0);
    break;
  default:
    break;
  }
}

} // namespace

void pumpEvents() {
  Display *display = xDisplayIfOpen();
  if (!display)
    return;
  auto &s = state();
  while (XPending(display)) {
    XEvent event;
    XNextEvent(display, &event);
    if (s.menuView.wants(event)) {
      s.menuView.handle(event);
      continue;
    }
    if (!s.own || !s.window)
      continue;
    if (event.xany.window == s.window)
      frameEvent(display, event);
    else if (event.xany.window == s.client)
      clientEvent(event);
  }
}

} // namespace pxw::window
