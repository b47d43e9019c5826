#pragma once

// Drives the toolkit window as a user would, with real X input (XTest) from
// a connection of the test's own, and records what the window layer reports.

// GoogleTest goes before the X headers, whose macros (None, Bool) it would meet.
#include <gtest/gtest.h>

#include <pxwInput.h>
#include <pxwMenu.h>
#include <pxwWindow.h>

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pxwtest {

struct MouseEvent {
  uint32_t flags;
  int x;
  int y;
  bool operator==(const MouseEvent &) const = default;
};

struct MenuEvent {
  unsigned short id;
  uintptr_t userData;
  std::string from; // "item" (the item's callback), "menu" (the global one)
  bool operator==(const MenuEvent &) const = default;
};

struct UserEvent {
  unsigned int message;
  WPARAM wParam;
  LPARAM lParam;
};

// What the callbacks reported, in order. `order` names every callback as it
// came ("key", "mouse", ...).
struct Record {
  std::vector<std::pair<int, int>> keys;
  std::vector<MouseEvent> mouse;
  std::vector<MenuEvent> menus;
  std::vector<std::pair<int, int>> sizes;
  std::vector<UserEvent> user;
  std::vector<std::string> order;
  std::vector<uint32_t> draws;

  // Mouse callbacks that came with a button event bit.
  std::vector<MouseEvent> buttons() const {
    std::vector<MouseEvent> result;
    for (const MouseEvent &e : mouse) {
      if (e.flags & 0x3318)
        result.push_back(e);
    }
    return result;
  }
};

inline Record &record() {
  static Record r;
  return r;
}

inline void onKey(int event, int key) {
  record().keys.emplace_back(event, key);
  record().order.push_back("key");
}
inline void onMouse(uint32_t flags, int x, int y) {
  record().mouse.push_back({flags, x, y});
  record().order.push_back("mouse");
}
inline void onMenu(unsigned short id, uintptr_t userData) {
  record().menus.push_back({id, userData, "menu"});
  record().order.push_back("menu");
}
inline void onMenuItem(unsigned short id, uintptr_t userData) {
  record().menus.push_back({id, userData, "item"});
  record().order.push_back("item");
}
inline void onSize(int width, int height) {
  record().sizes.emplace_back(width, height);
  record().order.push_back("size");
}
// The message that a settling step posts behind its action (see
// actAndSettle); the last one handed over is kept, never recorded.
inline constexpr unsigned int kSettleMessage = WM_USER + 0x7FF0;
inline long &settledMark() {
  static long mark = 0;
  return mark;
}
inline void onUser(unsigned int message, WPARAM wParam, LPARAM lParam) {
  if (message == kSettleMessage) {
    settledMark() = static_cast<long>(wParam);
    return;
  }
  record().user.push_back({message, wParam, lParam});
  record().order.push_back("user");
}

// Errors of the tests' own connections (asking after a window that has
// gone) are answers; others go to the handler installed before.
inline std::vector<Display *> &testDisplays() {
  static std::vector<Display *> displays;
  return displays;
}
inline XErrorHandler &handlerBefore() {
  static XErrorHandler handler = nullptr;
  return handler;
}
inline int testErrorHandler(Display *display, XErrorEvent *event) {
  const auto &mine = testDisplays();
  if (std::find(mine.begin(), mine.end(), display) != mine.end())
    return 0;
  return handlerBefore() ? handlerBefore()(display, event) : 0;
}

// The test's own connection to the X server.
class XInput {
public:
  XInput() : m_display(XOpenDisplay(nullptr)) {
    static const bool installed = [] {
      handlerBefore() = XSetErrorHandler(&testErrorHandler);
      return true;
    }();
    (void)installed;
    testDisplays().push_back(m_display);
  }
  ~XInput() {
    std::erase(testDisplays(), m_display);
    if (m_display)
      XCloseDisplay(m_display);
  }
  XInput(const XInput &) = delete;
  XInput &operator=(const XInput &) = delete;

  Display *display() const { return m_display; }

  void moveTo(int rootX, int rootY) {
    XTestFakeMotionEvent(m_display, -1, rootX, rootY, CurrentTime);
    XSync(m_display, False);
  }
  void button(unsigned int button, bool down) {
    XTestFakeButtonEvent(m_display, button, down ? True : False, CurrentTime);
    XSync(m_display, False);
  }
  void click(unsigned int b) {
    button(b, true);
    button(b, false);
  }
  KeyCode keycode(KeySym symbol) const { return XKeysymToKeycode(m_display, symbol); }
  void key(KeySym symbol, bool down) {
    XTestFakeKeyEvent(m_display, keycode(symbol), down ? True : False, CurrentTime);
    XSync(m_display, False);
  }
  void tap(KeySym symbol) {
    key(symbol, true);
    key(symbol, false);
  }

  // The client area of the toolkit window: the frame's topmost child.
  Window client() const {
    const Window frame = pxwWindowGet();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!frame || !XQueryTree(m_display, frame, &root, &parent, &children, &count))
      return 0;
    const Window last = count ? children[count - 1] : 0;
    if (children)
      XFree(children);
    return last;
  }
  // A window's top-left corner on the screen.
  std::pair<int, int> origin(Window window) const {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return {x, y};
  }
  // Moves the pointer to client pixels as the layer counts them (y up from
  // the bottom row of the stored client height).
  void moveToClient(int x, int y) {
    const auto [ox, oy] = origin(client());
    moveTo(ox + x, oy + pxwWindowGetHeight() - 1 - y);
  }
  // Where the pointer is in the client area, rows counted from the top.
  std::pair<int, int> pointerInClient() const {
    Window root = 0, child = 0;
    int rx = 0, ry = 0, x = 0, y = 0;
    unsigned int mask = 0;
    XQueryPointer(m_display, client(), &root, &child, &rx, &ry, &x, &y, &mask);
    return {x, y};
  }

  // The cursor shown at the pointer now: its server serial, size and first pixel.
  struct Cursor {
    unsigned long serial = 0;
    int width = 0;
    int height = 0;
    uint32_t pixel = 0; // ARGB
  };
  Cursor shownCursor() const {
    int event = 0, error = 0, major = 2, minor = 0;
    Cursor shown;
    if (!XFixesQueryExtension(m_display, &event, &error) ||
        !XFixesQueryVersion(m_display, &major, &minor))
      return shown;
    if (XFixesCursorImage *image = XFixesGetCursorImage(m_display)) {
      shown = {image->cursor_serial, image->width, image->height,
               static_cast<uint32_t>(image->pixels[0])};
      XFree(image);
    }
    return shown;
  }

  bool viewable(Window window) const {
    XWindowAttributes a{};
    return window && XGetWindowAttributes(m_display, window, &a) && a.map_state == IsViewable;
  }
  Window focus() const {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    return focus;
  }
  XWindowAttributes attributes(Window window) const {
    XWindowAttributes a{};
    XGetWindowAttributes(m_display, window, &a);
    return a;
  }

  // The menu popups on the screen, outermost first.
  std::vector<Window> popups() const {
    std::vector<Window> result;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
      return result;
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(m_display, children[i], &a) && a.override_redirect &&
          a.map_state == IsViewable && children[i] != pxwWindowGet())
        result.push_back(children[i]);
    }
    if (children)
      XFree(children);
    return result;
  }
  // Clicks item `index` of a popup whose items share its height evenly.
  void clickPopupItem(Window popup, int index, int count) {
    moveToPopupItem(popup, index, count);
    click(Button1);
  }
  void moveToPopupItem(Window popup, int index, int count) {
    const auto [x, y] = origin(popup);
    const XWindowAttributes a = attributes(popup);
    moveTo(x + 5, y + a.height * (2 * index + 1) / (2 * count));
  }
  // The first item of the menu bar, at the top left of the frame.
  void clickFirstBarItem() {
    const auto [x, y] = origin(pxwWindowGet());
    moveTo(x + 3, y + 3);
    click(Button1);
  }

  // Posts a message of the program's range to the window, as another
  // thread or program would.
  void postMessage(unsigned int message, long wParam, long lParam) { postMessageOn(m_display, message, wParam, lParam); }
  static void postMessageOn(Display *display, unsigned int message, long wParam, long lParam) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = pxwWindowGet();
    e.xclient.message_type = XInternAtom(display, "PXW_MESSAGE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(message);
    e.xclient.data.l[1] = wParam;
    e.xclient.data.l[2] = lParam;
    XSendEvent(display, pxwWindowGet(), False, NoEventMask, &e);
    XSync(display, False);
  }
  // Asks the window to close, as a window manager does.
  void requestClose() {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = pxwWindowGet();
    e.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, pxwWindowGet(), False, NoEventMask, &e);
    XSync(m_display, False);
  }

