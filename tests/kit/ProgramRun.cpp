/*
 * Starts a program with fork and execv, with its standard output and error on non-blocking pipes,
 * and watches the root window for map, unmap and destroy events of top-level windows whose
 * _NET_WM_PID is the child's pid. Impl's pump makes one short poll over both pipes and the X
 * connection, then drains the pipes and updates the set of mapped windows. Each public wait loops
 * over pump until its condition holds, its deadline passes or running() reaps the child. wait then
 * collects what is left in the pipes, and Impl's destructor kills and reaps a child still running.
 */
#include "ProgramRun.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>

namespace zntest {

namespace {

using Clock = std::chrono::steady_clock;

struct XFreer {
  void operator()(unsigned char *data) const { XFree(data); }
};

// A window's property as the server hands it (32-bit items as longs), and
// the number of its items; null when the window has none of that type.
struct Property {
  std::unique_ptr<unsigned char, XFreer> data;
  unsigned long count = 0;
};

// A failed request gives an empty Property, and a null data forces the count to zero, so callers
// can scan data over count items without a further check.
Property property(Display *display, Window window, const char *name, Atom type, long length) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, length, False, type, &actual, &format,
                         &count, &after, &data) != Success)
    return {};
  return {std::unique_ptr<unsigned char, XFreer>(data), data ? count : 0};
}

// A window without the property has count 0, so the search covers an empty range and gives false.
bool isSplash(Display *display, Window window) {
  const Atom splash = XInternAtom(display, "_NET_WM_WINDOW_TYPE_SPLASH", False);
  const Property types = property(display, window, "_NET_WM_WINDOW_TYPE", XA_ATOM, 32);
  const auto *atoms = reinterpret_cast<const Atom *>(types.data.get());
  return std::find(atoms, atoms + types.count, splash) != atoms + types.count;
}

// length is in 32-bit units, so up to 4096 bytes of UTF-8 are read; with 8-bit items the count is
// the byte count.
std::string windowName(Display *display, Window window) {
  const Property name =
      property(display, window, "_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), 1024);
  return name.data ? std::string(reinterpret_cast<const char *>(name.data.get()), name.count) : std::string();
}

// -1 when the property is missing, which never equals the positive pid that ours() compares it
// with.
long windowPid(Display *display, Window window) {
  const Property pid = property(display, window, "_NET_WM_PID", XA_CARDINAL, 1);
  return pid.count == 1 ? *reinterpret_cast<const long *>(pid.data.get()) : -1;
}

// Non-blocking, so drain can read until EAGAIN without stalling the wait loops.
void setNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// What a window manager sends when a window's close button is pressed.
void sendDelete(Display *display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With no event mask the event goes to the client that created the window.
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

} // namespace

// mapped holds the child's windows mapped now; firstMapped and firstMapTime keep the first map
// even after that window goes, with firstMapTime at -1 until a map arrives.
struct ProgramRun::Impl {
  pid_t pid = -1;
  int outFd = -1;
  int errFd = -1;
  Display *display = nullptr;
  Clock::time_point start;
  std::set<Window> mapped;
  Window firstMapped = 0;
  Seconds firstMapTime{-1.0};
  ProgramResult result;
  bool reaped = false;

  ~Impl() {
    if (pid > 0 && !reaped) {
      kill(pid, SIGKILL);
      int status = 0;
      waitpid(pid, &status, 0);
    }
    if (outFd >= 0)
      close(outFd);
    if (errFd >= 0)
      close(errFd);
    if (display)
      XCloseDisplay(display);
  }

  // Reads each pipe until it would block; end of file or an error other than EAGAIN and EINTR
  // closes the descriptor and sets it to -1, so pump stops polling it. An EINTR leaves the rest
  // for the next call.
  void drain() {
    char buffer[4096];
    for (auto [fd, text] : {std::pair{&outFd, &result.out}, std::pair{&errFd, &result.err}}) {
      while (*fd >= 0) {
        const ssize_t n = read(*fd, buffer, sizeof buffer);
        if (n > 0) {
          text->append(buffer, static_cast<std::size_t>(n));
          continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
          close(*fd);
          *fd = -1;
        }
        break;
      }
    }
  }

  bool ours(Window window) { return windowPid(display, window) == pid; }

  // Unmap and destroy events erase without checking the pid; erasing a window not in the set does
  // nothing. Override-redirect windows such as menus are never added.
  void handleEvents() {
    while (display && XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && !event.xmap.override_redirect && ours(event.xmap.window)) {
        mapped.insert(event.xmap.window);
        if (!firstMapped) {
          firstMapped = event.xmap.window;
          firstMapTime = Clock::now() - start;
        }
      } else if (event.type == UnmapNotify) {
        mapped.erase(event.xunmap.window);
      } else if (event.type == DestroyNotify) {
        mapped.erase(event.xdestroywindow.window);
      }
    }
  }

  // One short wait for output, window events or the exit.
  void pump() {
    // Three slots cover both pipes and the X connection. The 20 ms timeout bounds each pass, and
    // its result is not needed because drain and XPending never block.
    pollfd fds[3];
    nfds_t n = 0;
    for (int fd : {outFd, errFd, display ? ConnectionNumber(display) : -1})
      if (fd >= 0)
        fds[n++] = {fd, POLLIN, 0};
    poll(fds, n, 20);
    drain();
    handleEvents();
  }

  // A child that ended by a signal gives exited false and exitCode -1.
  bool running() {
    if (reaped || pid <= 0)
      return false;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      reaped = true;
      result.exited = WIFEXITED(status);
      result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return false;
    }
    return true;
  }

  // Scans mapped in window-id order at each pass; the accept calls query the server. Returns 0 on
  // time-out or on the child's exit.
  Window waitFor(const std::function<bool(Window)> &accept, Seconds timeout) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
    while (Clock::now() < end) {
      pump();
      for (Window window : mapped)
        if (accept(window))
          return window;
      if (!running())
        return 0;
    }
    return 0;
  }

  // Asks the first window accepted to close, once it is mapped.
  bool closeFirst(const std::function<bool(Window)> &accept, Seconds timeout) {
    const Window window = waitFor(accept, timeout);
    if (!window)
      return false;
    sendDelete(display, window);
    return true;
  }
};

