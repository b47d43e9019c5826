// The play strip in the running program, driven with xdotool on the tests'
// X display: a scene with an animated node is opened, Ctrl+Space plays and
// pauses, Ctrl+. stops at the play begin; closing a changed scene while it
// plays stops the play before "Save changes?" and leaves an untitled scene.
// Screenshots taken with ImageMagick's "import" show what moved.

#include "kit/ProgramScreen.h"
#include "kit/TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using zntest::screenshot;
using zntest::xdotool;

namespace {

// Where two pictures differ, from column left on: the rows and columns, and
// how many pixels.
struct Difference {
  int top = -1, bottom = -1, left = -1, right = -1, pixels = 0;
};
Difference difference(const QImage &a, const QImage &b, int from = 0) {
  Difference d;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = from; x < std::min(a.width(), b.width()); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        if (d.top < 0)
          d.top = y;
        d.bottom = y;
        d.left = d.left < 0 ? x : std::min(d.left, x);
        d.right = std::max(d.right, x);
        ++d.pixels;
      }
  return d;
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A transform node whose translation runs from 0 to 100 over ten seconds.
const char kScene[] = R"(Zinkraft {
  Type { "Scene" }
  Version { "3.0" }
  Geometry_Array {
  }
  Image_Array {
  }
  Shader_Array {
  }
  Sound_Array {
  }
  Node_Array {
    ZnxZinkraftScene {
      Name { "Scene" }
      Record {
      }
    }
    ZnxTransformNode {
      Name { "Walker" }
      Record {
        ZnxBasicF64Interpolator {
          Name { "Translation" }
          LogicalId { 1792 }
          Input { "F64", 3 }
          Output { "F64", 3 }
          Data { 0, 0, 0 }
          KeyframeList {
            ZnxBasicF64Keyframe { Input { "F64", 3 } Frame { 0 } Data { 0, 0, 0 } Type { 2 } Tangent 1 { 0, 0, 0 } Tangent 2 { 0, 0, 0 } }
            ZnxBasicF64Keyframe { Input { "F64", 3 } Frame { 10000 } Data { 100, 0, 0 } Type { 2 } Tangent 1 { 0, 0, 0 } Tangent 2 { 0, 0, 0 } }
          }
        }
      }
    }
  }
  Node_Root_Array { 1, "Scene" }
  Node_Transformation_Tree {
    Node {
      Parent { "Scene" }
      Child { "Walker" }
    }
  }
  Registry {
  }
}
)";

} // namespace

TEST(PlayStripRun, CtrlSpacePlaysAndPausesAndCtrlDotStopsAtThePlayBegin) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir files;
  const fs::path scene = files.path() / "walk.zn2";
  std::ofstream(scene) << kScene;
  zntest::ScreenProgram program({scene.string()});
  ASSERT_TRUE(program.start("walk"));
  const QRect main = program.main;

  // Compared once drawn whole.
  const QImage stopped = zntest::settledScreenshot(main);
  ASSERT_FALSE(stopped.isNull()) << "the window keeps changing before any play";
  xdotool({"key", "--clearmodifiers", "ctrl+space"});
  // Playing from the strip's first change on, for a second and a half.
  ASSERT_TRUE(zntest::poll([&] { return difference(stopped, screenshot(main)).pixels > 0; }))
      << "nothing moved at Ctrl+Space";
  pause(1500);
  const QImage playing = screenshot(main);
  xdotool({"key", "--clearmodifiers", "ctrl+space"});
  // Paused once the strip stays, within a few seconds: a play left running
  // would still move then, its end being seconds away.
  const QImage paused = zntest::settledScreenshot(main, std::chrono::milliseconds(500), std::chrono::seconds(5));
  ASSERT_FALSE(paused.isNull()) << "the strip still moves after the second Ctrl+Space";
  pause(700);
  const QImage stillPaused = screenshot(main);
  xdotool({"key", "--clearmodifiers", "ctrl+period"});
  ASSERT_TRUE(zntest::poll([&] { return screenshot(main) != paused; })) << "nothing moved at Ctrl+.";
  const QImage back = zntest::settledScreenshot(main);
  ASSERT_FALSE(back.isNull());

  // Playing moved the strip: the buttons, the frame field and, right of it,
  // the slider's handle, in the strip's rows only. Paused, nothing moves.
  const Difference moved = difference(stopped, playing);
  ASSERT_GT(moved.pixels, 0);
  EXPECT_LT(moved.bottom - moved.top, 24) << "rows " << moved.top << " to " << moved.bottom;
  EXPECT_EQ(difference(paused, stillPaused).pixels, 0);
  // Back at the play begin the slider shows what it showed at first (the
  // frame field may keep a trace of its edit, so it is left out).
  const Difference field = difference(stopped, back);
  const int slider = field.pixels ? field.right + 1 : 0;
  EXPECT_LT(field.right - field.left, 200) << "columns " << field.left << " to " << field.right;
  EXPECT_GT(difference(stopped, playing, slider).pixels, 0) << "the handle did not move";
  EXPECT_EQ(difference(stopped, back, slider).pixels, 0);
  if (HasFailure()) {
    stopped.save((files.path() / "stopped.png").c_str());
    playing.save("/tmp/playstrip-playing.png");
    stopped.save("/tmp/playstrip-stopped.png");
    back.save("/tmp/playstrip-back.png");
  }

  const zntest::ProgramResult result = program.close();
  ASSERT_TRUE(result.exited) << result.out;
}