private:
  Display *m_display;
};

// Whether this process has run the message loop: from then on the window
// shows as soon as it is asked to.
inline bool &loopHasRun() {
  static bool ran = false;
  return ran;
}

// Ends the loop's window at once: the loop takes the quit message.
inline void closeWindow() {
  pxwMainLoopStop();
  pxwMainLoopStart();
  loopHasRun() = true;
}

// One step of a script run from the draw callback: called on every pass
// until it returns true.
using Step = std::function<bool()>;

// A step that acts once.
inline Step act(std::function<void()> action) {
  return [action = std::move(action)] {
    action();
    return true;
  };
}
// A step that acts once and then waits until the toolkit has handled every
// event that the action brought and those its own answers brought in turn:
// the server sends each client's events in order, so a message posted behind
// them comes back after them; a second one, posted once the first is back,
// comes after what the toolkit asked for meanwhile.
inline Step actAndSettle(std::function<void()> action) {
  return [action = std::move(action), round = 0, mark = 0L]() mutable {
    if (round == 0)
      action();
    else if (settledMark() != mark)
      return false;
    if (round == 2)
      return true;
    static long marks = 0;
    mark = ++marks;
    XInput::postMessageOn(testDisplays().back(), kSettleMessage, mark, 0);
    ++round;
    return false;
  };
}

