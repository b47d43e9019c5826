// The running program's files as a new user meets them, driven with xdotool
// on the tests' X display with a fresh profile: failed opens and imports are
// told in a message box and leave a scene in the window, also when a second
// start hands the file over, the files that an opened scene misses are told,
// and the open dialog starts in the user's home.

#include "kit/ProgramScreen.h"
#include "kit/SceneText.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string kUntitled = "Zinkraft\u00ae 3.0 - Untitled";

// Runs the File menu's entry reached by the keys and answers the file
// dialog of that caption with the path.
void fileCommand(const QStringList &keys, const char *caption, const std::string &path) {
  ASSERT_TRUE(zntest::menuCommand("f", keys + QStringList{"Return"}));
  ASSERT_TRUE(zntest::answerFileDialog(caption, path));
}

// The failure's box shows (while the program has told the log why), and
// Return closes it.
void answerFailure(zntest::ScreenProgram &program, const fs::path &file) {
  EXPECT_TRUE(program.run().waitOutput("[" + file.string() + "]", zntest::ScreenProgram::kWait));
  ASSERT_TRUE(zntest::focusWindow("^Zinkraft$")) << "no message box for " << file;
  zntest::xdotool({"key", "Return"});
  ASSERT_TRUE(zntest::waitWindowGone("^Zinkraft$"));
  ASSERT_TRUE(program.focusMain());
}

} // namespace

TEST(FilesRun, AFailedOpenOrImportIsToldAndTheWindowKeepsAScene) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir dir;
  const fs::path damaged =
      dir.write("damaged.zn2", "Zinkraft {\n  Type { \"Scene\" }\n  Version { \"3.0\" }\n  Node_Array {\n    Zn");
  const fs::path picture = dir.write("broken.png", "not a picture\n");
  const fs::path sound = dir.write("broken.wav", "not a sound\n");

  zntest::ScreenProgram program;
  ASSERT_TRUE(program.start("Untitled"));
  fileCommand({"o"}, "Open scene", damaged.string());
  ASSERT_NO_FATAL_FAILURE(answerFailure(program, damaged));
  // The damaged file closed the scene before it failed: a new one is there.
  EXPECT_TRUE(program.run().waitMainTitle(kUntitled, zntest::ScreenProgram::kWait));

  // "i" marks Import Images... (Import Palette... shares it); Import
  // Sounds... comes next.
  fileCommand({"i"}, "Load image", picture.string());
  ASSERT_NO_FATAL_FAILURE(answerFailure(program, picture));
  fileCommand({"i", "Down"}, "Load sound", sound.string());
  ASSERT_NO_FATAL_FAILURE(answerFailure(program, sound));
  EXPECT_TRUE(program.run().waitMainTitle(kUntitled, zntest::ScreenProgram::kWait));

  const zntest::ProgramResult result = program.close();
  ASSERT_TRUE(result.exited) << result.out;
  EXPECT_NE(result.out.find("Could not load [" + damaged.string() + "]"), std::string::npos) << result.out;
}

// A second start hands its file to the running program, which tells a
// damaged one in the box its own command shows: File > Open Resource's for
// a resource, File > Open's for a scene.
TEST(FilesRun, ADamagedFileHandedOverByASecondStartIsTold) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir dir;
  const fs::path resource = dir.write("damaged.znr", "Zinkraft {\n  Type { \"Resource\" }\n  Vers");
  const fs::path scene = dir.write("damaged.zn2", "Zinkraft {\n  Type { \"Scene\" }\n  Node_Array {\n    Zn");

  zntest::ScreenProgram program;
  ASSERT_TRUE(program.start("Untitled"));
  for (const fs::path &file : {resource, scene}) {
    zntest::ScreenProgram second({file.string()}, program.folders());
    const zntest::ProgramResult handed = second.run().wait(zntest::ScreenProgram::kWait);
    ASSERT_TRUE(handed.exited) << file;
    EXPECT_EQ(handed.exitCode, 0) << handed.out << handed.err;
    ASSERT_NO_FATAL_FAILURE(answerFailure(program, file));
  }
  EXPECT_TRUE(program.run().waitMainTitle(kUntitled, zntest::ScreenProgram::kWait));
  const zntest::ProgramResult result = program.close();
  ASSERT_TRUE(result.exited) << result.out;
  EXPECT_NE(result.out.find("Not a readable resource file: it has no [Version]"), std::string::npos) << result.out;
}

