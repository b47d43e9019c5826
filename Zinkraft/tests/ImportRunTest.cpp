// Imports in the running program, driven as a user drives it on the tests'
// X display with xdotool: File > Import Images... and Import Sounds..., the
// shader shelf showing the picture, the scene saved and the program closed.
// Read back: the program's log, the saved scene and a screenshot.

#include "kit/ProgramRun.h"
#include "kit/ProgramScreen.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"
#include "kit/UserFolders.h"

#include <QImage>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using zntest::ProgramRun;
using Seconds = ProgramRun::Seconds;

namespace {

constexpr Seconds kStart{60};
constexpr QRgb kPicture = qRgb(0, 128, 0);

bool xdotool(const QStringList &arguments) { return zntest::runTool("xdotool", arguments); }

template <class Ask> bool poll(Ask ask) {
  for (int i = 0; i < 100; ++i) {
    if (ask())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// 16-bit mono PCM.
std::string wave(uint32_t frames) {
  std::string s;
  const auto put = [&s](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      s += char(v >> (8 * i) & 0xFF);
  };
  s += "RIFF";
  put(36 + frames * 2, 4);
  s += "WAVEfmt ";
  put(16, 4), put(1, 2), put(1, 2), put(22050, 4), put(44100, 4), put(2, 2), put(16, 2);
  s += "data";
  put(frames * 2, 4);
  for (uint32_t f = 0; f < frames; ++f)
    put(f * 97 & 0xFFFF, 2);
  return s;
}

// Opens the File menu and runs the entry reached by the keys, then answers
// the file dialog of that caption with the path.
void fileCommand(const QPoint &focus, const QStringList &keys, const char *caption, const std::string &path) {
  // Without a window manager a closed dialog hands the focus to no one: a
  // click gives it back to the main window.
  xdotool({"mousemove", "--sync", QString::number(focus.x()), QString::number(focus.y()), "click", "1"});
  xdotool({"key", "--clearmodifiers", "alt+f"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (const QString &key : keys)
    xdotool({"key", key});
  xdotool({"key", "Return"});
  ASSERT_TRUE(xdotool({"search", "--sync", "--onlyvisible", "--name", QString("^%1$").arg(caption)}));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  xdotool({"type", "--delay", "5", QString::fromStdString(path)});
  xdotool({"key", "Return"});
}

bool saturated(QRgb c) {
  const int hi = std::max({qRed(c), qGreen(c), qBlue(c)}), lo = std::min({qRed(c), qGreen(c), qBlue(c)});
  return hi - lo > 60;
}

// The centres of the runs of columns holding coloured pixels in the band:
// a tab bar's icons, left to right.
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

int countOf(const QImage &image, const QRect &area, QRgb colour) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      n += image.pixel(x, y) == colour;
  return n;
}

} // namespace

TEST(ImportRun, ImagesAndSoundsImportedFromTheFileMenuAreShownAndSaved) {
  if (QStandardPaths::findExecutable("xdotool").isEmpty() || QStandardPaths::findExecutable("import").isEmpty())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir dir;
  const zntest::UserFolders folders;
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(kPicture);
  const fs::path image = dir.file("tree.final.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(image.string())));
  const fs::path sound = dir.write("door.open.wav", wave(4410));
  const fs::path scene = dir.file("imported.zn2");

  ProgramRun program(zntest::binDir() / "Zinkraft", {},
                     {{"XDG_CONFIG_HOME", folders.config().string()},
                      {"XDG_DATA_HOME", folders.data().string()},
                      {"XDG_RUNTIME_DIR", folders.runtime().string()},
                      {"QT_QPA_PLATFORM", "xcb"}});
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.clickSplash(kStart));
  ASSERT_TRUE(program.waitMainTitle("Zinkraft® 3.0 - Untitled", kStart));
  int window[4] = {};
  ASSERT_TRUE(program.mainGeometry(window));
  const QRect main(window[0], window[1], window[2], window[3]);
  const QRect screen = zntest::screenshot().rect();
  const QRect area = main & screen;
  // An empty spot of the left shelf.
  const QPoint focus(main.left() + 100, main.top() + 200);

  // The right pane's fourth tab is the shader shelf.
  const QRect rightTabs(main.left() + main.width() * 6 / 10, main.top() + 55, main.width() * 4 / 10, 30);
  std::vector<int> tabs;
  ASSERT_TRUE(poll([&] {
    tabs = colouredRuns(zntest::screenshot(), rightTabs & screen);
    return tabs.size() >= 6;
  })) << "no tabs on the right pane";
  xdotool({"mousemove", "--sync", QString::number(tabs[3]), QString::number(rightTabs.center().y()), "click", "1"});
  const int before = countOf(zntest::screenshot(), area, kPicture);

  // "i" marks Import Images... (Import Palette... shares it); Import
  // Sounds... comes next.
  fileCommand(focus, {"i"}, "Load image", image.string());
  fileCommand(focus, {"i", "Down"}, "Load sound", sound.string());

  // The shader shelf shows the picture's thumbnail.
  EXPECT_TRUE(poll([&] { return countOf(zntest::screenshot(), area, kPicture) > before + 200; }))
      << "the picture's thumbnail never showed";

  xdotool({"mousemove", "--sync", QString::number(focus.x()), QString::number(focus.y()), "click", "1"});
  xdotool({"key", "--clearmodifiers", "ctrl+s"});
  ASSERT_TRUE(xdotool({"search", "--sync", "--onlyvisible", "--name", "^Save scene$"}));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  xdotool({"type", "--delay", "5", QString::fromStdString(scene.string())});
  xdotool({"key", "Return"});
  ASSERT_TRUE(poll([&] { return fs::exists(scene); })) << "the scene was not saved";

  ASSERT_TRUE(program.closeMain(kStart));
  const zntest::ProgramResult result = program.wait(kStart);
  ASSERT_TRUE(result.exited) << result.out;
  EXPECT_EQ(result.exitCode, 0) << result.out;
  EXPECT_EQ(result.out.find("Could not load"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("not supported"), std::string::npos) << result.out;

  const std::string saved = zntest::readFile(scene);
  EXPECT_NE(saved.find("\"tree.final\""), std::string::npos) << "the shader";
  EXPECT_NE(saved.find("\"door\""), std::string::npos) << "the sound";
  EXPECT_NE(saved.find("tree.final.png"), std::string::npos) << "the image's path";
  EXPECT_NE(saved.find("door.open.wav"), std::string::npos) << "the sound's path";
}
