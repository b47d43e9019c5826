/*
 * Runs the window's main loop under scripted X input and checks window lifetime, sizing, messages,
 * the clock, key translation, titles, full screen, adopted windows and pixel-format choice. Most
 * tests drive the loop through Script with the fixture's window and read what the callbacks
 * recorded. The loop's end destroys the window it ran, so checks after Script::run find no window.
 * A few tests need no loop: the clock, pixel formats, screen size, and a child process with no
 * display.
 */
#include "WindowTestDriver.h"

#include <GL/gl.h>
#include <X11/XKBlib.h>

using namespace pxwtest;

namespace {

using WindowLoop = WindowTest;

// Events the test's connection saw on the frame: the window being shown
// again (unmapped and mapped) or resized.
struct FrameWatch {
  // Selecting structure events from this connection on the toolkit's window lets the test see
  // unmaps and configures. The sync makes the selection take effect before the action under test.
  explicit FrameWatch(XInput &input) : input(input) {
    XSelectInput(input.display(), pxwWindowGet(), StructureNotifyMask);
    XSync(input.display(), False);
  }
  // Syncs so pending events have arrived, drains every matching one into seen, and counts the type
  // across all calls so far.
  int count(int type) {
    XSync(input.display(), False);
    XEvent e;
    while (XCheckWindowEvent(input.display(), pxwWindowGet(), StructureNotifyMask, &e))
      seen.push_back(e.type);
    return static_cast<int>(std::count(seen.begin(), seen.end(), type));
  }
  XInput &input;
  std::vector<int> seen;
};

} // namespace

TEST_F(WindowLoop, ShowsNothingBeforeTheLoopStarts) {
  EXPECT_EQ(pxwWindowGet(), m_window);
  // Once a loop has run in the process, showing works at once (run alone,
  // as CTest runs it, the test sees the first loop).
  if (!loopHasRun()) {
    // Showing and switching mode before any loop must leave the window unmapped; the sync lets the
    // server process those requests before viewable is asked.
    pxwWindowShow();
    pxwWindowSetMode(true);
    pxwWindowSetMode(false);
    XSync(m_input.display(), False);
    EXPECT_FALSE(m_input.viewable(m_window));
  }
  // The size set before the loop is the client size once it runs, below the bar.
  int barHeight = 0;
  EXPECT_TRUE(Script::run({ready(), act([&] {
                             // The frame is kWidth wide and taller than the client by the bar,
                             // with its origin at (40, 30).
                             const XWindowAttributes frame = m_input.attributes(m_window);
                             EXPECT_EQ(frame.width, kWidth);
                             barHeight = frame.height - kHeight;
                             const auto [x, y] = m_input.origin(m_window);
                             EXPECT_EQ(x, 40);
                             EXPECT_EQ(y, 30);
                           })}));
  EXPECT_GT(barHeight, 0);
  ASSERT_FALSE(record().sizes.empty());
  EXPECT_EQ(record().sizes.back(), std::make_pair(kWidth, kHeight));
  // The loop's end took the window with it.
  EXPECT_EQ(pxwWindowGet(), 0u);
  XSync(m_input.display(), False);
  XWindowAttributes gone{};
  // XGetWindowAttributes fails because the window no longer exists.
  EXPECT_FALSE(XGetWindowAttributes(m_input.display(), m_window, &gone));
}

TEST_F(WindowLoop, SettingTheStoredSizeAgainChangesNothing) {
  std::unique_ptr<FrameWatch> watch;
  size_t sizesBefore = 0;
  EXPECT_TRUE(Script::run({
      ready(),
      actAndSettle([&] {
        watch = std::make_unique<FrameWatch>(m_input);
        sizesBefore = record().sizes.size();
        // Setting the size already stored must cause no unmap, no configure and no size callback.
        pxwWindowSetSize(kWidth, kHeight);
      }),
      act([&] {
        EXPECT_EQ(watch->count(UnmapNotify), 0);
        EXPECT_EQ(watch->count(ConfigureNotify), 0);
        EXPECT_EQ(record().sizes.size(), sizesBefore);
        // A new size remaps the frame once and reaches the size callback, after which all three
        // getters agree.
        pxwWindowSetSize(400, 300);
      }),
      until([&] { return record().sizes.back() == std::make_pair(400, 300); }),
      act([&] {
        EXPECT_EQ(watch->count(UnmapNotify), 1);
        EXPECT_EQ(pxwWindowGetWidth(), 400);
        EXPECT_EQ(pxwWindowGetHeight(), 300);
        int32_t w = 0, h = 0;
        pxwWindowGetSize(&w, &h);
        EXPECT_EQ(w, 400);
        EXPECT_EQ(h, 300);
      }),
  }));
}