class Script {
public:
  // Runs the message loop until every step is done (then stops it) or the
  // time runs out; true when every step was done.
  static bool run(std::vector<Step> steps, int timeoutMs = 15000) {
    Script script(std::move(steps), timeoutMs, true);
    script.loop();
    if (!script.done())
      ADD_FAILURE() << "script stopped at step " << script.m_next << " of "
                    << script.m_steps.size();
    return script.done();
  }

  // The same for a script whose window is closed by the input it gives:
  // true when every step was done and the loop then ended by itself.
  static bool runUntilClosed(std::vector<Step> steps, int timeoutMs = 15000) {
    Script script(std::move(steps), timeoutMs, false);
    script.loop();
    if (!script.done() || script.m_timedOut)
      ADD_FAILURE() << "script at step " << script.m_next << " of " << script.m_steps.size()
                    << (script.m_timedOut ? ", the window was not closed" : "");
    return script.done() && !script.m_timedOut && !pxwWindowGet();
  }

private:
  Script(std::vector<Step> steps, int timeoutMs, bool stopWhenDone)
      : m_steps(std::move(steps)),
        m_deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs)),
        m_stopWhenDone(stopWhenDone) {}

  void loop() {
    loopHasRun() = true;
    s_current = this;
    pxwCallbackDraw(&Script::draw);
    EXPECT_EQ(pxwMainLoopStart(), 0);
    pxwCallbackDraw(nullptr);
    s_current = nullptr;
  }

  bool done() const { return m_next == m_steps.size(); }

  static void draw(uint32_t milliseconds) {
    Script &s = *s_current;
    record().draws.push_back(milliseconds);
    const bool late = std::chrono::steady_clock::now() > s.m_deadline;
    if (late || (s.done() && s.m_stopWhenDone)) {
      s.m_timedOut = s.m_timedOut || late;
      // Without a window the loop is ending already.
      if (pxwWindowGet() && !s.m_stopped)
        pxwMainLoopStop();
      s.m_stopped = true;
      return;
    }
    if (!s.done() && s.m_steps[s.m_next]())
      ++s.m_next;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  std::vector<Step> m_steps;
  size_t m_next = 0;
  std::chrono::steady_clock::time_point m_deadline;
  bool m_stopWhenDone;
  bool m_stopped = false;
  bool m_timedOut = false;
  static inline Script *s_current = nullptr;
};

// A fresh toolkit window of a known client size at a known place, with the
// recording callbacks set; the loop is run by the test through Script.
class WindowTest : public ::testing::Test {
protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;

  void SetUp() override {
    ASSERT_NE(m_input.display(), nullptr) << "no X display";
    // Off the window: a test that moves the pointer to a place sees it
    // move there, wherever the test before left it.
    m_input.moveTo(0, 0);
    pxwInit(nullptr, nullptr);
    record() = Record{};
    pxwCallbackKey(&onKey);
    pxwCallbackMouse(&onMouse);
    pxwCallbackMenu(&onMenu);
    pxwCallbackSize(&onSize);
    pxwCallbackUser(&onUser);
    m_window = pxwWindowCreate("pxw test");
    ASSERT_NE(m_window, 0u);
    pxwWindowSetPosition(40, 30);
    pxwWindowSetSize(kWidth, kHeight);
  }

  void TearDown() override {
    for (auto *set : {+[] { pxwCallbackKey(nullptr); }, +[] { pxwCallbackMouse(nullptr); },
                      +[] { pxwCallbackMenu(nullptr); }, +[] { pxwCallbackSize(nullptr); },
                      +[] { pxwCallbackUser(nullptr); }, +[] { pxwCallbackDraw(nullptr); }})
      set();
    for (KeySym held : {XK_Control_L, XK_Control_R, XK_Shift_L, XK_Shift_R, XK_Alt_L, XK_Alt_R})
      m_input.key(held, false);
    for (unsigned int b : {Button1, Button2, Button3})
      m_input.button(b, false);
    // A window left over is closed, and the loop takes the quit message.
    if (pxwWindowGet())
      closeWindow();
  }

  // Shown, focused and sized: ready for input.
  Step ready() {
    return [this] {
      return m_input.viewable(m_window) && m_input.focus() == m_window &&
             pxwWindowGetHeight() == kHeight && !record().sizes.empty();
    };
  }

  // Waits until the condition holds.
  static Step until(std::function<bool()> condition) { return condition; }

  XInput m_input;
  HWND m_window = 0;
};

} // namespace pxwtest