// The display is opened and the root's substructure events are selected and synced before the
// fork, so a map by the child cannot come before the subscription. Without a display the run goes
// on with no window tracking; a pipe failure leaves pid at -1, so started() is false.
ProgramRun::ProgramRun(const std::filesystem::path &program, const std::vector<std::string> &arguments,
                       const Environment &environment)
    : m(std::make_unique<Impl>()) {
  m->display = XOpenDisplay(nullptr);
  if (m->display) {
    XSelectInput(m->display, DefaultRootWindow(m->display), SubstructureNotifyMask);
    XSync(m->display, False);
  }
  int out[2], err[2];
  if (pipe(out) != 0)
    return;
  if (pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    return;
  }
  std::vector<std::string> argv{program.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // A load run may give the program cores that busy loops share
  // (ZN_LOAD_PROGRAM_CPUS, a comma list), so that it answers later than the
  // test drives it, as on a machine slower than the tests' own.
  cpu_set_t cpus;
  // For "2,3" CPUs 2 and 3 are set; parsing stops at the first item that is not a number, and
  // numbers outside 0 to CPU_SETSIZE-1 are skipped. An empty set leaves the child's affinity as
  // inherited.
  CPU_ZERO(&cpus);
  if (const char *list = std::getenv("ZN_LOAD_PROGRAM_CPUS")) {
    for (const char *at = list; *at;) {
      char *end = nullptr;
      const long cpu = std::strtol(at, &end, 10);
      if (end == at)
        break;
      if (cpu >= 0 && cpu < CPU_SETSIZE)
        CPU_SET(int(cpu), &cpus);
      at = *end == ',' ? end + 1 : end;
    }
  }
  // Taken before the fork, so firstMapTime includes fork and exec.
  m->start = Clock::now();
  m->pid = fork();
  if (m->pid == 0) {
    if (CPU_COUNT(&cpus) > 0)
      sched_setaffinity(0, sizeof cpus, &cpus);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1]})
      close(fd);
    for (const auto &[name, value] : environment) {
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<char *> args;
    for (auto &a : argv)
      args.push_back(a.data());
    args.push_back(nullptr);
    // execv searches no PATH, so the program must be given as a path; 127 reports an exec failure.
    execv(args[0], args.data());
    _exit(127);
  }
  // The parent drops the write ends so that reads see end of file once every writer in the child
  // has closed them.
  close(out[1]);
  close(err[1]);
  m->outFd = out[0];
  m->errFd = err[0];
  setNonBlocking(m->outFd);
  setNonBlocking(m->errFd);
}