TEST_F(WindowLoop, WithoutSizeCallbackTheStoredSizeStays) {
  pxwCallbackSize(nullptr);
  EXPECT_TRUE(Script::run({
      until([&] { return m_input.viewable(m_window) && m_input.focus() == m_window; }),
      // The user message comes after the frame's new size, so its callback
      // tells that the size message has been handled.
      act([&] {
        // The resize comes from this connection, outside the toolkit, so only the size message
        // path could change the stored size.
        XResizeWindow(m_input.display(), m_window, 500, 400);
        m_input.postMessage(WM_USER + 1, 0, 0);
      }),
      until([&] { return !record().user.empty(); }),
  }));
  EXPECT_TRUE(record().sizes.empty());
  EXPECT_EQ(pxwWindowGetWidth(), kWidth);
  EXPECT_EQ(pxwWindowGetHeight(), kHeight);
}

TEST_F(WindowLoop, UserMessagesReachTheUserCallbackAndOthersAreRefused) {
  EXPECT_TRUE(Script::run({
      ready(),
      act([&] {
        // Messages below the program's range may not come from outside.
        m_input.postMessage(WM_CLOSE, 0, 0);
        // lParam is signed, so -12 arrives as -12; 0x7FFF is still accepted, WM_CLOSE is not.
        m_input.postMessage(WM_USER + 7, 11, -12);
        m_input.postMessage(0x7FFF, 1, 2);
      }),
      until([&] { return record().user.size() == 2; }),
  }));
  // WM_CLOSE was refused, so the two recorded messages are the two sent after it.
  EXPECT_EQ(record().user[0].message, WM_USER + 7);
  EXPECT_EQ(record().user[0].wParam, 11u);
  EXPECT_EQ(record().user[0].lParam, -12);
  EXPECT_EQ(record().user[1].message, 0x7FFFu);
}

TEST_F(WindowLoop, FirstPassGetsTheTimeSinceTheLoopStarted) {
  // A large time set before the loop is discarded when the loop starts.
  pxwTimeSetu32(100000);
  EXPECT_TRUE(Script::run({act([] {
    // The first draw's reading is in milliseconds; both floating readings give the same time in
    // seconds, ms * 0.001.
    EXPECT_EQ(pxwTimeGetu32(), record().draws.front());
    EXPECT_FLOAT_EQ(pxwTimeGetf32(), static_cast<float>(record().draws.front() * 0.001));
    EXPECT_DOUBLE_EQ(pxwTimeGetf64(), record().draws.front() * 0.001);
  })}));
  // Had the loop not reset the clock, the first pass would have lasted 100 s.
  EXPECT_LT(record().draws.front(), 100000u);
}

TEST(WindowClock, SetTimeGivesAllThreeReadings) {
  // Setting 40 ms gives 0.04 s in both floating readings.
  const uint32_t start = pxwTimeSetu32(40);
  EXPECT_EQ(pxwTimeGetu32(), 40u);
  EXPECT_FLOAT_EQ(pxwTimeGetf32(), 0.04f);
  EXPECT_DOUBLE_EQ(pxwTimeGetf64(), 0.04);
  // Both return the pass start: now minus the time given.
  EXPECT_GE(pxwTimeReset() - start, 40u);
  // After the reset, every reading is zero.
  EXPECT_EQ(pxwTimeGetu32(), 0u);
  EXPECT_EQ(pxwTimeGetf64(), 0.0);
}

