#include "ProgramScreen.h"

#include "DragAndDrop.h"
#include "TestPaths.h"

#include <QProcess>
#include <QStandardPaths>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace zntest {

namespace {

bool runProcess(const QString &program, const QStringList &arguments, QByteArray *out, bool failure) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    if (failure)
      ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
                    << process.readAllStandardError().toStdString();
    return false;
  }
  if (out)
    *out = process.readAllStandardOutput();
  return true;
}

QString number(int n) { return QString::number(n); }

constexpr std::chrono::seconds kWindowWait{60};

// The windows shown with a title that matches the pattern.
QStringList shownWindows(const QString &title) {
  QByteArray ids;
  // xdotool ends with 1 when it finds none.
  tryTool("xdotool", {"search", "--onlyvisible", "--name", title}, &ids);
  return QString::fromUtf8(ids).split('\n', Qt::SkipEmptyParts);
}

// A window may go between the question for the list and the one for its
// attributes: its error is no reason to end the test.
int ignoreError(Display *, XErrorEvent *) { return 0; }

} // namespace

bool runTool(const QString &program, const QStringList &arguments, QByteArray *out) {
  return runProcess(program, arguments, out, true);
}

bool tryTool(const QString &program, const QStringList &arguments, QByteArray *out) {
  return runProcess(program, arguments, out, false);
}

bool haveScreenTools() {
  return !QStandardPaths::findExecutable("xdotool").isEmpty() && !QStandardPaths::findExecutable("import").isEmpty();
}

QImage settledScreenshot(const QRect &area, std::chrono::milliseconds still, std::chrono::milliseconds within) {
  QImage last = screenshot(area), now;
  const bool settled = poll(
      [&] {
        std::this_thread::sleep_for(still);
        now = screenshot(area);
        const bool same = !now.isNull() && now == last;
        last = now;
        return same;
      },
      within);
  return settled ? now : QImage();
}

QImage screenshot() {
  QByteArray png;
  if (!runTool("import", {"-window", "root", "png:-"}, &png))
    return {};
  QImage image;
  image.loadFromData(png, "PNG");
  return image.convertToFormat(QImage::Format_RGB32);
}

// The pointer is moved without "--sync": the server takes the fake events in
// their order anyway, and xdotool waits seconds for a move that does not come
// when the pointer is there already.
void click(const QPoint &at, int button) {
  xdotool({"mousemove", number(at.x()), number(at.y()), "click", number(button)});
}

void drag(const QPoint &from, const QPoint &to, const QString &held) {
  if (!held.isEmpty())
    xdotool({"keydown", held});
  {
    DragAndDrop dragged(from, to);
    if (dragged.begun())
      dragged.drop();
  }
  if (!held.isEmpty())
    xdotool({"keyup", held});
}

void pointerDrag(const QPoint &from, const QPoint &to, const QString &held) {
  if (!held.isEmpty())
    xdotool({"keydown", held});
  xdotool({"mousemove", number(from.x()), number(from.y()), "mousedown", "1"});
  // Each step waits for its move, as the program may read the pointer's
  // place; a step that does not move is left out.
  constexpr int steps = 4;
  QPoint last = from;
  for (int i = 1; i <= steps; ++i) {
    const QPoint p = from + (to - from) * i / steps;
    if (p != last)
      xdotool({"mousemove", "--sync", number(p.x()), number(p.y())});
    last = p;
  }
  xdotool({"mouseup", "1"});
  if (!held.isEmpty())
    xdotool({"keyup", held});
}

bool saturated(QRgb c) {
  const int hi = std::max({qRed(c), qGreen(c), qBlue(c)}), lo = std::min({qRed(c), qGreen(c), qBlue(c)});
  return hi - lo > 60;
}