// The scene changed (its node deleted from the scene tree), played, closed
// with Ctrl+W and "Save changes?" answered No from the keyboard: nothing
// moves while the question is up nor after it, and the window's title names
// no scene.
TEST(PlayStripRun, ClosingAPlayingSceneStopsBeforeTheQuestionAndTheTitleNamesNoScene) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir files;
  const fs::path scene = files.path() / "walk.zn2";
  std::ofstream(scene) << kScene;
  zntest::ScreenProgram program({scene.string()});
  ASSERT_TRUE(program.start("walk"));
  const QRect main = program.main;

  // "Walker" picked in the scene tree (the main window's lower left) and
  // deleted.
  const QImage before = zntest::settledScreenshot(main);
  ASSERT_FALSE(before.isNull());
  zntest::click(QPoint(main.left() + main.width() / 8, main.bottom() - main.height() / 10));
  xdotool({"key", "Home", "Down", "Delete"});
  ASSERT_FALSE(zntest::settledScreenshot(main).isNull());
  ASSERT_TRUE(program.focusMain());
  const QImage changed = zntest::settledScreenshot(main);
  ASSERT_FALSE(changed.isNull());
  ASSERT_GT(difference(before, changed).pixels, 0) << "nothing was deleted";

  xdotool({"key", "--clearmodifiers", "ctrl+space"});
  ASSERT_TRUE(zntest::poll([&] { return difference(changed, screenshot(main)).pixels > 0; }))
      << "nothing moved at Ctrl+Space";
  xdotool({"key", "--clearmodifiers", "ctrl+w"});
  ASSERT_TRUE(zntest::focusWindow(QStringLiteral("^Zinkraft$"))) << "no \"Save changes?\"";
  // The play, seconds from its end, would still move the strip.
  EXPECT_FALSE(zntest::settledScreenshot(main, std::chrono::milliseconds(700), std::chrono::seconds(5)).isNull())
      << "the strip moves while \"Save changes?\" is up";
  xdotool({"key", "alt+n"});
  ASSERT_TRUE(zntest::waitWindowGone(QStringLiteral("^Zinkraft$")));
  EXPECT_TRUE(program.run().waitMainTitle("Zinkraft\u00ae 3.0", zntest::ProgramRun::Seconds(10)))
      << "the window's title names a scene after the close";
  const QImage closed = zntest::settledScreenshot(main, std::chrono::milliseconds(700), std::chrono::seconds(5));
  EXPECT_FALSE(closed.isNull()) << "the strip moves after the close";
  pause(700);
  EXPECT_EQ(difference(closed, screenshot(main)).pixels, 0) << "the strip moves after the close";

  const zntest::ProgramResult result = program.close();
  ASSERT_TRUE(result.exited) << result.out;
}