ProgramRun::~ProgramRun() = default;

bool ProgramRun::started() const { return m->pid > 0; }

// Accepts any mapped window of the child; the result stays -1 if none came in time.
ProgramRun::Seconds ProgramRun::waitFirstMap(Seconds timeout) {
  m->waitFor([](Window) { return true; }, timeout);
  return m->firstMapTime;
}

bool ProgramRun::clickSplash(Seconds timeout) {
  Display *display = m->display;
  const Window splash = m->waitFor([&](Window w) { return isSplash(display, w); }, timeout);
  if (!splash)
    return false;
  XRaiseWindow(display, splash);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, splash, &attributes))
    return false;
  int x = 0, y = 0;
  Window child = 0;
  // Centre of the splash in root coordinates, where XTest places the pointer.
  XTranslateCoordinates(display, splash, DefaultRootWindow(display), attributes.width / 2, attributes.height / 2, &x,
                        &y, &child);
  // Syncing first lets the server handle the raise before the fake click.
  XSync(display, False);
  XTestFakeMotionEvent(display, DefaultScreen(display), x, y, 0);
  XTestFakeButtonEvent(display, 1, True, 0);
  XTestFakeButtonEvent(display, 1, False, 0);
  XSync(display, False);
  // The splash is gone once it is unmapped.
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
  // Returns true only once the splash has left mapped; an exit while it is still listed gives
  // false.
  while (Clock::now() < end && m->mapped.count(splash) && m->running())
    m->pump();
  return !m->mapped.count(splash);
}

bool ProgramRun::waitOutput(const std::string &text, Seconds timeout) {
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
  while (m->result.out.find(text) == std::string::npos && Clock::now() < end && m->running())
    m->pump();
  // Catches text written just before an exit that ended the loop.
  m->drain();
  return m->result.out.find(text) != std::string::npos;
}

bool ProgramRun::closeMain(Seconds timeout) {
  Display *display = m->display;
  // rfind at position 0 is a prefix test on the title.
  return m->closeFirst(
      [&](Window w) { return !isSplash(display, w) && windowName(display, w).rfind("Zinkraft", 0) == 0; }, timeout);
}

bool ProgramRun::closeWindow(const std::string &title, Seconds timeout) {
  Display *display = m->display;
  return m->closeFirst([&](Window w) { return windowName(display, w) == title; }, timeout);
}

bool ProgramRun::waitMainTitle(const std::string &title, Seconds timeout) {
  Display *display = m->display;
  return m->waitFor([&](Window w) { return !isSplash(display, w) && windowName(display, w) == title; }, timeout) != 0;
}

// Only the child's top-left corner in root coordinates and its size without border are given; the
// wait is a fixed 60 seconds.
bool ProgramRun::mainGeometry(int (&geometry)[4]) {
  Display *display = m->display;
  const Window main = m->waitFor(
      [&](Window w) { return !isSplash(display, w) && windowName(display, w).rfind("Zinkraft", 0) == 0; },
      Seconds(60));
  XWindowAttributes attributes;
  if (!main || !XGetWindowAttributes(display, main, &attributes))
    return false;
  Window child = 0;
  XTranslateCoordinates(display, main, DefaultRootWindow(display), 0, 0, &geometry[0], &geometry[1], &child);
  geometry[2] = attributes.width;
  geometry[3] = attributes.height;
  return true;
}

ProgramResult ProgramRun::wait(Seconds timeout) {
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(timeout);
  while (m->running() && Clock::now() < end)
    m->pump();
  // After a kill exitCode keeps its value, -1 unless set before.
  if (m->running()) {
    kill(m->pid, SIGKILL);
    int status = 0;
    waitpid(m->pid, &status, 0);
    m->reaped = true;
    m->result.exited = false;
  }
  // What the program wrote before it ended is still in the pipes.
  while (m->outFd >= 0 || m->errFd >= 0) {
    // Drains until both pipes are closed or a pass closes none, since a descendant holding a write
    // end would keep it open forever.
    const int before = (m->outFd >= 0) + (m->errFd >= 0);
    m->drain();
    if ((m->outFd >= 0) + (m->errFd >= 0) == before)
      break;
  }
  m->drain();
  return m->result;
}

} // namespace zntest