std::vector<int> colouredRuns(const QImage &image, const QRect &band) {
  std::vector<int> centres;
  int start = -1;
  for (int x = band.left(); x <= band.right() + 1; ++x) {
    bool any = false;
    for (int y = band.top(); x <= band.right() && y <= band.bottom() && !any; ++y)
      any = saturated(image.pixel(x, y));
    if (any && start < 0)
      start = x;
    if (!any && start >= 0) {
      centres.push_back((start + x - 1) / 2);
      start = -1;
    }
  }
  return centres;
}

bool windowShown(const QString &title, QString *id) {
  const QStringList found = shownWindows(title);
  if (id && !found.isEmpty())
    *id = found.first();
  return !found.isEmpty();
}

bool waitWindow(const QString &title, QString *id) {
  QStringList found;
  if (!poll([&] { return !(found = shownWindows(title)).isEmpty(); }, kWindowWait)) {
    ADD_FAILURE() << "no window [" << title.toStdString() << "] shown";
    return false;
  }
  if (id)
    *id = found.first();
  return true;
}

bool waitWindowGone(const QString &title) {
  if (poll([&] { return shownWindows(title).isEmpty(); }, kWindowWait))
    return true;
  ADD_FAILURE() << "the window [" << title.toStdString() << "] stays";
  return false;
}

QRect windowGeometry(const QString &window) {
  QByteArray shell;
  QRect r;
  if (xdotool({"getwindowgeometry", "--shell", window}, &shell))
    for (const QByteArray &line : shell.split('\n')) {
      const QByteArray value = line.mid(line.indexOf('=') + 1);
      if (line.startsWith("X="))
        r.moveLeft(value.toInt());
      else if (line.startsWith("Y="))
        r.moveTop(value.toInt());
      else if (line.startsWith("WIDTH="))
        r.setWidth(value.toInt());
      else if (line.startsWith("HEIGHT="))
        r.setHeight(value.toInt());
    }
  return r;
}

bool focusWindow(const QString &title, QPoint *topLeft) {
  QString window;
  if (!waitWindow(title, &window) || !xdotool({"windowfocus", "--sync", window}))
    return false;
  if (!topLeft)
    return true;
  const QRect place = windowGeometry(window);
  if (!place.isValid())
    return false;
  *topLeft = place.topLeft();
  return true;
}

std::string messageBoxText(const QString &title) {
  QPoint topLeft;
  if (!focusWindow(title, &topLeft))
    return {};
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    return {};
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom property = XInternAtom(display, "ZN_TEST_SELECTION", False);
  // Taken first, so that an older selection is never read as the box's.
  XSetSelectionOwner(display, XA_PRIMARY, window, CurrentTime);
  XSync(display, False);
  // The text's first line, right of the icon.
  click(topLeft + QPoint(120, 20));
  xdotool({"key", "ctrl+a"});
  std::string text;
  // The key reaches the program in its own time.
  poll([&] {
    if (XGetSelectionOwner(display, XA_PRIMARY) == window)
      return false;
    XConvertSelection(display, XA_PRIMARY, utf8, property, window, CurrentTime);
    XFlush(display);
    XEvent event;
    if (!poll([&] { return XCheckTypedWindowEvent(display, window, SelectionNotify, &event) == True; },
              std::chrono::seconds(5)) ||
        event.xselection.property == None)
      return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
      text.assign(reinterpret_cast<const char *>(data), count);
      XFree(data);
    }
    return !text.empty();
  });
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return text;
}

// A menu is an override-redirect window of Qt's (one with a window type)
// that is no tool tip, combo box list or drag icon: Qt marks the menus of
// its menu bar as menus, but gives the menus it runs in place the normal
// type.
bool menuShown() {
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  const auto previous = XSetErrorHandler(ignoreError);
  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom others[] = {XInternAtom(display, "_NET_WM_WINDOW_TYPE_TOOLTIP", False),
                         XInternAtom(display, "_NET_WM_WINDOW_TYPE_COMBO", False),
                         XInternAtom(display, "_NET_WM_WINDOW_TYPE_DND", False),
                         XInternAtom(display, "_NET_WM_WINDOW_TYPE_NOTIFICATION", False)};
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  bool shown = false;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !shown; ++i) {
      XWindowAttributes attributes;
      if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable ||
          !attributes.override_redirect)
        continue;
      Atom actual = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char *data = nullptr;
      if (XGetWindowProperty(display, children[i], type, 0, 16, False, XA_ATOM, &actual, &format, &items, &after,
                             &data) == Success &&
          data) {
        const auto *atoms = reinterpret_cast<const Atom *>(data);
        shown = items > 0 && std::none_of(atoms, atoms + items, [&](Atom a) {
                  return std::find(std::begin(others), std::end(others), a) != std::end(others);
                });
        XFree(data);
      }
    }
    if (children)
      XFree(children);
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return shown;
}

