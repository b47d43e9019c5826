/*
 * Creates and runs the toolkit window: either a frame holding a menu bar with a GL client area
 * below it, or a window the program adopts. All of its state lives in one WindowState. pxwInit
 * must come first; pxwWindowCreate then builds the frame, bar, client and context, and showWindow
 * maps the frame only once the loop runs. The main loop pumps X events into the message queue,
 * dispatches them, reads the pointer, times the pass and calls the draw callback, until
 * pxwMainLoopStop posts the quit message.
 */
#include "pxwWindow.h"

#include "pxwInput.h"
#include "window/internal/Clock.h"
#include "window/internal/Cursors.h"
#include "window/internal/MessageQueue.h"
#include "window/internal/PixelFormat.h"
#include "window/internal/WindowState.h"
#include "window/internal/XConnection.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pxw::window {

namespace {

constexpr int kCreateX = 1;
constexpr int kCreateY = 1;
constexpr int kCreateWidth = 320;
constexpr int kCreateHeight = 200;

// The default format is double-buffered RGBA with 24 colour bits and 32 depth bits;
// pxwInitDescriptor can replace it.
PIXELFORMATDESCRIPTOR defaultDescriptor() {
  PIXELFORMATDESCRIPTOR d{};
  d.nSize = sizeof(PIXELFORMATDESCRIPTOR);
  d.nVersion = 1;
  d.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  d.iPixelType = PFD_TYPE_RGBA;
  d.cColorBits = 24;
  d.cDepthBits = 32;
  d.iLayerType = PFD_MAIN_PLANE;
  return d;
}

// Places the frame in its mode: full screen as a borderless window over all
// others, else at the stored position with the stored client size plus the
// menu bar. Nothing before the loop has started.
void showWindow() {
  auto &s = state();
  if (!s.loopRunning || !s.own || !s.window)
    return;
  Display *display = s.device;
  const int screen = DefaultScreen(display);
  // Withdrawing first lets the change of override-redirect and the new hints take effect when the
  // frame is mapped again.
  XWithdrawWindow(display, s.window, screen);
  XSetWindowAttributes a{};
  XSizeHints hints{};
  hints.flags = USPosition | USSize;
  if (s.fullScreen) {
    a.override_redirect = True;
    hints.width = DisplayWidth(display, screen);
    hints.height = DisplayHeight(display, screen);
  } else {
    a.override_redirect = False;
    hints.x = s.x;
    hints.y = s.y;
    hints.width = std::max(1, s.width);
    // The stored size is the client's, so the bar's height is added. max keeps a zero or negative
    // size at 1 pixel, since X refuses zero sizes.
    hints.height = std::max(1, s.height + s.menuView.height());
  }
  XChangeWindowAttributes(display, s.window, CWOverrideRedirect, &a);
  XSetWMNormalHints(display, s.window, &hints);
  XMoveResizeWindow(display, s.window, hints.x, hints.y, static_cast<unsigned int>(hints.width),
                    static_cast<unsigned int>(hints.height));
  XMapRaised(display, s.window);
  s.focusWhenMapped = true;
  XFlush(display);
}

bool isKeyMessage(unsigned int message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
         message == WM_SYSKEYUP;
}

void menuKey(const Message &message) {
  if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN)
    state().menuView.key(static_cast<int>(message.wParam));
}

// The frame: black, named, closed through the window manager's protocol.
Window createFrame(Display *display, const std::string &title) {
  const int screen = DefaultScreen(display);
  XSetWindowAttributes a{};
  a.background_pixel = BlackPixel(display, screen);
  // The frame takes the key and focus events, while the client selects the pointer-button and
  // expose events.
  a.event_mask = StructureNotifyMask | FocusChangeMask | KeyPressMask | KeyReleaseMask;
  const Window frame = XCreateWindow(display, RootWindow(display, screen), kCreateX, kCreateY,
                                     kCreateWidth, kCreateHeight, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWBackPixel | CWEventMask, &a);
  XStoreName(display, frame, title.c_str());
  char name[] = "pxw";
  XClassHint hint{name, name};
  XSetClassHint(display, frame, &hint);
  // With WM_DELETE_WINDOW among its protocols, the close button sends the window a client message
  // instead of the window manager killing the client.
  Atom close = xAtom("WM_DELETE_WINDOW");
  XSetWMProtocols(display, frame, &close, 1);
  XSizeHints hints{};
  hints.flags = PPosition | PSize;
  hints.x = kCreateX;
  hints.y = kCreateY;
  hints.width = kCreateWidth;
  hints.height = kCreateHeight;
  XSetWMNormalHints(display, frame, &hints);
  return frame;
}

