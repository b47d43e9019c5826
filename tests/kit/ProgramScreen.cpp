#include "ProgramScreen.h"

#include "TestPaths.h"

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace zntest {

namespace {

bool runProcess(const QString &program, const QStringList &arguments, QByteArray *out, bool failure) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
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

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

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

QImage screenshot() {
  QByteArray png;
  if (!runTool("import", {"-window", "root", "png:-"}, &png))
    return {};
  QImage image;
  image.loadFromData(png, "PNG");
  return image.convertToFormat(QImage::Format_RGB32);
}

void click(const QPoint &at, int button) {
  xdotool({"mousemove", "--sync", number(at.x()), number(at.y()), "click", number(button)});
}

void drag(const QPoint &from, const QPoint &to, const QString &held) {
  if (!held.isEmpty())
    xdotool({"keydown", held});
  xdotool({"mousemove", "--sync", number(from.x()), number(from.y()), "mousedown", "1"});
  constexpr int steps = 4;
  for (int i = 1; i <= steps; ++i) {
    const QPoint p = from + (to - from) * i / steps;
    xdotool({"mousemove", "--sync", number(p.x()), number(p.y())});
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

bool waitWindow(const QString &title) { return xdotool({"search", "--sync", "--onlyvisible", "--name", title}); }

bool focusWindow(const QString &title, QPoint *topLeft) {
  QByteArray id;
  if (!xdotool({"search", "--sync", "--onlyvisible", "--name", title}, &id))
    return false;
  const QString window = QString::fromUtf8(id.trimmed().split('\n').first());
  if (!xdotool({"windowfocus", "--sync", window}))
    return false;
  if (!topLeft)
    return true;
  QByteArray shell;
  if (!xdotool({"getwindowgeometry", "--shell", window}, &shell))
    return false;
  for (const QByteArray &line : shell.split('\n')) {
    if (line.startsWith("X="))
      topLeft->setX(line.mid(2).toInt());
    if (line.startsWith("Y="))
      topLeft->setY(line.mid(2).toInt());
  }
  return true;
}

void menuCommand(const QString &menuKey, const QStringList &keys) {
  xdotool({"key", "--clearmodifiers", "alt+" + menuKey});
  pause(500);
  xdotool(QStringList{"key"} + keys);
}

// The menu shows when the screen right below the pointer changes and then
// stays: a busy machine shows it late, and keys sent before go elsewhere.
// Closed, that screen comes back, so that what follows does not reach the
// closing menu.
bool chooseFromMenu(const QPoint &at, int item, bool untilClosed) {
  xdotool({"mousemove", "--sync", number(at.x()), number(at.y())});
  const QRect below(at + QPoint(4, 4), QSize(60, 40));
  const QImage before = screenshot(below);
  xdotool({"click", "3"});
  QImage last;
  if (!poll([&] {
        const QImage now = screenshot(below);
        const bool shown = now != before && now == last;
        last = now;
        return shown;
      }))
    return false;
  pause(300);
  QStringList keys{"key"};
  for (int i = 0; i < item; ++i)
    keys << "Down";
  if (!xdotool(keys << "Return"))
    return false;
  return !untilClosed || poll([&] { return screenshot(below) == before; });
}

bool answerFileDialog(const QString &caption, const std::string &path) {
  if (!waitWindow("^" + caption + "$"))
    return false;
  pause(300);
  xdotool({"type", "--delay", "5", QString::fromStdString(path)});
  return xdotool({"key", "Return"});
}

ScreenProgram::ScreenProgram(const std::vector<std::string> &arguments)
    : m_Run(binDir() / "Zinkraft", arguments,
            {{"XDG_CONFIG_HOME", m_Folders.config().string()},
             {"XDG_DATA_HOME", m_Folders.data().string()},
             {"XDG_RUNTIME_DIR", m_Folders.runtime().string()},
             {"QT_QPA_PLATFORM", "xcb"}}) {}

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

ProgramResult ScreenProgram::close() {
  EXPECT_TRUE(m_Run.closeMain(kWait)) << "no main window to close";
  return m_Run.wait(kWait);
}

} // namespace zntest