unsigned long dragSelectionOwner() {
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    return 0;
  const Window owner = XGetSelectionOwner(display, XInternAtom(display, "XdndSelection", False));
  XCloseDisplay(display);
  return owner;
}

// Another client's active grab refuses ours; ours is let go at once.
bool pointerGrabbed() {
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  const int status = XGrabPointer(display, DefaultRootWindow(display), False, 0, GrabModeAsync, GrabModeAsync,
                                  None, None, CurrentTime);
  if (status == GrabSuccess)
    XUngrabPointer(display, CurrentTime);
  XSync(display, False);
  XCloseDisplay(display);
  return status == AlreadyGrabbed;
}

unsigned long transientFor(const QString &window) {
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    return 0;
  const auto previous = XSetErrorHandler(ignoreError);
  Window owner = 0;
  if (!XGetTransientForHint(display, window.toULong(), &owner))
    owner = 0;
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return owner;
}

QStringList windowTypes(const QString &window) {
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    return {};
  const auto previous = XSetErrorHandler(ignoreError);
  QStringList names;
  Atom actual = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char *data = nullptr;
  if (XGetWindowProperty(display, window.toULong(), XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), 0, 16, False,
                         XA_ATOM, &actual, &format, &items, &after, &data) == Success &&
      data) {
    const auto *atoms = reinterpret_cast<const Atom *>(data);
    for (unsigned long i = 0; i < items; ++i)
      if (char *name = XGetAtomName(display, atoms[i])) {
        names << QString::fromLatin1(name);
        XFree(name);
      }
    XFree(data);
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return names;
}

namespace {

// The root window's property of windows, in its order.
QStringList rootWindows(const char *property) {
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    return {};
  QStringList ids;
  Atom actual = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char *data = nullptr;
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, property, False), 0, 1024, False,
                         XA_WINDOW, &actual, &format, &items, &after, &data) == Success &&
      data) {
    const auto *windows = reinterpret_cast<const Window *>(data);
    for (unsigned long i = 0; i < items; ++i)
      ids << QString::number(windows[i]);
    XFree(data);
  }
  XCloseDisplay(display);
  return ids;
}

} // namespace

bool windowManagerRuns() { return !rootWindows("_NET_SUPPORTING_WM_CHECK").isEmpty(); }

QStringList stackedWindows() { return rootWindows("_NET_CLIENT_LIST_STACKING"); }

// Keys sent before the menu shows go elsewhere, and a menu still closing
// would take the next ones: each step waits for the menu's own state.
bool menuCommand(const QString &menuKey, const QStringList &keys) {
  if (!poll([] { return !menuShown(); })) {
    ADD_FAILURE() << "a menu stays open";
    return false;
  }
  xdotool({"key", "--clearmodifiers", "alt+" + menuKey});
  if (!poll(menuShown)) {
    ADD_FAILURE() << "no menu at Alt+" << menuKey.toStdString();
    return false;
  }
  if (!xdotool(QStringList{"key"} + keys))
    return false;
  if (!poll([] { return !menuShown(); })) {
    ADD_FAILURE() << "the menu stays open after " << keys.join(' ').toStdString();
    return false;
  }
  return true;
}