// The client area in the chosen GL format: it is never cleared by X, as the
// window leaves erasing to the drawing.
Window createClient(Display *display, Window frame, const XVisualInfo &visual) {
  auto &s = state();
  s.colormap = XCreateColormap(display, DefaultRootWindow(display), visual.visual, AllocNone);
  XSetWindowAttributes a{};
  a.colormap = s.colormap;
  a.border_pixel = 0;
  // With no background pixmap, X leaves the contents in place on expose and resize.
  a.background_pixmap = None;
  a.event_mask = ButtonPressMask | ButtonReleaseMask | ExposureMask;
  // The client starts below the bar. For example, a bar 20 high places it at y 20, 180 high in the
  // 200-high frame.
  const int bar = s.menuView.height();
  return XCreateWindow(display, frame, 0, bar, kCreateWidth,
                       static_cast<unsigned int>(std::max(1, kCreateHeight - bar)), 0, visual.depth,
                       InputOutput, visual.visual,
                       CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask, &a);
}

} // namespace

WindowState::WindowState() : descriptor(defaultDescriptor()) {}

WindowState &state() {
  // The function-local static is built on the first call, so the state exists before any other
  // code uses it.
  static WindowState s;
  return s;
}

void makeContextCurrent() {
  const auto &s = state();
  if (s.context && s.client && s.device)
    glXMakeCurrent(s.device, s.client, s.context);
}

void layoutFrame(int frameWidth, int frameHeight, bool notify) {
  auto &s = state();
  if (!s.own || !s.window || !s.client)
    return;
  // The bar height is read before anything moves; while the bar is hidden it is 0 and the client
  // fills the frame.
  const int bar = s.menuView.height();
  s.menuView.resize(frameWidth);
  s.clientWidth = std::max(0, frameWidth);
  s.clientHeight = std::max(0, frameHeight - bar);
  XMoveResizeWindow(s.device, s.client, 0, bar,
                    static_cast<unsigned int>(std::max(1, s.clientWidth)),
                    static_cast<unsigned int>(std::max(1, s.clientHeight)));
  // WM_SIZE goes out only when the size differs from the last one posted. For example, a 640x480
  // frame with a 20-high bar posts 640x460 once; laying out the same frame again posts nothing.
  if (notify && (s.clientWidth != s.reportedWidth || s.clientHeight != s.reportedHeight)) {
    s.reportedWidth = s.clientWidth;
    s.reportedHeight = s.clientHeight;
    postMessage(s.window, WM_SIZE, s.fullScreen ? SIZE_MAXIMIZED : SIZE_RESTORED,
                static_cast<LPARAM>(pxwMakeLong(static_cast<unsigned int>(s.clientWidth),
                                                static_cast<unsigned int>(s.clientHeight))));
  }
}

void destroyOwnWindow() {
  auto &s = state();
  if (!s.own)
    return;
  // Without a device, the connection is used only if it is already open, so destroying a window
  // never opens one.
  Display *display = s.device ? s.device : xDisplayIfOpen();
  s.menuView.destroy();
  if (display) {
    if (s.context) {
      // A current context is released first, since glXDestroyContext only defers destroying a
      // context that is current.
      if (glXGetCurrentContext() == s.context)
        glXMakeCurrent(display, None, nullptr);
      glXDestroyContext(display, s.context);
    }
    if (s.window)
      XDestroyWindow(display, s.window);
    if (s.colormap)
      XFreeColormap(display, s.colormap);
    XFlush(display);
  }
  clearMessagesFor(s.window);
  // The menu goes with the window it belongs to.
  s.menus.destroyRoot();
  s.window = 0;
  s.client = 0;
  s.own = false;
  s.device = nullptr;
  s.context = nullptr;
  s.colormap = 0;
  s.clientWidth = s.clientHeight = 0;
  // -1 matches no real size, so the first layout of the next window always posts WM_SIZE.
  s.reportedWidth = s.reportedHeight = -1;
  s.frameWidth = s.frameHeight = 0;
  s.focusWhenMapped = false;
  s.keysDown.reset();
}

} // namespace pxw::window

