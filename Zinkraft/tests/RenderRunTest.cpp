// Rendering to files in the running program, driven with xdotool on the
// tests' X display: File > Render opens the render dialog, Return renders;
// the frames (PNG, checked by pngcheck) or the film (AVI through the
// "Choose Compressor" dialog, read by ffprobe) are checked, with the log and
// a screenshot of the progress window.

#include "kit/ProgramScreen.h"
#include "kit/TempDir.h"

#include <QByteArray>
#include <QImage>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using zntest::runTool;
using zntest::xdotool;

namespace {

// A scene with a camera whose render settings (in the scene's own
// preferences) send 320 x 240 frames of the length to the folder (none: the
// program's choice).
std::string Scene(const fs::path &folder, uint32_t format, int seconds = 8) {
  return R"(Zinkraft {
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
    ZnxPerspectiveCamera {
      Name { "Camera" }
      Record {
      }
    }
  }
  Node_Root_Array { 1, "Scene" }
  Node_Transformation_Tree {
    Node {
      Parent { "Scene" }
      Child { "Camera" }
    }
  }
  Registry {
    Item { Name { "AnimationLength" } Type { "F32", 1 } Data { )" +
         std::to_string(seconds) + R"( } }
)" + (folder.empty() ? std::string() : R"(    Item { Name { "RenderDirectory" } Type { "STRING", 1 } Data { ")" + folder.string() + R"(" } }
)") + R"(    Item { Name { "RenderModuleId" } Type { "U32", 1 } Data { 2069 } }
    Item { Name { "RenderFormat" } Type { "U32", 1 } Data { )" +
         std::to_string(format) + R"( } }
    Item { Name { "RenderCamera" } Type { "STRING", 1 } Data { "Camera" } }
    Item { Name { "RenderWidth" } Type { "U32", 1 } Data { 320 } }
    Item { Name { "RenderHeight" } Type { "U32", 1 } Data { 240 } }
  }
}
)";
}

struct Outcome {
  std::string log;
  QImage progress;
};

// Starts the program on the scene (with more of its environment), renders
// through the menu and the dialog's default button, answers the chooser when
// a film is written, and closes the program: with "Save changes?" answered
// No when the render stored settings the scene did not hold (asks).
void RenderIn(const fs::path &scene, bool film, Outcome &result, const zntest::ProgramRun::Environment &environment = {},
              bool asks = false) {
  zntest::ScreenProgram program({scene.string()}, environment);
  ASSERT_TRUE(program.start(scene.stem().string()));
  // "Open Resource..." shares the mnemonic: the second "r" reaches "Render...".
  ASSERT_TRUE(zntest::menuCommand("f", {"r", "r", "Return"}));
  ASSERT_TRUE(zntest::focusWindow("^Render$"));
  xdotool({"key", "Return"});
  if (film) {
    ASSERT_TRUE(zntest::focusWindow("^Choose Compressor$"));
    xdotool({"key", "Return"});
  }
  // The progress window shows while the frames are written and goes after
  // the last.
  QString id;
  if (zntest::poll([&] { return zntest::windowShown("^Rendering$", &id); }, std::chrono::seconds(60))) {
    QByteArray png;
    if (zntest::tryTool("import", {"-window", id, "png:-"}, &png))
      result.progress.loadFromData(png, "PNG");
  }
  EXPECT_TRUE(zntest::waitWindowGone("^Rendering$"));
  if (asks) {
    ASSERT_TRUE(program.run().closeMain(zntest::ScreenProgram::kWait));
    ASSERT_TRUE(zntest::focusWindow("^Zinkraft$")) << "no \"Save changes?\" for the settings the render stored";
    xdotool({"key", "n"});
  }
  const zntest::ProgramResult done = asks ? program.run().wait(zntest::ScreenProgram::kWait) : program.close();
  ASSERT_TRUE(done.exited) << done.out;
  result.log = done.out;
}

bool Tools() {
  return zntest::haveScreenTools() && !QStandardPaths::findExecutable("pngcheck").isEmpty() &&
         !QStandardPaths::findExecutable("ffprobe").isEmpty();
}

TEST(RenderRun, FramesOfTheSceneBecomeNumberedPngFiles) {
  if (!Tools())
    GTEST_SKIP() << "xdotool, ImageMagick's import, pngcheck or ffprobe is not installed";
  zntest::TempDir files, out;
  const fs::path scene = files.path() / "render.zn2";
  std::ofstream(scene) << Scene(out.path(), 0x600);
  Outcome result;
  RenderIn(scene, false, result);
  EXPECT_EQ(result.log.find("Render error"), std::string::npos) << result.log;
  int count = 0;
  for (const auto &entry : fs::directory_iterator(out.path()))
    count += entry.path().extension() == ".png";
  EXPECT_EQ(count, 200);
  EXPECT_TRUE(fs::exists(out.path() / "Frm00000.png"));
  EXPECT_TRUE(fs::exists(out.path() / "Frm00199.png"));
  QByteArray text;
  EXPECT_TRUE(runTool("pngcheck", {"-q", QString::fromStdString((out.path() / "Frm00000.png").string()),
                               QString::fromStdString((out.path() / "Frm00199.png").string())},
                  &text));
  EXPECT_FALSE(result.progress.isNull()) << "no progress window to see";
}

TEST(RenderRun, AFilmIsWrittenThroughTheChosenCodec) {
  if (!Tools())
    GTEST_SKIP() << "xdotool, ImageMagick's import, pngcheck or ffprobe is not installed";
  zntest::TempDir files, out;
  const fs::path scene = files.path() / "film.zn2";
  std::ofstream(scene) << Scene(out.path(), 2059);
  Outcome result;
  RenderIn(scene, true, result);
  EXPECT_EQ(result.log.find("Render error"), std::string::npos) << result.log;
  QByteArray probe;
  ASSERT_TRUE(runTool("ffprobe", {"-v", "error", "-count_frames", "-show_entries",
                              "stream=codec_name,width,height,nb_read_frames", "-of", "default=nw=1",
                              QString::fromStdString((out.path() / "Frm.avi").string())},
                  &probe));
  EXPECT_NE(probe.indexOf("codec_name=rawvideo"), -1) << probe.toStdString();
  EXPECT_NE(probe.indexOf("width=320"), -1) << probe.toStdString();
  EXPECT_NE(probe.indexOf("nb_read_frames=200"), -1) << probe.toStdString();
}

// A new user's render goes to the desktop's pictures folder, never into
// the program's own folder or beside the scene.
TEST(RenderRun, OnAFreshProfileFramesGoToThePicturesFolder) {
  if (!Tools())
    GTEST_SKIP() << "xdotool, ImageMagick's import, pngcheck or ffprobe is not installed";
  zntest::TempDir files, home;
  const fs::path scene = files.path() / "first.zn2";
  std::ofstream(scene) << Scene({}, 0x600, 1);
  const zntest::UserFolders profile;
  fs::create_directories(home.path() / "art");
  std::ofstream(profile.config() / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/art\"\n";
  Outcome result;
  // The scene held no folder: the render stored one, and the close asks.
  RenderIn(scene, false, result, {{"HOME", home.path().string()}, {"XDG_CONFIG_HOME", profile.config().string()}},
           true);
  EXPECT_TRUE(fs::exists(home.path() / "art" / "Frm00000.png")) << result.log;
  EXPECT_FALSE(fs::exists(files.path() / "Frm00000.png")) << "beside the scene";
}

} // namespace
