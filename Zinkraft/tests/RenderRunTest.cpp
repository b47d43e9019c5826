// Rendering to files in the running program, driven with xdotool on the
// tests' X display: File > Render opens the render dialog, Return renders;
// the frames (PNG, checked by pngcheck) or the film (AVI through the
// "Choose Compressor" dialog, read by ffprobe) are checked, with the log and
// a screenshot of the progress window.

#include "kit/ProgramScreen.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"
#include "kit/WindowManager.h"

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;
using zntest::runTool;
using zntest::xdotool;

namespace {

// A scene with a camera whose render settings (in the scene's own
// preferences) send frames of the length, 320 x 240 by the hidden-window
// module unless told, to the folder (none: the program's choice). The
// camera, a perspective one named "Camera" unless told, is the one the
// render draws through; an empty class leaves it to be made.
std::string Scene(const fs::path &folder, uint32_t format, int seconds = 8, uint32_t module = 2069,
                  uint32_t width = 320, uint32_t height = 240, const std::string &cameraClass = "ZnxPerspectiveCamera",
                  const std::string &camera = "Camera") {
  const std::string cameraNode = cameraClass.empty() ? std::string() : R"(
    )" + cameraClass + R"( {
      Name { ")" + camera + R"(" }
      Record {
      }
    })";
  const std::string cameraLink = cameraClass.empty() ? std::string() : R"(
    Node {
      Parent { "Scene" }
      Child { ")" + camera + R"(" }
    })";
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
    })" + cameraNode + R"(
  }
  Node_Root_Array { 1, "Scene" }
  Node_Transformation_Tree {)" + cameraLink + R"(
  }
  Registry {
    Item { Name { "AnimationLength" } Type { "F32", 1 } Data { )" +
         std::to_string(seconds) + R"( } }
)" + (folder.empty() ? std::string() : R"(    Item { Name { "RenderDirectory" } Type { "STRING", 1 } Data { ")" + folder.string() + R"(" } }
)") + R"(    Item { Name { "RenderModuleId" } Type { "U32", 1 } Data { )" +
         std::to_string(module) + R"( } }
    Item { Name { "RenderFormat" } Type { "U32", 1 } Data { )" +
         std::to_string(format) + R"( } }
    Item { Name { "RenderCamera" } Type { "STRING", 1 } Data { ")" + camera + R"(" } }
    Item { Name { "RenderWidth" } Type { "U32", 1 } Data { )" +
         std::to_string(width) + R"( } }
    Item { Name { "RenderHeight" } Type { "U32", 1 } Data { )" +
         std::to_string(height) + R"( } }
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

// What closes or replaces the scene while its frames render.
enum class Route { Close, New, Open, SceneHandedOver, ResourceHandedOver };

struct StopCase {
  const char *name;
  bool progressClosed; // the progress window closed first, as by its title bar's close
  Route route;
  bool film; // an AVI film, else PNG frames
};

void PrintTo(const StopCase &c, std::ostream *out) { *out << c.name; }

const StopCase kStopCases[] = {
    {"ProgressClosedThenClose", true, Route::Close, false},
    {"ProgressClosedThenNew", true, Route::New, false},
    {"ProgressClosedThenOpen", true, Route::Open, true},
    {"ProgressClosedThenSceneHandedOver", true, Route::SceneHandedOver, false},
    {"SceneHandedOverWhileRendering", false, Route::SceneHandedOver, true},
    {"ResourceHandedOverWhileRendering", false, Route::ResourceHandedOver, false},
    {"CloseWhileRendering", false, Route::Close, false},
    {"NewWhileRendering", false, Route::New, false},
    {"OpenWhileRendering", false, Route::Open, false},
};

// 1500 frames at 25 per second, twice 640 x 480 by the software module: far
// more than any route waits for.
constexpr int kSeconds = 60;
constexpr uint32_t kWidth = 640, kHeight = 480;
const std::string kCaption = "Zinkraft\u00ae 3.0";

std::vector<fs::path> Frames(const fs::path &folder) {
  std::vector<fs::path> frames;
  for (const auto &entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".png")
      frames.push_back(entry.path());
  return frames;
}

uintmax_t Bytes(const fs::path &file) {
  std::error_code error;
  const uintmax_t size = fs::file_size(file, error);
  return error ? 0 : size;
}

// The number after "key=" in ffprobe's lines; -1 without one.
int Field(const QByteArray &probe, const QByteArray &key) {
  for (const QByteArray &line : probe.split('\n'))
    if (line.startsWith(key + '='))
      return line.mid(key.size() + 1).trimmed().toInt();
  return -1;
}

// Checks the stopped film: ffmpeg decodes every frame that its header and
// its index count, which are all the frames whose bytes were written
// (written: the file's size in frames), fewer than the render would have
// made.
void ExpectWholeFilm(const fs::path &film, int written) {
  const QString path = QString::fromStdString(film.string());
  QByteArray probe, md5s;
  ASSERT_TRUE(runTool("ffprobe", {"-v", "error", "-count_frames", "-show_entries", "stream=nb_frames,nb_read_frames",
                                  "-of", "default=nw=1", path},
                      &probe));
  ASSERT_TRUE(runTool("ffmpeg", {"-v", "error", "-i", path, "-pix_fmt", "rgb24", "-f", "framemd5", "-"}, &md5s));
  int decoded = 0;
  for (const QByteArray &line : md5s.split('\n'))
    decoded += !line.isEmpty() && !line.startsWith('#');
  EXPECT_GT(decoded, 0) << probe.toStdString();
  EXPECT_EQ(decoded, written) << "frames written but not read back";
  EXPECT_LT(decoded, kSeconds * 25) << "the render was not stopped";
  EXPECT_EQ(Field(probe, "nb_frames"), decoded) << probe.toStdString();
  EXPECT_EQ(Field(probe, "nb_read_frames"), decoded) << probe.toStdString();
}

// The window that has the keyboard; empty when none.
QString FocusedWindow() {
  QByteArray out;
  return zntest::tryTool("xdotool", {"getwindowfocus"}, &out) ? QString::fromLatin1(out.trimmed()) : QString();
}

// One render at a time: File > Render while frames render brings the
// running render's progress window forward and opens no second dialog.
TEST(RenderRun, RenderAgainWhileFramesRenderBringsTheRenderForward) {
  if (!Tools())
    GTEST_SKIP() << "xdotool, ImageMagick's import, pngcheck or ffprobe is not installed";
  zntest::TempDir files, out;
  const fs::path scene = files.path() / "render.zn2";
  std::ofstream(scene) << Scene(out.path(), 0x600, kSeconds, 1828, kWidth, kHeight);
  zntest::ScreenProgram program({scene.string()});
  ASSERT_TRUE(program.start("render"));
  ASSERT_TRUE(zntest::menuCommand("f", {"r", "r", "Return"}));
  ASSERT_TRUE(zntest::focusWindow("^Render$"));
  xdotool({"key", "Return"});
  QString progress;
  ASSERT_TRUE(zntest::waitWindow("^Rendering$", &progress));
  ASSERT_TRUE(zntest::poll([&] { return Frames(out.path()).size() >= 2; }, std::chrono::seconds(60))) << "no frames";

  ASSERT_TRUE(program.focusMain());
  xdotool({"key", "--clearmodifiers", "ctrl+r"});
  EXPECT_TRUE(zntest::poll([&] { return FocusedWindow() == progress; }))
      << "the running render's progress window did not come forward";
  EXPECT_FALSE(zntest::windowShown("^Render$")) << "a second render dialog opened during the render";

  ASSERT_TRUE(program.run().closeWindow("Rendering", zntest::ScreenProgram::kWait));
  EXPECT_TRUE(zntest::waitWindowGone("^Rendering$"));
  const zntest::ProgramResult result = program.close();
  ASSERT_TRUE(result.exited) << result.out << result.err;
  EXPECT_EQ(result.out.find("Render error"), std::string::npos) << result.out;
  EXPECT_LT(Frames(out.path()).size(), size_t(kSeconds * 25)) << "the render was not stopped";
}

// The frame a window manager drew around a window (left, right, top,
// bottom); empty when it drew none.
std::vector<int> FrameExtents(const QString &window) {
  QByteArray out;
  std::vector<int> extents;
  if (!runTool("xprop", {"-id", window, "_NET_FRAME_EXTENTS"}, &out) || !out.contains('='))
    return extents;
  for (const QByteArray &number : out.mid(out.indexOf('=') + 1).split(','))
    extents.push_back(number.trimmed().toInt());
  return extents.size() == 4 ? extents : std::vector<int>{};
}

// The program on the scene with the user folders, as a user starts it on a
// desktop: the kit's start follows the windows of a display without a
// window manager. Stopped at the end.
class DesktopProgram {
public:
  DesktopProgram(const fs::path &scene, const zntest::UserFolders &folders) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : folders.environment())
      environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    m_Process.setProcessEnvironment(environment);
    m_Process.setStandardOutputFile(QProcess::nullDevice());
    m_Process.setStandardErrorFile(QProcess::nullDevice());
    m_Process.start(QString::fromStdString((zntest::binDir() / "Zinkraft").string()),
                    {QString::fromStdString(scene.string())});
  }
  ~DesktopProgram() {
    m_Process.terminate();
    if (!m_Process.waitForFinished(30000))
      m_Process.kill();
    m_Process.waitForFinished();
  }
  DesktopProgram(const DesktopProgram &) = delete;
  DesktopProgram &operator=(const DesktopProgram &) = delete;

  // Once started with the splash clicked away: the main window's X id.
  ::testing::AssertionResult Start(const QString &title) {
    if (!m_Process.waitForStarted())
      return ::testing::AssertionFailure() << "the program did not start";
    QString splash;
    if (zntest::waitWindow("^Zinkraft$", &splash))
      zntest::click(zntest::windowGeometry(splash).center());
    if (!zntest::waitWindow(title, &main))
      return ::testing::AssertionFailure() << "no main window";
    if (!zntest::waitWindowGone("^Zinkraft$"))
      return ::testing::AssertionFailure() << "the splash stays";
    return ::testing::AssertionSuccess();
  }

  QString main;

private:
  QProcess m_Process;
};

// Under a window manager the progress window opens managed, with its title
// bar on the screen, as the main window's own, over the middle of the main
// window: render after render, each made while its frames run (a busy
// program is when the window manager places it).
TEST(RenderRun, UnderAWindowManagerTheProgressWindowOpensOverTheMainWindowWithItsTitle) {
  if (!Tools())
    GTEST_SKIP() << "xdotool, ImageMagick's import, pngcheck or ffprobe is not installed";
  if (!zntest::WindowManager::Installed())
    GTEST_SKIP() << "no window manager (openbox) is installed";
  zntest::TempDir files, out;
  const fs::path scene = files.path() / "render.zn2";
  std::ofstream(scene) << Scene(out.path(), 0x600, kSeconds, 1828, kWidth, kHeight);
  const zntest::UserFolders folders;
  const zntest::WindowManager manager;
  ASSERT_TRUE(manager.runs()) << "openbox did not start";
  DesktopProgram program(scene, folders);
  ASSERT_TRUE(program.Start("^Zinkraft.* 3\\.0 - render$"));
  const QString main = program.main;

  for (int round = 1; round <= 8; ++round) {
    SCOPED_TRACE("render " + std::to_string(round));
    for (const fs::path &frame : Frames(out.path()))
      fs::remove(frame);
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", main}));
    xdotool({"key", "--clearmodifiers", "ctrl+r"});
    QString dialog, progress;
    ASSERT_TRUE(zntest::waitWindow("^Render$", &dialog));
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", dialog}));
    xdotool({"key", "Return"});
    ASSERT_TRUE(zntest::waitWindow("^Rendering$", &progress));
    // The labels have changed a few times: the window stands as it will.
    ASSERT_TRUE(zntest::poll([&] { return Frames(out.path()).size() >= 3; }, std::chrono::seconds(60))) << "no frames";

    EXPECT_TRUE(zntest::poll([&] { return zntest::stackedWindows().contains(progress); }))
        << "the window manager does not manage the progress window";
    const std::vector<int> extents = FrameExtents(progress);
    ASSERT_EQ(extents.size(), 4u) << "no frame around the progress window";
    EXPECT_GT(extents[2], 0) << "no title bar";
    EXPECT_EQ(zntest::transientFor(progress), main.toULong()) << "not a window of the main window";
    const QRect place = zntest::windowGeometry(progress), mainPlace = zntest::windowGeometry(main);
    EXPECT_GE(place.top() - extents[2], 0) << "the title bar is off the screen: the window is at " << place.x()
                                           << ", " << place.y();
    const QRect middle = mainPlace.adjusted(mainPlace.width() / 4, mainPlace.height() / 4, -mainPlace.width() / 4,
                                            -mainPlace.height() / 4);
    EXPECT_TRUE(middle.contains(place.center()))
        << "the progress window at " << place.x() << ", " << place.y() << " (" << place.width() << " x "
        << place.height() << "); the main window at " << mainPlace.x() << ", " << mainPlace.y() << " ("
        << mainPlace.width() << " x " << mainPlace.height() << ")";
    if (HasFailure())
      return;

    // Its cancel button has the keyboard.
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", progress}));
    xdotool({"key", "space"});
    ASSERT_TRUE(zntest::waitWindowGone("^Rendering$"));
  }
}

class RenderStop : public ::testing::TestWithParam<StopCase> {};

// Whatever closes or replaces the scene while its frames render stops the
// render first (closing the progress window cancels it) and only then asks
// "Save changes?"; a resource waits for the render's end. The program goes
// on with the scene chosen, and what the render made is whole.
TEST_P(RenderStop, TheRenderEndsBeforeTheSceneGoes) {
  if (!Tools())
    GTEST_SKIP() << "xdotool, ImageMagick's import, pngcheck or ffprobe is not installed";
  const StopCase &c = GetParam();
  zntest::TempDir files, home;
  const fs::path scene = files.path() / "render.zn2";
  // The scene names no folder: the render stores the one it writes to, and
  // the scene has changes to ask about.
  std::ofstream(scene) << Scene({}, c.film ? 2059 : 0x600, kSeconds, 1828, kWidth, kHeight);
  const fs::path other = files.path() / "other.zn2";
  std::ofstream(other) << Scene({}, 0x600, 1);
  const fs::path resource = files.write("damaged.znr", "Zinkraft {\n  Type { \"Resource\" }\n  Vers");
  const zntest::UserFolders profile;
  const fs::path out = home.path() / "art";
  fs::create_directories(out);
  std::ofstream(profile.config() / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/art\"\n";
  const fs::path film = out / "Frm.avi";

  zntest::ScreenProgram program({scene.string()},
                                {{"HOME", home.path().string()}, {"XDG_CONFIG_HOME", profile.config().string()}});
  ASSERT_TRUE(program.start("render"));
  ASSERT_TRUE(zntest::menuCommand("f", {"r", "r", "Return"}));
  ASSERT_TRUE(zntest::focusWindow("^Render$"));
  xdotool({"key", "Return"});
  if (c.film) {
    ASSERT_TRUE(zntest::focusWindow("^Choose Compressor$"));
    xdotool({"key", "Return"});
  }
  ASSERT_TRUE(zntest::waitWindow("^Rendering$"));
  const uintmax_t frameBytes = uintmax_t(kWidth) * kHeight * 3;
  auto made = [&] { return c.film ? int(Bytes(film) / frameBytes) : int(Frames(out).size()); };
  ASSERT_TRUE(zntest::poll([&] { return made() >= 3; }, std::chrono::seconds(60))) << "no frames";

  if (c.progressClosed) {
    ASSERT_TRUE(program.run().closeWindow("Rendering", zntest::ScreenProgram::kWait));
    EXPECT_TRUE(zntest::waitWindowGone("^Rendering$"));
  }
  auto handOver = [&](const fs::path &file) {
    zntest::ScreenProgram second({file.string()}, program.folders());
    const zntest::ProgramResult handed = second.run().wait(zntest::ScreenProgram::kWait);
    ASSERT_TRUE(handed.exited) << file;
    EXPECT_EQ(handed.exitCode, 0) << handed.out << handed.err;
  };
  switch (c.route) {
  case Route::Close:
  case Route::New:
  case Route::Open:
    ASSERT_TRUE(program.focusMain());
    xdotool({"key", "--clearmodifiers", c.route == Route::Close ? "ctrl+w" : c.route == Route::New ? "ctrl+n" : "ctrl+o"});
    if (c.route == Route::Open) {
      ASSERT_TRUE(zntest::answerFileDialog("Open scene", other.string()));
    }
    break;
  case Route::SceneHandedOver:
    ASSERT_NO_FATAL_FAILURE(handOver(other));
    break;
  case Route::ResourceHandedOver: {
    ASSERT_NO_FATAL_FAILURE(handOver(resource));
    // The render goes on with the resource waiting.
    const int before = made();
    EXPECT_TRUE(zntest::poll([&] { return made() >= before + 5; }, std::chrono::seconds(30)))
        << "the render stopped at the resource";
    ASSERT_TRUE(program.run().closeWindow("Rendering", zntest::ScreenProgram::kWait));
    break;
  }
  }

  // The box of the command comes once the render has ended: the failure of
  // the damaged resource, else "Save changes?" for the settings the render
  // stored.
  const bool resourceRoute = c.route == Route::ResourceHandedOver;
  if (resourceRoute) {
    EXPECT_TRUE(program.run().waitOutput("[" + resource.string() + "]", zntest::ScreenProgram::kWait));
  }
  ASSERT_TRUE(zntest::focusWindow("^Zinkraft$")) << "no box after the route";
  EXPECT_FALSE(zntest::windowShown("^Rendering$")) << "the box came while the render ran";
  xdotool({"key", resourceRoute ? "Return" : "n"});
  ASSERT_TRUE(zntest::waitWindowGone("^Zinkraft$"));

  const std::string title = c.route == Route::Close ? kCaption
                            : c.route == Route::New ? kCaption + " - Untitled"
                            : resourceRoute         ? kCaption + " - render"
                                                    : kCaption + " - other";
  EXPECT_TRUE(program.run().waitMainTitle(title, zntest::ScreenProgram::kWait)) << "not the scene chosen";
  EXPECT_TRUE(zntest::waitWindowGone("^Rendering$"));
  const int stopped = made();

  zntest::ProgramResult result;
  if (resourceRoute) {
    ASSERT_TRUE(program.run().closeMain(zntest::ScreenProgram::kWait));
    ASSERT_TRUE(zntest::focusWindow("^Zinkraft$")) << "no \"Save changes?\" at the end";
    xdotool({"key", "n"});
    result = program.run().wait(zntest::ScreenProgram::kWait);
  } else {
    result = program.close();
  }
  ASSERT_TRUE(result.exited) << "the program died or hung: " << result.out << result.err;
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(result.out.find("Render error"), std::string::npos) << result.out;

  EXPECT_EQ(made(), stopped) << "frames came after the render ended";
  if (c.film) {
    ExpectWholeFilm(film, stopped);
  } else {
    const std::vector<fs::path> frames = Frames(out);
    EXPECT_LT(frames.size(), size_t(kSeconds * 25)) << "the render was not stopped";
    QStringList arguments{"-q"};
    for (const fs::path &frame : frames)
      arguments << QString::fromStdString(frame.string());
    EXPECT_TRUE(runTool("pngcheck", arguments));
  }
}

INSTANTIATE_TEST_SUITE_P(EachRoute, RenderStop, ::testing::ValuesIn(kStopCases),
                         [](const ::testing::TestParamInfo<StopCase> &info) { return std::string(info.param.name); });

// A resource handed over while the frames render waits for the render's end;
// a scene handed over after it stops the render at once all the same. Then
// the resource is taken (a damaged one: its box tells it was read), and the
// scene opened after it.
TEST(RenderRun, ASceneHandedOverBehindAWaitingResourceStopsTheRenderAtOnce) {
  if (!Tools())
    GTEST_SKIP() << "xdotool, ImageMagick's import, pngcheck or ffprobe is not installed";
  zntest::TempDir files, home;
  const fs::path scene = files.path() / "render.zn2";
  std::ofstream(scene) << Scene({}, 0x600, kSeconds, 1828, kWidth, kHeight);
  const fs::path other = files.path() / "other.zn2";
  std::ofstream(other) << Scene({}, 0x600, 1);
  const fs::path resource = files.write("damaged.znr", "Zinkraft {\n  Type { \"Resource\" }\n  Vers");
  const zntest::UserFolders profile;
  const fs::path out = home.path() / "art";
  fs::create_directories(out);
  std::ofstream(profile.config() / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/art\"\n";

  zntest::ScreenProgram program({scene.string()},
                                {{"HOME", home.path().string()}, {"XDG_CONFIG_HOME", profile.config().string()}});
  ASSERT_TRUE(program.start("render"));
  ASSERT_TRUE(zntest::menuCommand("f", {"r", "r", "Return"}));
  ASSERT_TRUE(zntest::focusWindow("^Render$"));
  xdotool({"key", "Return"});
  ASSERT_TRUE(zntest::waitWindow("^Rendering$"));
  auto made = [&] { return int(Frames(out).size()); };
  ASSERT_TRUE(zntest::poll([&] { return made() >= 3; }, std::chrono::seconds(60))) << "no frames";
  auto handOver = [&](const fs::path &file) {
    zntest::ScreenProgram second({file.string()}, program.folders());
    const zntest::ProgramResult handed = second.run().wait(zntest::ScreenProgram::kWait);
    ASSERT_TRUE(handed.exited) << file;
    EXPECT_EQ(handed.exitCode, 0) << handed.out << handed.err;
  };

  ASSERT_NO_FATAL_FAILURE(handOver(resource));
  const int withResource = made();
  EXPECT_TRUE(zntest::poll([&] { return made() >= withResource + 2; }, std::chrono::seconds(30)))
      << "the render stopped at the resource";
  ASSERT_NO_FATAL_FAILURE(handOver(other));
  // The scene's text came while a frame was drawn: that frame finishes, and
  // the render ends at the top of the next.
  const int withScene = made();
  ASSERT_TRUE(zntest::waitWindowGone("^Rendering$")) << "the render went on behind the resource";
  const int stopped = made();
  EXPECT_LE(stopped, withScene + 2) << "frames went on after the scene came";

  // First the resource's box, the scene still open; then "Save changes?"
  // for the settings the render stored, and the scene handed over opens.
  EXPECT_TRUE(program.run().waitOutput("[" + resource.string() + "]", zntest::ScreenProgram::kWait));
  ASSERT_TRUE(zntest::focusWindow("^Zinkraft$")) << "no box for the resource";
  QString resourceBox;
  ASSERT_TRUE(zntest::windowShown("^Zinkraft$", &resourceBox));
  EXPECT_TRUE(program.run().waitMainTitle(kCaption + " - render", zntest::ScreenProgram::kWait))
      << "the scene was opened before the resource was taken";
  xdotool({"key", "Return"});
  // The next box follows at once: told apart by its window.
  QString saveBox;
  ASSERT_TRUE(zntest::poll([&] { return zntest::windowShown("^Zinkraft$", &saveBox) && saveBox != resourceBox; }))
      << "no \"Save changes?\" for the scene handed over";
  ASSERT_TRUE(xdotool({"windowfocus", "--sync", saveBox}));
  xdotool({"key", "n"});
  EXPECT_TRUE(program.run().waitMainTitle(kCaption + " - other", zntest::ScreenProgram::kWait)) << "not the scene chosen";

  const zntest::ProgramResult result = program.close();
  ASSERT_TRUE(result.exited) << "the program died or hung: " << result.out << result.err;
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(result.out.find("Render error"), std::string::npos) << result.out;
  const std::vector<fs::path> frames = Frames(out);
  EXPECT_EQ(int(frames.size()), stopped) << "frames came after the render ended";
  QStringList arguments{"-q"};
  for (const fs::path &frame : frames)
    arguments << QString::fromStdString(frame.string());
  EXPECT_TRUE(runTool("pngcheck", arguments));
}

// What removes the camera a render draws through while its frames render.
enum class Removal { DeleteKey, ToolBarDelete, Cut, UndoOfTheDrop };

struct RemovalCase {
  const char *name;
  Removal removal;
  bool swf; // an SWF film through an orthographic camera, else PNG frames
};

void PrintTo(const RemovalCase &c, std::ostream *out) { *out << c.name; }

const RemovalCase kRemovalCases[] = {
    {"DeleteKey", Removal::DeleteKey, false},
    {"ToolBarDelete", Removal::ToolBarDelete, false},
    {"Cut", Removal::Cut, false},
    {"UndoOfTheDrop", Removal::UndoOfTheDrop, false},
    {"DeleteKeySwf", Removal::DeleteKey, true},
};

// 1500 frames at 25 per second: far more than any removal waits for.
constexpr int kRemovalSeconds = 60;

// The SWF header's length and frame count; -1 each when the header is cut.
struct SwfHeader {
  std::string signature;
  int version = -1;
  int64_t length = -1;
  int frames = -1;
};

SwfHeader ReadSwfHeader(const fs::path &film) {
  std::ifstream in(film, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  SwfHeader header;
  if (bytes.size() < 9)
    return header;
  const auto byte = [&](size_t i) { return int(uint8_t(bytes[i])); };
  header.signature = bytes.substr(0, 3);
  header.version = byte(3);
  header.length = int64_t(byte(4)) | int64_t(byte(5)) << 8 | int64_t(byte(6)) << 16 | int64_t(byte(7)) << 24;
  // After the stage's rectangle (5 bits of field size, four fields) and the
  // frame rate.
  const size_t at = 8 + (5 + 4 * (byte(8) >> 3) + 7) / 8 + 2;
  if (at + 2 <= bytes.size())
    header.frames = byte(at) | byte(at + 1) << 8;
  return header;
}

// The name a camera dropped from the shelf takes: its entry's.
const std::string kDroppedCamera = "Perspective camera";

// Columns holding dark pixels in the band, as runs whose gaps are at most
// the given width: the words of a row of text, left to right.
std::vector<QRect> DarkRuns(const QImage &shot, const QRect &band, int gap) {
  std::vector<QRect> runs;
  for (int x = band.left(); x <= band.right(); ++x)
    for (int y = band.top(); y <= band.bottom(); ++y)
      if (qGray(shot.pixel(x, y)) < 100) {
        if (!runs.empty() && x - runs.back().right() <= gap)
          runs.back() |= QRect(x, y, 1, 1);
        else
          runs.emplace_back(x, y, 1, 1);
      }
  return runs;
}

// The tool bar's buttons, left to right: the names they show below the
// menu bar (right of the bar's handle).
std::vector<QPoint> ToolBarButtons(const QRect &main) {
  std::vector<QPoint> buttons;
  zntest::poll([&] {
    const QImage shot = zntest::screenshot();
    buttons.clear();
    if (!shot.isNull())
      for (const QRect &name : DarkRuns(shot, QRect(main.left() + 14, main.top() + 30, main.width() * 3 / 4, 16), 8))
        buttons.push_back(name.center());
    return buttons.size() >= 9;
  });
  return buttons;
}

// Drops the shelf's perspective camera onto the scene's row of the scene
// tree, as a hand does: the Cameras page (the second tab of the right
// pane), the entry found by typing its name, dragged onto the row.
void DropCamera(const QRect &main) {
  const QRect rightPane(main.left() + main.width() * 2 / 3, main.top(), main.width() / 3, main.height() / 2);
  QImage shot;
  std::vector<int> tabs;
  ASSERT_TRUE(zntest::poll([&] {
    shot = zntest::screenshot();
    tabs = shot.isNull() ? std::vector<int>{}
                         : zntest::colouredRuns(shot, QRect(rightPane.left(), main.top() + 50, rightPane.width(), 40));
    return tabs.size() >= 6;
  })) << "no shelf tabs on the screen";
  int tabY = main.top() + 50;
  for (int y = tabY; y < tabY + 40; ++y)
    if (zntest::saturated(shot.pixel(tabs[1], y))) {
      tabY = y + 4;
      break;
    }
  zntest::click({tabs[1], tabY});
  const QRect shelf(rightPane.left(), tabY + 15, rightPane.width(), rightPane.bottom() - tabY - 15);
  // Empty space of the shelf takes the keyboard; the entry typed lights up.
  zntest::click(shelf.bottomRight() - QPoint(20, 20));
  const QImage before = zntest::settledScreenshot(shelf);
  ASSERT_FALSE(before.isNull());
  xdotool({"type", "Perspective"});
  QRect lit;
  ASSERT_TRUE(zntest::poll([&] {
    const QImage now = zntest::screenshot(shelf);
    if (now.size() != before.size())
      return false;
    QRect box;
    for (int y = 0; y < now.height(); ++y)
      for (int x = 0; x < now.width(); ++x)
        if (now.pixel(x, y) != before.pixel(x, y) && zntest::saturated(now.pixel(x, y)))
          box |= QRect(x, y, 1, 1);
    const bool settled = !box.isNull() && box == lit;
    lit = box;
    return settled;
  })) << "no \"Perspective camera\" on the camera shelf";
  // The scene's row: the first of the scene tree's names in the lower
  // left pane.
  const QRect tree(QPoint(main.left() + 40, main.top() + main.height() / 3), QPoint(main.left() + 160, main.bottom() - 40));
  const QImage now = zntest::settledScreenshot(QRect(QPoint(0, 0), tree.bottomRight()));
  ASSERT_FALSE(now.isNull());
  QRect scene;
  for (int y = tree.top(); y <= tree.bottom() && (scene.isNull() || scene.bottom() >= y - 1); ++y)
    for (int x = tree.left(); x <= tree.right(); ++x)
      if (qGray(now.pixel(x, y)) < 80)
        scene |= QRect(x, y, 1, 1);
  ASSERT_FALSE(scene.isNull()) << "no scene tree on the screen";
  const QImage rows = zntest::settledScreenshot(tree);
  zntest::drag(shelf.topLeft() + lit.center(), QPoint(scene.left() + 20, scene.center().y()));
  // Made: the tree shows its row.
  ASSERT_TRUE(zntest::poll([&] {
    const QImage after = zntest::settledScreenshot(tree);
    return !after.isNull() && after != rows;
  })) << "no camera made by the drop";
}

class RenderCameraRemoved : public ::testing::TestWithParam<RemovalCase> {};

// The camera a render draws through, removed while frames render (picked
// in the scene tree and deleted by the Delete key, the tool bar's Delete or
// Cut, or taken back by Ctrl+Z of the drop that made it): the render ends
// as canceled at once, the program lives on, what the render wrote is
// whole, and the scene saved afterwards is as the user left it, without
// the camera.
TEST_P(RenderCameraRemoved, TheRenderStopsAndTheProgramLivesOn) {
  if (!Tools())
    GTEST_SKIP() << "xdotool, ImageMagick's import, pngcheck or ffprobe is not installed";
  const RemovalCase &c = GetParam();
  zntest::TempDir files, out;
  const fs::path scene = files.path() / "lens.zn2";
  const bool dropped = c.removal == Removal::UndoOfTheDrop;
  // The dropped camera takes the name of its class's entry.
  const std::string camera = dropped ? kDroppedCamera : "Lens";
  std::ofstream(scene) << Scene(out.path(), 0x600, kRemovalSeconds, c.swf ? 2058 : 2069, 320, 240,
                                dropped ? "" : c.swf ? "ZnxOrthographicCamera" : "ZnxPerspectiveCamera", camera);
  zntest::ScreenProgram program({scene.string()});
  ASSERT_TRUE(program.start("lens"));
  const QRect main = program.main;
  if (dropped) {
    ASSERT_NO_FATAL_FAILURE(DropCamera(main));
  }

  ASSERT_TRUE(zntest::menuCommand("f", {"r", "r", "Return"}));
  ASSERT_TRUE(zntest::focusWindow("^Render$"));
  xdotool({"key", "Return"});
  QString progress;
  ASSERT_TRUE(zntest::waitWindow("^Rendering$", &progress));
  const fs::path film = out.path() / "Frm.swf";
  // Frames are rendering: files appear, or the film's progress shows.
  if (c.swf) {
    ASSERT_TRUE(zntest::poll([&] {
      QByteArray png;
      QImage shot;
      if (!zntest::tryTool("import", {"-window", progress, "png:-"}, &png) || !shot.loadFromData(png, "PNG"))
        return false;
      for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
          if (zntest::saturated(shot.pixel(x, y)))
            return true;
      return false;
    }, std::chrono::seconds(60))) << "no progress";
  } else {
    ASSERT_TRUE(zntest::poll([&] { return Frames(out.path()).size() >= 3; }, std::chrono::seconds(60))) << "no frames";
  }

  ASSERT_TRUE(program.focusMain());
  if (dropped) {
    xdotool({"key", "--clearmodifiers", "ctrl+z"});
  } else {
    // The scene tree's rows are the scene and the camera.
    zntest::click(QPoint(main.left() + main.width() / 8, main.bottom() - main.height() / 10));
    xdotool({"key", "Home", "Down"});
    if (c.removal == Removal::ToolBarDelete) {
      const std::vector<QPoint> buttons = ToolBarButtons(main);
      ASSERT_GE(buttons.size(), 9u) << "no tool bar on the screen";
      // New, Open, Save, Undo, Redo, Cut, Copy, Paste, Delete.
      zntest::click(buttons[8]);
    } else {
      xdotool({"key", "--clearmodifiers", c.removal == Removal::Cut ? "ctrl+x" : "Delete"});
    }
  }
  // The render stops at once, saying why.
  if (!program.run().waitOutput("[ZnxRenderDlg] the camera [" + camera + "] was removed",
                                zntest::ScreenProgram::kWait)) {
    const zntest::ProgramResult gone = program.run().wait(zntest::ScreenProgram::kWait);
    FAIL() << "the render did not stop at the camera's removal; the program "
           << (gone.exited ? "ended with code " + std::to_string(gone.exitCode) : std::string("died (killed by a signal) or hung")) << ":\n"
           << gone.out << gone.err;
  }
  EXPECT_TRUE(zntest::waitWindowGone("^Rendering$")) << "the render goes on";
  const size_t stopped = Frames(out.path()).size();

  // The scene saved now is as the user left it.
  ASSERT_TRUE(program.focusMain());
  const std::string before = zntest::readFile(scene);
  xdotool({"key", "--clearmodifiers", "ctrl+s"});
  std::string saved;
  EXPECT_TRUE(zntest::poll([&] {
    saved = zntest::readFile(scene);
    return saved != before && saved.find("Node_Transformation_Tree") != std::string::npos;
  })) << "the scene was not saved";
  EXPECT_EQ(saved.find("Name { \"" + camera + "\" }"), std::string::npos) << saved;

  const zntest::ProgramResult result = program.close();
  ASSERT_TRUE(result.exited) << "the program died or hung: " << result.out << result.err;
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;

  if (c.swf) {
    const SwfHeader header = ReadSwfHeader(film);
    EXPECT_EQ(header.signature, "FWS");
    EXPECT_EQ(header.version, 4);
    EXPECT_EQ(header.length, int64_t(Bytes(film)));
    EXPECT_GT(header.frames, 0);
    EXPECT_LT(header.frames, kRemovalSeconds * 25) << "the render was not stopped";
  } else {
    const std::vector<fs::path> frames = Frames(out.path());
    EXPECT_EQ(frames.size(), stopped) << "frames came after the render ended";
    EXPECT_LT(frames.size(), size_t(kRemovalSeconds * 25)) << "the render was not stopped";
    QStringList arguments{"-q"};
    for (const fs::path &frame : frames)
      arguments << QString::fromStdString(frame.string());
    EXPECT_TRUE(runTool("pngcheck", arguments));
  }
}

INSTANTIATE_TEST_SUITE_P(EachRemoval, RenderCameraRemoved, ::testing::ValuesIn(kRemovalCases),
                         [](const ::testing::TestParamInfo<RemovalCase> &info) { return std::string(info.param.name); });

} // namespace