using namespace pxw::window;

int pxwInit(int *, char ***) {
  auto &s = state();
  if (s.started)
    return 1;
  const uint32_t t = clockMilliseconds();
  // The C random generator is seeded from the clock milliseconds, and the printout shows the seed.
  std::srand(t);
  std::printf("Initializing random generator with [%d]\n", static_cast<int>(t));
  std::fflush(stdout);
  // The window class, "pxw" with the arrow cursor and a black background,
  // is given to the frame as it is made.
  s.started = true;
  return 1;
}

PXWCALLBACKDRAW pxwCallbackDraw(PXWCALLBACKDRAW callback) { return state().onDraw = callback; }
PXWCALLBACKKEY pxwCallbackKey(PXWCALLBACKKEY callback) { return state().onKey = callback; }
PXWCALLBACKMENU pxwCallbackMenu(PXWCALLBACKMENU callback) { return state().onMenu = callback; }
PXWCALLBACKMOUSE pxwCallbackMouse(PXWCALLBACKMOUSE callback) { return state().onMouse = callback; }
PXWCALLBACKSIZE pxwCallbackSize(PXWCALLBACKSIZE callback) { return state().onSize = callback; }
PXWCALLBACKUSER pxwCallbackUser(PXWCALLBACKUSER callback) { return state().onUser = callback; }

void pxwInitDescriptor(const PIXELFORMATDESCRIPTOR *descriptor) {
  if (descriptor)
    state().descriptor = *descriptor;
}

HWND pxwWindowCreate(const char *title) {
  auto &s = state();
  // One window at a time: a previous one goes, an adopted one is forgotten.
  if (s.own)
    destroyOwnWindow();
  s.window = 0;
  s.client = 0;
  // The root menu is made before the started and display checks, so it exists even when this call
  // returns 0.
  s.menus.createRoot();
  s.title = title ? title : "";
  Display *display = xDisplay();
  if (!s.started || !display)
    return 0;

  // Each failed() below syncs and reports any failed request since this point, so one counter
  // covers the frame, the client and the context.
  XErrorCount errors(display);
  const Window frame = createFrame(display, s.title);
  if (errors.failed())
    return 0;
  s.window = frame;
  s.own = true;
  s.device = display;
  s.frameWidth = kCreateWidth;
  s.frameHeight = kCreateHeight;
  // The arrow becomes the class cursor only when none is chosen yet, so a later window keeps a
  // cursor the program chose.
  if (!s.classCursor)
    s.classCursor = systemCursor(display, IDC_ARROW);
  defineCursor(display, frame);
  // The bar is attached before the client is made, so the client is created below it.
  if (s.menuView.create(display, frame))
    s.menuView.setAttached(true);

  const int format = pxwChoosePixelFormat(display, &s.descriptor);
  const GLXFBConfig config = fbConfigOf(display, format);
  XVisualInfo *visual = config ? glXGetVisualFromFBConfig(display, config) : nullptr;
  if (!visual)
    return 0;
  const Window client = createClient(display, frame, *visual);
  XFree(visual);
  if (errors.failed())
    return 0;
  s.client = client;
  XMapWindow(display, client);
  // With notify false, this first layout sizes the client without posting WM_SIZE.
  layoutFrame(s.frameWidth, s.frameHeight, false);

  s.context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
  if (!s.context || errors.failed() || !glXMakeCurrent(display, client, s.context))
    return 0;
  return frame;
}

HWND pxwWindowGet() { return state().window; }

void pxwWindowSet(HWND window) {
  auto &s = state();
  // Setting the own window again only copies its real client size into the stored size.
  if (s.own && window == s.window) {
    s.width = s.clientWidth;
    s.height = s.clientHeight;
    return;
  }
  if (s.own)
    destroyOwnWindow();
  s.window = window;
  // An adopted window is its own client area. Its size is read from the server, and stays 0 when
  // the window is gone or the request fails.
  s.client = window;
  s.width = s.height = 0;
  Display *display = window ? xDisplay() : nullptr;
  if (!display)
    return;
  XErrorCount errors(display);
  XWindowAttributes a{};
  if (XGetWindowAttributes(display, window, &a) && !errors.failed()) {
    s.width = a.width;
    s.height = a.height;
  }
}

