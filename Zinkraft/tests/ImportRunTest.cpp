// Imports in the running program, driven as a user drives it on the tests'
// X display with xdotool: File > Import Images... and Import Sounds..., the
// shader shelf showing the picture, the scene saved and the program closed.
// Read back: the program's log, the saved scene and a screenshot.

#include "kit/ProgramScreen.h"
#include "kit/TempDir.h"
#include "kit/WaveBytes.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using zntest::click;
using zntest::colouredRuns;
using zntest::poll;
using zntest::screenshot;

namespace {

constexpr QRgb kPicture = qRgb(0, 128, 0);

// Runs the File menu's entry reached by the keys and answers the file
// dialog of that caption with the path.
void fileCommand(zntest::ScreenProgram &program, const QStringList &keys, const char *caption,
                 const std::string &path) {
  ASSERT_TRUE(program.focusMain());
  ASSERT_TRUE(zntest::menuCommand("f", keys + QStringList{"Return"}));
  ASSERT_TRUE(zntest::answerFileDialog(caption, path));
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
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir dir;
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(kPicture);
  const fs::path image = dir.file("tree.final.png");
  ASSERT_TRUE(picture.save(QString::fromStdString(image.string())));
  const fs::path sound = dir.write("door.open.wav", zntest::WaveBytes::pcm16(1, 22050, 4410));
  const fs::path scene = dir.file("imported.zn2");

  zntest::ScreenProgram program;
  ASSERT_TRUE(program.start("Untitled"));
  const QRect main = program.main;
  const QRect screen = screenshot().rect();
  const QRect area = main & screen;

  // The right pane's fourth tab is the shader shelf.
  const QRect rightTabs(main.left() + main.width() * 6 / 10, main.top() + 55, main.width() * 4 / 10, 30);
  // Found on a screen that stays (the window laid out and painted), else a
  // tab bar still being laid out gives places where no tab ends up.
  std::vector<int> tabs;
  ASSERT_TRUE(poll([&] {
    const QImage shot = zntest::settledScreenshot(rightTabs & screen);
    tabs = shot.isNull() ? std::vector<int>() : colouredRuns(shot, QRect(QPoint(0, 0), shot.size()));
    return tabs.size() >= 6;
  })) << "no tabs on the right pane";
  click({(rightTabs & screen).left() + tabs[3], rightTabs.center().y()});
  // Counted once the shelf's page has been painted whole.
  QImage shown;
  ASSERT_TRUE(poll([&] { return !(shown = zntest::settledScreenshot(area)).isNull(); })) << "the screen keeps changing";
  const int before = countOf(shown, QRect(QPoint(0, 0), area.size()), kPicture);

  // "i" marks Import Images... (Import Palette... shares it); Import
  // Sounds... comes next.
  ASSERT_NO_FATAL_FAILURE(fileCommand(program, {"i"}, "Load image", image.string()));
  ASSERT_NO_FATAL_FAILURE(fileCommand(program, {"i", "Down"}, "Load sound", sound.string()));

  // The shader shelf shows the picture's thumbnail.
  EXPECT_TRUE(poll([&] { return countOf(screenshot(), area, kPicture) > before + 200; }))
      << "the picture's thumbnail never showed";

  ASSERT_TRUE(program.focusMain());
  zntest::xdotool({"key", "--clearmodifiers", "ctrl+s"});
  ASSERT_TRUE(zntest::answerFileDialog("Save scene", scene.string()));
  ASSERT_TRUE(poll([&] { return fs::exists(scene); })) << "the scene was not saved";

  const zntest::ProgramResult result = program.close();
  ASSERT_TRUE(result.exited) << result.out;
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(result.out.find("Could not load"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("not supported"), std::string::npos) << result.out;

  const std::string saved = zntest::readFile(scene);
  EXPECT_NE(saved.find("\"tree.final\""), std::string::npos) << "the shader";
  EXPECT_NE(saved.find("\"door\""), std::string::npos) << "the sound";
  EXPECT_NE(saved.find("tree.final.png"), std::string::npos) << "the image's path";
  EXPECT_NE(saved.find("door.open.wav"), std::string::npos) << "the sound's path";
}