TEST_F(WindowLoop, HeldKeyGivesOnePressAndOneRelease) {
  EXPECT_TRUE(Script::run({
      ready(),
      act([&] {
        // The server repeats a held key soon and often for this test.
        unsigned int delay = 0, interval = 0;
        XkbGetAutoRepeatRate(m_input.display(), XkbUseCoreKbd, &delay, &interval);
        // A 100 ms delay with a 20 ms interval gives many repeats during the 400 ms hold; the old
        // rate is restored before the sync.
        XkbSetAutoRepeatRate(m_input.display(), XkbUseCoreKbd, 100, 20);
        m_input.key(XK_a, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        m_input.key(XK_a, false);
        XkbSetAutoRepeatRate(m_input.display(), XkbUseCoreKbd, delay, interval);
        XSync(m_input.display(), False);
      }),
      until([] { return record().keys.size() >= 2; }),
      actAndSettle([] {}),
  }));
  // The repeats are folded away, leaving one press (1) and one release (2).
  EXPECT_EQ(record().keys, (std::vector<std::pair<int, int>>{{1, 'A'}, {2, 'A'}}));
}

TEST_F(WindowLoop, KeysArriveAsVirtualKeyCodes) {
  // F5 arrives as VK_F1 + 4; Shift_L and Control_R map to the sideless VK_SHIFT and VK_CONTROL.
  const std::vector<std::pair<KeySym, int>> table = {{XK_z, 'Z'},
                                                     {XK_7, '7'},
                                                     {XK_F5, VK_F1 + 4},
                                                     {XK_Left, VK_LEFT},
                                                     {XK_Return, VK_RETURN},
                                                     {XK_Escape, VK_ESCAPE},
                                                     {XK_space, VK_SPACE},
                                                     {XK_KP_Add, VK_ADD},
                                                     {XK_Shift_L, VK_SHIFT},
                                                     {XK_Control_R, VK_CONTROL},
                                                     {XK_minus, VK_OEM_MINUS},
                                                     {XK_Delete, VK_DELETE},
                                                     {XK_Tab, VK_TAB},
                                                     {XK_BackSpace, VK_BACK}};
  std::vector<std::pair<int, int>> expected;
  std::vector<Step> steps = {ready()};
  for (const auto &[symbol, key] : table) {
    // Keysyms the keymap cannot produce are skipped, and so is their expected pair.
    if (!m_input.keycode(symbol))
      continue;
    steps.push_back(act([this, symbol = symbol] { m_input.tap(symbol); }));
    expected.emplace_back(1, key);
    expected.emplace_back(2, key);
    const size_t count = expected.size();
    // Each step waits for its own press and release, so taps never overlap in the record.
    steps.push_back(until([count] { return record().keys.size() >= count; }));
  }
  EXPECT_TRUE(Script::run(steps));
  EXPECT_EQ(record().keys, expected);
}

TEST_F(WindowLoop, AltKeysAreTheSystemsAndAltF4Closes) {
  // Alt+F4 alone must end the loop here, since no close request is sent.
  EXPECT_TRUE(Script::runUntilClosed({
      ready(),
      act([&] {
        m_input.key(XK_Alt_L, true);
        m_input.tap(XK_x);
        m_input.tap(XK_F4);
        m_input.key(XK_Alt_L, false);
      }),
  }));
  // Neither Alt, Alt+x nor Alt+F4 reached the key callback.
  EXPECT_TRUE(record().keys.empty());
}

TEST_F(WindowLoop, WaitingKeyDownGoesBeforeOlderMessages) {
  EXPECT_TRUE(Script::run({
      ready(),
      act([&] { m_input.moveToClient(20, 20); }),
      until([] {
        // Waiting for the move keeps its motion event out of the order checked below.
        return !record().mouse.empty() && record().mouse.back() == MouseEvent{0, 20, 20};
      }),
      actAndSettle([&] {
        // Clearing order here leaves only the press and the key in it; the button is sent before
        // the key.
        record().order.clear();
        m_input.button(Button1, true);
        m_input.key(XK_b, true);
      }),
      until([] { return record().order.size() >= 2; }),
      act([&] {
        m_input.key(XK_b, false);
        m_input.button(Button1, false);
      }),
  }));
  ASSERT_GE(record().order.size(), 2u);
  // The key, sent second, is handled first.
  EXPECT_EQ(record().order[0], "key");
  EXPECT_EQ(record().order[1], "mouse");
}

TEST_F(WindowLoop, TitleAndHidingReachTheWindowWhileItIsThere) {
  // The title, once the server has it: the toolkit's connection only
  // flushes, so this connection may ask first.
  auto title = [&](const std::string &expected) {
    std::string text = "(none)";
    // Up to 200 reads 5 ms apart, about one second in all, stopping once the expected title is
    // seen.
    for (int tries = 0; tries < 200 && text != expected; ++tries) {
      if (tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      char *name = nullptr;
      if (XFetchName(m_input.display(), m_window, &name) && name) {
        text = name;
        XFree(name);
      }
    }
    return text;
  };
  EXPECT_TRUE(pxwWindowSetTitle("Walk, take 2"));
  EXPECT_EQ(title("Walk, take 2"), "Walk, take 2");
  // A null title sets an empty one.
  EXPECT_TRUE(pxwWindowSetTitle(nullptr));
  EXPECT_EQ(title(""), "");

  EXPECT_TRUE(Script::run({ready(), act([] { pxwWindowHide(); }),
                           until([&] { return !m_input.viewable(m_window); }), act([] { pxwWindowShow(); }),
                           until([&] { return m_input.viewable(m_window); })}));
  // The loop's end took the window: nothing is left to name or hide.
  ASSERT_EQ(pxwWindowGet(), 0u);
  // With no window, setting the title fails and hiding does nothing.
  EXPECT_FALSE(pxwWindowSetTitle("gone"));
  pxwWindowHide();
}

TEST_F(WindowLoop, CloseRequestEndsTheLoop) {
  bool drawn = false;
  EXPECT_TRUE(Script::runUntilClosed({ready(), act([&] {
                                        glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
                                        glClear(GL_COLOR_BUFFER_BIT);
                                        // Swap succeeds while the loop's window exists.
                                        drawn = pxwWindowSwap();
                                        // The close request ends the loop after this act.
                                        m_input.requestClose();
                                      })}));
  EXPECT_TRUE(drawn);
  // After the loop there is no window, so swap fails.
  EXPECT_FALSE(pxwWindowSwap());
}

TEST_F(WindowLoop, FullScreenCoversTheScreen) {
  const int screenWidth = DisplayWidth(m_input.display(), DefaultScreen(m_input.display()));
  const int screenHeight = DisplayHeight(m_input.display(), DefaultScreen(m_input.display()));
  int barHeight = 0;
  EXPECT_TRUE(Script::run({
      ready(),
      act([&] {
        barHeight = m_input.attributes(m_window).height - kHeight;
        pxwWindowSetMode(true);
      }),
      until([&] { return record().sizes.back().first == screenWidth; }),
      act([&] {
        // Full screen spans the screen's width, and the client loses the bar's height.
        EXPECT_EQ(record().sizes.back().second, screenHeight - barHeight);
        EXPECT_EQ(m_input.origin(m_window), std::make_pair(0, 0));
        // Full screen uses an override-redirect frame at the origin.
        EXPECT_TRUE(m_input.attributes(m_window).override_redirect);
        // The size set while in full screen applies on leaving it, and override_redirect is
        // cleared again.
        pxwWindowSetSize(200, 100);
        pxwWindowSetMode(false);
      }),
      until([&] { return record().sizes.back() == std::make_pair(200, 100); }),
      act([&] { EXPECT_FALSE(m_input.attributes(m_window).override_redirect); }),
  }));
}

TEST_F(WindowLoop, AdoptedWindowIsUsedAndLeftToItsMaker) {
  // Drops the fixture's window so a foreign one can be adopted.
  closeWindow();
  Display *display = m_input.display();
  const Window other =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 200, 150, 0, 0, 0);
  XMapWindow(display, other);
  XSync(display, False);

  // Adopting a mapped foreign window makes the toolkit report that window's size.
  pxwWindowSet(other);
  EXPECT_EQ(pxwWindowGet(), other);
  EXPECT_EQ(pxwWindowGetWidth(), 200);
  EXPECT_EQ(pxwWindowGetHeight(), 150);
  // Positions are read in the adopted window.
  m_input.moveTo(10 + 30, 10 + 40);
  pxwMouseReset(true);
  EXPECT_EQ(pxwMouseGetX(), 30);
  // Y is flipped within the adopted window's 150 rows: 150 - 1 - 40 = 109.
  EXPECT_EQ(pxwMouseGetY(), 150 - 1 - 40);

  closeWindow();
  EXPECT_EQ(pxwWindowGet(), 0u);
  XWindowAttributes a{};
  // Closing only lets go of the adopted window; its maker still has it and destroys it.
  EXPECT_TRUE(XGetWindowAttributes(display, other, &a));
  XDestroyWindow(display, other);
  XSync(display, False);

  // A window that is not there has no size; nothing breaks.
  pxwWindowSet(other);
  // A destroyed adopted window reads as zero size, and pointer warping fails.
  EXPECT_EQ(pxwWindowGetWidth(), 0);
  EXPECT_FALSE(pxwMouseSetXY(1, 1, true));
  // Setting 0 clears the window, after which the size reads 0.
  pxwWindowSet(0);
  EXPECT_EQ(pxwWindowGet(), 0u);
  EXPECT_EQ(pxwWindowGetHeight(), 0);
}

TEST(WindowPixelFormat, ChoosesAFormatThatServesTheDescriptor) {
  Display *display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  PIXELFORMATDESCRIPTOR pfd{};
  pfd.nSize = sizeof(pfd);
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 24;
  pfd.cDepthBits = 16;
  pfd.cStencilBits = 8;
  // Without a display, no format is chosen.
  EXPECT_EQ(pxwChoosePixelFormat(nullptr, &pfd), 0);

  // The result is a 1-based index into glXGetFBConfigs' list for the default screen, hence format
  // - 1 below.
  const int format = pxwChoosePixelFormat(display, &pfd);
  ASSERT_GT(format, 0);
  int count = 0;
  GLXFBConfig *configs = glXGetFBConfigs(display, DefaultScreen(display), &count);
  ASSERT_LE(format, count);
  int doubleBuffer = 0, stencil = 0, depth = 0;
  glXGetFBConfigAttrib(display, configs[format - 1], GLX_DOUBLEBUFFER, &doubleBuffer);
  glXGetFBConfigAttrib(display, configs[format - 1], GLX_STENCIL_SIZE, &stencil);
  glXGetFBConfigAttrib(display, configs[format - 1], GLX_DEPTH_SIZE, &depth);
  EXPECT_TRUE(doubleBuffer);
  EXPECT_GE(stencil, 8);
  EXPECT_GE(depth, 16);

  // Single buffering is asked for as strictly as double buffering.
  pfd.dwFlags &= ~PFD_DOUBLEBUFFER;
  // A renderer may offer no single-buffered config; when one is chosen, it must not be
  // double-buffered.
  const int single = pxwChoosePixelFormat(display, &pfd);
  if (single > 0) {
    glXGetFBConfigAttrib(display, configs[single - 1], GLX_DOUBLEBUFFER, &doubleBuffer);
    EXPECT_FALSE(doubleBuffer);
  }
  XFree(configs);
  XCloseDisplay(display);
}

TEST(WindowPixelFormat, WindowCreationFailsWithoutAServingFormat) {
  pxwInit(nullptr, nullptr);
  PIXELFORMATDESCRIPTOR pfd{};
  pfd.nSize = sizeof(pfd);
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = 7; // no such kind of pixels
  pxwInitDescriptor(&pfd);
  // An unknown pixel type leaves no serving format, so creation returns 0.
  EXPECT_EQ(pxwWindowCreate("refused"), 0u);
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 24;
  pfd.cDepthBits = 32; // more than the software renderer offers: the nearest serves
  pxwInitDescriptor(&pfd);
  // Depth 32 is refused as exact but still served by the nearest config, so creation succeeds.
  EXPECT_NE(pxwWindowCreate("served"), 0u);
  closeWindow();
  // Back to the toolkit's own descriptor for the tests that follow.
  pfd.cDepthBits = 32;
  pfd.cStencilBits = 0;
  pxwInitDescriptor(&pfd);
}

TEST(WindowScreen, SizeIsTheScreens) {
  Display *display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  // The toolkit's screen size equals the default screen's size on a fresh connection.
  EXPECT_EQ(pxwScreenGetWidth(), DisplayWidth(display, DefaultScreen(display)));
  EXPECT_EQ(pxwScreenGetHeight(), DisplayHeight(display, DefaultScreen(display)));
  XCloseDisplay(display);
}

// A program may start the toolkit where there is no display (the kernel's
// own tests do): every call answers, none ends the process.
TEST(WindowWithoutDisplay, EveryCallAnswers) {
  // Threadsafe death tests re-execute the test binary for the child, so it starts without the
  // toolkit state that earlier tests left behind.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child clears DISPLAY and exits 0 only if every call gives its expected answer. pxwInit
  // must return 1, the window, mouse and screen calls must return 0 or false, and menu building
  // must still work. pxwMainLoopStart, called after pxwMainLoopStop, must return 0.
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        const bool answered = pxwInit(nullptr, nullptr) == 1 && pxwWindowCreate("nowhere") == 0 &&
                              pxwKeyboardGetFlags() == 0 && pxwScreenGetWidth() == 0 &&
                              !pxwMouseSetXY(1, 1, true) &&
                              pxwMouseSetCursorFromResource(nullptr, IDC_WAIT) == 0 &&
                              pxwMouseSetCursorFromFile("/nowhere.cursor") == 0 &&
                              // What the failed creation made before the window stays: the menu.
                              pxwMenuAddPopup(PXW_MENU_BAR, 0x4100, "File", 0, nullptr) == 0x4100;
        pxwMainLoopStop();
        std::exit(answered && pxwMainLoopStart() == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