int32_t pxwWindowGetWidth() { return state().width; }
int32_t pxwWindowGetHeight() { return state().height; }

void pxwWindowGetSize(int32_t *width, int32_t *height) {
  if (width)
    *width = state().width;
  if (height)
    *height = state().height;
}

void pxwWindowSetSize(int32_t width, int32_t height) {
  auto &s = state();
  // An unchanged size does not place the window again. A new size takes effect at once only while
  // the loop runs.
  if (width == s.width && height == s.height)
    return;
  s.width = width;
  s.height = height;
  showWindow();
}

// The position is only stored; it applies the next time the frame is shown in windowed mode.
void pxwWindowSetPosition(int32_t x, int32_t y) {
  state().x = x;
  state().y = y;
}

void pxwWindowSetMode(bool fullScreen) {
  auto &s = state();
  if (fullScreen == s.fullScreen)
    return;
  s.fullScreen = fullScreen;
  showWindow();
}

void pxwWindowShow() { showWindow(); }

void pxwWindowHide() {
  auto &s = state();
  if (!s.own || !s.window)
    return;
  XUnmapWindow(s.device, s.window);
  XFlush(s.device);
}

unsigned long pxwWindowSetIcon(uint32_t) { return 0; }

bool pxwWindowSetTitle(const char *title) {
  auto &s = state();
  if (!s.own || !s.window)
    return false;
  s.title = title ? title : "";
  XStoreName(s.device, s.window, s.title.c_str());
  XFlush(s.device);
  return true;
}

bool pxwWindowSwap() {
  auto &s = state();
  if (!s.own || !s.context)
    return false;
  glXSwapBuffers(s.device, s.client);
  return true;
}

int pxwMainLoopStart() {
  auto &s = state();
  s.loopRunning = true;
  showWindow();
  pxwTimeReset();
  pxwMouseReset(true);
  for (;;) {
    pumpEvents();
    // A pump follows each message, so events that arrived while a callback ran are queued before
    // the next message is taken.
    while (const auto message = takeMessage()) {
      if (message->message == WM_QUIT)
        return 0;
      // Messages of a window that has gone are dropped; keys that waited
      // while a menu opened belong to the menu.
      const bool current = message->window && message->window == s.window;
      if (current && isKeyMessage(message->message) && s.menuView.tracking())
        menuKey(*message);
      else if (current)
        windowProc(message->window, message->message, message->wParam, message->lParam);
      pumpEvents();
    }

    int32_t x = s.mouseX, y = s.mouseY;
    readPointer(x, y);
    // The deltas are computed once per pass, so they are 0 when the pointer did not move or could
    // not be read.
    const bool moved = x != s.mouseX || y != s.mouseY;
    s.mouseDX = x - s.mouseX;
    s.mouseDY = y - s.mouseY;
    s.mouseX = x;
    s.mouseY = y;
    if (moved && s.onMouse) {
      makeContextCurrent();
      s.onMouse(s.mouseFlags, x, y);
    }

    const uint32_t now = clockMilliseconds();
    // Unsigned subtraction stays right across the 32-bit wrap: a passStart of 4294967290 and a now
    // of 6 give 12 ms.
    const uint32_t elapsed = now - s.passStart;
    s.passStart = now;
    s.frameMs = elapsed;
    s.frameSeconds32 = static_cast<float>(elapsed * 0.001);
    s.frameSeconds64 = elapsed * 0.001;
    if (s.onDraw) {
      makeContextCurrent();
      s.onDraw(elapsed);
    }
  }
}

void pxwMainLoopStop() {
  auto &s = state();
  // A window made elsewhere belongs to its maker: it is only forgotten.
  if (s.own) {
    // The own window is destroyed at once; the quit message then ends the loop the next time a
    // message is taken.
    destroyOwnWindow();
  } else {
    s.window = 0;
    s.client = 0;
  }
  postQuitMessage();
}
