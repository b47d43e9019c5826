#include "WindowManager.h"

#include "ProgramScreen.h"

#include <QStandardPaths>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <signal.h>

namespace zntest {

bool WindowManager::Installed() { return !QStandardPaths::findExecutable("openbox").isEmpty(); }

WindowManager::WindowManager() {
  if (!Installed())
    return;
  m_Process.start("openbox", {"--sm-disable"});
  // It tells that it runs before it has taken the windows and the focus
  // that it finds: it runs once it answers.
  m_Runs = m_Process.waitForStarted() && poll(windowManagerRuns) && sync();
}

WindowManager::~WindowManager() {
  release();
  m_Process.terminate();
  if (!m_Process.waitForFinished(10000))
    m_Process.kill();
  m_Process.waitForFinished();
}

void WindowManager::hold() {
  if (m_Runs && !m_Held)
    m_Held = ::kill(static_cast<pid_t>(m_Process.processId()), SIGSTOP) == 0;
}

void WindowManager::release() {
  if (m_Held)
    ::kill(static_cast<pid_t>(m_Process.processId()), SIGCONT);
  m_Held = false;
}

// The window manager handles what reaches it in order: once it has told the
// frame it would give a window of ours, it has handled what came before. A
// request sent while none holds the root window (one starting, after one
// that ended) reaches no one: it is sent again until answered.
bool WindowManager::sync() const {
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  const Window root = DefaultRootWindow(display);
  const Window window = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = window;
  request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  const bool answered = poll([&] {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    const bool set = XGetWindowProperty(display, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &items,
                                        &after, &data) == Success &&
                     data;
    if (data)
      XFree(data);
    if (!set) {
      XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
      XFlush(display);
    }
    return set;
  });
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return answered;
}

} // namespace zntest
