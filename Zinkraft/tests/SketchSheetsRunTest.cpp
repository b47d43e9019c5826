// The sketch's sheets in the running program, driven with xdotool on the
// tests' X display: the sketch configured from the scene tree's menu takes a
// width typed into its sheet (OK from the keyboard, the field never left),
// and the preferences dialog's "Sketch tool" page stores what is typed into
// it in the user's preferences.

#include "kit/ProgramScreen.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using zntest::click;
using zntest::focusWindow;
using zntest::poll;
using zntest::xdotool;

namespace {

// The middles of the scene tree's rows, top to bottom: the bands of dark
// text in the main window's lower left, where the tree is (the panes'
// borders, which run on across, left out).
std::vector<int> treeRows(const QImage &shot, const QRect &main) {
  std::vector<int> rows;
  int start = -1;
  for (int y = main.top() + main.height() / 2; y <= main.bottom() + 1; ++y) {
    bool dark = false;
    if (y <= main.bottom() && qGray(shot.pixel(main.left() + 200, y)) > 200)
      for (int x = main.left() + 40; x < main.left() + 140 && !dark; ++x)
        dark = qGray(shot.pixel(x, y)) < 80;
    if (dark && start < 0)
      start = y;
    if (!dark && start >= 0) {
      rows.push_back((start + y - 1) / 2);
      start = -1;
    }
  }
  return rows;
}

TEST(SketchSheetsRun, AWidthTypedIntoTheSketchsSheetIsKeptByOkFromTheKeyboard) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir files;
  const fs::path scene = files.file("sheet.zn2");
  std::ofstream(scene) << zntest::readFile(zntest::dataDir() / "SquareSketchScene.zn2");
  zntest::ScreenProgram program({scene.string()});
  ASSERT_TRUE(program.start("sheet"));
  const QRect main = program.main;
  // The tree's rows: the scene, the camera, the sketch. A click selects the
  // sketch, the right button opens its menu, whose first item is
  // "Configure ...".
  std::vector<int> rows;
  ASSERT_TRUE(poll([&] {
    const QImage shot = zntest::settledScreenshot(QRect(QPoint(0, 0), main.bottomRight()));
    rows = shot.isNull() ? std::vector<int>() : treeRows(shot, main);
    return rows.size() >= 3;
  })) << "no sketch in the scene tree";
  const QPoint sketch(main.left() + 100, rows[2]);
  click(sketch);
  ASSERT_TRUE(zntest::chooseFromMenu(sketch, 1, false)) << "no menu at the right click on the sketch";
  QPoint sheet;
  ASSERT_TRUE(focusWindow("^Configure Sketch$", &sheet));
  // "EdgeWidth", the sheet's first field.
  click(sheet + QPoint(150, 61));
  xdotool({"key", "ctrl+a"});
  xdotool({"type", "0.05"});
  xdotool({"key", "alt+o"});
  ASSERT_TRUE(zntest::waitWindowGone("^Configure Sketch$"));
  ASSERT_TRUE(program.focusMain());
  xdotool({"key", "--clearmodifiers", "ctrl+s"});
  // The width, one value for all times, keyed at 0.
  static const std::regex width(R"(Name \{ "Edge width" \}[^K]*KeyframeList \{\s*\w+ \{\s*Input \{[^}]*\}\s*Frame \{ 0 \}\s*Data \{ 0\.05 \})");
  EXPECT_TRUE(poll([&] { return std::regex_search(zntest::readFile(scene), width); }))
      << "the width typed is not saved:\n" << zntest::readFile(scene);
  const zntest::ProgramResult done = program.close();
  EXPECT_TRUE(done.exited);
}

TEST(SketchSheetsRun, ThePreferencesSketchToolPageStoresThePrecisionTyped) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::ScreenProgram program;
  ASSERT_TRUE(program.start("Untitled"));
  ASSERT_TRUE(zntest::menuCommand("f", {"p"}));
  QPoint dialog;
  ASSERT_TRUE(focusWindow("^Preferences$", &dialog));
  // The "Sketch tool" page shows first; "Precision" is its first field.
  click(dialog + QPoint(270, 92));
  xdotool({"key", "ctrl+a"});
  xdotool({"type", "40"});
  xdotool({"key", "alt+o"});
  ASSERT_TRUE(zntest::waitWindowGone("^Preferences$"));
  const zntest::ProgramResult done = program.close();
  EXPECT_TRUE(done.exited);
  // 40 shown is 0.1 - 40 / 1000 stored, in the user's file.
  const std::string stored = zntest::readFile(program.folders().config() / "Zinkraft" / "root.znp");
  static const std::regex precision(R"(Name \{ "SketchToolPrecision" \}\s*Type \{ "F64", 1 \}\s*Data \{ ([-.0-9e]+) \})");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(stored, match, precision)) << stored << done.out;
  // Written with every digit that the double computed holds.
  EXPECT_NEAR(std::stod(match[1].str()), 0.06, 1e-12) << stored;
}

} // namespace