// A damaged scene named at the first start is told in File > Open's box
// once the splash has gone; the window keeps a new scene, and the file joins
// no recent list.
TEST(FilesRun, ADamagedSceneNamedAtTheFirstStartIsTold) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir dir;
  const fs::path scene = dir.write("damaged.zn2", "Zinkraft {\n  Type { \"Scene\" }\n  Node_Array {\n    Zn");

  zntest::ScreenProgram program({scene.string()});
  ASSERT_TRUE(program.run().clickSplash(zntest::ScreenProgram::kWait));
  EXPECT_TRUE(program.run().waitOutput("[" + scene.string() + "]", zntest::ScreenProgram::kWait));
  const std::string told = zntest::messageBoxText("^Zinkraft$");
  EXPECT_NE(told.find("Not a readable scene file: it has no [Version]"), std::string::npos) << told;
  EXPECT_NE(told.find("Could not load [" + scene.string() + "]"), std::string::npos) << told;
  ASSERT_NO_FATAL_FAILURE(answerFailure(program, scene));
  EXPECT_TRUE(program.run().waitMainTitle(kUntitled, zntest::ScreenProgram::kWait));
  const zntest::ProgramResult result = program.close();
  ASSERT_TRUE(result.exited) << result.out;
  EXPECT_NE(result.out.find("Could not load [" + scene.string() + "]"), std::string::npos) << result.out;
  EXPECT_EQ(zntest::readFile(program.preferences()).find(scene.string()), std::string::npos);
}

// A scene whose picture and sound files are missing opens; one box names
// each missing file once (two pictures share one), and a save keeps naming
// them. A picture that is there but no picture is not missing: the box has
// no reason to give for it.
TEST(FilesRun, ASceneWhosePictureAndSoundAreMissingOpensAndNamesThem) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir dir;
  const fs::path picture = dir.file("gone.png");
  const fs::path sound = dir.file("gone.wav");
  const fs::path broken = dir.write("broken.png", "not a picture\n");
  const std::string image = zntest::fileMediaText("ZnxStaticFileImage", "Picture", picture.string()) +
                            zntest::fileMediaText("ZnxStaticFileImage", "Same picture", picture.string()) +
                            zntest::fileMediaText("ZnxStaticFileImage", "Broken picture", broken.string());
  const fs::path scene = dir.write("media.zn2", R"(Zinkraft {
  Type { "Scene" }
  Version { "3.0" }
  Image_Array {
)" + image + R"(  }
  Shader_Array {
  }
  Sound_Array {
)" + zntest::fileMediaText("ZnxStaticFileSound", "Tone", sound.string()) + R"(  }
  Node_Array {
    ZnxZinkraftScene {
      Name { "Scene" }
      Record {
      }
    }
  }
  Node_Root_Array { 1, "Scene" }
  Node_Transformation_Tree {
  }
}
)");

  zntest::ScreenProgram program;
  ASSERT_TRUE(program.start("Untitled"));
  fileCommand({"o"}, "Open scene", scene.string());
  ASSERT_TRUE(program.run().waitMainTitle("Zinkraft\u00ae 3.0 - media", zntest::ScreenProgram::kWait));
  const std::string told = zntest::messageBoxText("^Zinkraft$");
  for (const fs::path &file : {picture, sound}) {
    const std::string named = "[" + file.string() + "]: No such file or directory";
    EXPECT_NE(told.find(named), std::string::npos) << "box:\n" << told;
    EXPECT_EQ(told.find(named), told.rfind(named)) << "named once:\n" << told;
  }
  const std::string noReason = "[" + broken.string() + "]:";
  std::istringstream lines(told);
  for (std::string line; std::getline(lines, line);) {
    line.erase(line.find_last_not_of(" \t\r") + 1);
    EXPECT_FALSE(line.ends_with(noReason)) << "named without a reason:\n" << told;
  }
  ASSERT_NO_FATAL_FAILURE(answerFailure(program, picture));

  const fs::path saved = dir.file("saved.zn2");
  fileCommand({"a"}, "Save scene", saved.string());
  EXPECT_TRUE(program.run().waitMainTitle("Zinkraft\u00ae 3.0 - saved", zntest::ScreenProgram::kWait));
  const zntest::ProgramResult result = program.close();
  ASSERT_TRUE(result.exited) << result.out;
  const std::string written = zntest::readFile(saved);
  for (const char *name : {"gone.png", "gone.wav"})
    EXPECT_NE(written.find(name), std::string::npos) << name << " not kept:\n" << written;
}

TEST(FilesRun, OnAFreshProfileTheOpenDialogStartsInHome) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir home;
  fs::copy_file(zntest::binDir() / "UI" / "Untitled", home.file("probe.zn2"));

  zntest::ScreenProgram program({}, {{"HOME", home.path().string()}});
  ASSERT_TRUE(program.start("Untitled"));
  // A name without folder is taken in the folder the dialog shows.
  fileCommand({"o"}, "Open scene", "probe.zn2");
  EXPECT_TRUE(program.run().waitMainTitle("Zinkraft\u00ae 3.0 - probe", zntest::ScreenProgram::kWait));
  const zntest::ProgramResult result = program.close();
  ASSERT_TRUE(result.exited) << result.out;
}