bool chooseFromMenu(const QPoint &at, int item, bool untilClosed) {
  if (!poll([] { return !menuShown(); }))
    return false;
  xdotool({"mousemove", number(at.x()), number(at.y()), "click", "3"});
  if (!poll(menuShown))
    return false;
  QStringList keys{"key"};
  for (int i = 0; i < std::abs(item); ++i)
    keys << (item < 0 ? "Up" : "Down");
  if (!xdotool(keys << "Return"))
    return false;
  return !untilClosed || poll([] { return !menuShown(); });
}

// The dialog takes the keyboard once it is mapped; typed before, the path
// would go to the window that had it. Its file name box offers completions
// in a list of its own, shown late on a busy machine, and a Return while
// that list shows only closes the list; and while the dialog still reads
// its folders, the folder named on the way may stay picked, so that Return
// only opens it and empties the box. So the path is typed over the box's
// text and Return sent, once the list has stopped coming and going, until
// the dialog goes.
bool answerFileDialog(const QString &caption, const std::string &path) {
  const QString title = "^" + caption + "$";
  if (!focusWindow(title))
    return false;
  const auto end = std::chrono::steady_clock::now() + kWindowWait;
  while (std::chrono::steady_clock::now() < end) {
    if (!xdotool({"key", "ctrl+a"}) || !xdotool({"type", "--delay", "5", QString::fromStdString(path)}))
      return false;
    bool listed = menuShown();
    poll(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
          const bool now = menuShown();
          const bool same = now == listed;
          listed = now;
          return same;
        },
        std::chrono::seconds(10));
    if (!xdotool({"key", "Return"}))
      return false;
    if (poll([&] { return !windowShown(title); }, std::chrono::seconds(10)))
      return true;
  }
  ADD_FAILURE() << "the window [" << title.toStdString() << "] stays";
  return false;
}

namespace {

ProgramRun::Environment screenEnvironment(const UserFolders &folders, const ProgramRun::Environment &more) {
  ProgramRun::Environment environment = folders.environment();
  environment.emplace_back("QT_QPA_PLATFORM", "xcb");
  environment.insert(environment.end(), more.begin(), more.end());
  return environment;
}

} // namespace

ScreenProgram::ScreenProgram(const std::vector<std::string> &arguments, const ProgramRun::Environment &environment)
    : m_Own(std::in_place), m_Folders(*m_Own),
      m_Run(binDir() / "Zinkraft", arguments, screenEnvironment(m_Folders, environment)) {}

ScreenProgram::ScreenProgram(const std::vector<std::string> &arguments, const UserFolders &folders)
    : m_Folders(folders), m_Run(binDir() / "Zinkraft", arguments, screenEnvironment(m_Folders, {})) {}

std::filesystem::path ScreenProgram::preferences() const {
  const std::filesystem::path folder = m_Folders.config() / "Zinkraft";
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator(folder, error))
    if (entry.path().extension() == ".znp")
      return entry.path();
  return {};
}

::testing::AssertionResult ScreenProgram::start(const std::string &scene) {
  if (!m_Run.started() || !m_Run.clickSplash(kWait) || !m_Run.waitMainTitle("Zinkraft\u00ae 3.0 - " + scene, kWait))
    return ::testing::AssertionFailure() << "the program did not start on [" << scene << "]";
  int window[4] = {};
  if (!m_Run.mainGeometry(window))
    return ::testing::AssertionFailure() << "no main window";
  main = QRect(window[0], window[1], window[2], window[3]);
  if (!focusWindow(QString::fromStdString(scene) + "$"))
    return ::testing::AssertionFailure() << "the main window did not take the keyboard";
  return ::testing::AssertionSuccess();
}

// Qt names its other windows (menus, tool tips) after the program too.
bool ScreenProgram::focusMain() { return focusWindow("^Zinkraft.* 3\\.0 - "); }

ProgramResult ScreenProgram::close() {
  EXPECT_TRUE(m_Run.closeMain(kWait)) << "no main window to close";
  return m_Run.wait(kWait);
}

} // namespace zntest
