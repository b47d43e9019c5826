// The built program run as a user runs it: on the tests' X display, its
// splash clicked away, its window closed by the window system's request.

#include "kit/ProgramRun.h"
#include "kit/ProgramScreen.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"
#include "kit/UserFolders.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using zntest::ProgramResult;
using zntest::ProgramRun;
using Seconds = ProgramRun::Seconds;

namespace {

constexpr Seconds kStart{60};

// The user's preference file that a run wrote into the config folder (the
// only ".znp" there); empty path when none.
fs::path userPreferences(const zntest::TempDir &config) {
  const fs::path folder = config.path() / "Zinkraft";
  if (!fs::is_directory(folder))
    return {};
  for (const auto &entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".znp")
      return entry.path();
  return {};
}

// The 16 values of MainWindowSettings in a preference file; empty when the
// key is missing or not 16 U32 values.
std::vector<long long> storedSettings(const fs::path &file) {
  const std::string text = zntest::readFile(file);
  static const std::regex item(
      R"re(Name \{ "MainWindowSettings" \}\s*Type \{ "U32", 16 \}\s*Data \{ ([^}]*)\})re");
  std::smatch match;
  std::vector<long long> values;
  if (!std::regex_search(text, match, item))
    return values;
  std::string data = match[1];
  std::regex number(R"(-?\d+)");
  for (auto it = std::sregex_iterator(data.begin(), data.end(), number); it != std::sregex_iterator(); ++it)
    values.push_back(std::stoll(it->str()));
  return values.size() == 16 ? values : std::vector<long long>{};
}

std::string settingsFile(const std::vector<long long> &values) {
  std::string data;
  for (std::size_t i = 0; i < values.size(); ++i)
    data += (i ? ", " : "") + std::to_string(static_cast<uint32_t>(values[i]));
  return "Item {\r\n  Name { \"MainWindowSettings\" }\r\n  Type { \"U32\", " + std::to_string(values.size()) +
         " }\r\n  Data { " + data + " }\r\n}\r\n";
}

// The user's data and run-time folders of every run: the program's file
// types and its socket stay out of the real ones.
const zntest::UserFolders &userFolders() {
  static const zntest::UserFolders folders;
  return folders;
}

ProgramRun::Environment environmentFor(const zntest::TempDir &config) {
  return {{"XDG_CONFIG_HOME", config.path().string()},
          {"XDG_DATA_HOME", userFolders().data().string()},
          {"XDG_RUNTIME_DIR", userFolders().runtime().string()},
          {"QT_QPA_PLATFORM", "xcb"}};
}

// Starts the program, clicks its splash away, closes its window and waits
// for the end.
ProgramResult runAndClose(const fs::path &program, const zntest::TempDir &config,
                          const std::vector<std::string> &arguments = {}) {
  ProgramRun run(program, arguments, environmentFor(config));
  EXPECT_TRUE(run.started());
  EXPECT_TRUE(run.clickSplash(kStart)) << "no splash";
  EXPECT_TRUE(run.closeMain(kStart)) << "no main window";
  return run.wait(kStart);
}

// A copy of the program folder (program and libraries; the plug-ins and the
// data linked), with the given form in place of the real one (none when
// empty). The program finds its data beside libKeystone.so.
fs::path copyProgram(const fs::path &folder, const std::string &form) {
  const fs::path bin = zntest::binDir();
  for (const auto &entry : fs::directory_iterator(bin)) {
    const fs::path name = entry.path().filename();
    if (entry.is_regular_file() && (name == "Zinkraft" || name.extension() == ".so"))
      fs::copy_file(entry.path(), folder / name);
  }
  fs::create_directory_symlink(bin / "Plugins", folder / "Plugins");
  fs::create_directory(folder / "UI");
  for (const auto &entry : fs::directory_iterator(bin / "UI"))
    if (entry.path().filename() != "Zinkraft3.ui")
      fs::create_symlink(entry.path(), folder / "UI" / entry.path().filename());
  if (!form.empty())
    zntest::writeFile(folder / "UI" / "Zinkraft3.ui", form);
  return folder / "Zinkraft";
}

// Standard error without the plug-in manager's complaint about an empty
// designer folder (the widget plug-in may not be built).
std::string errorsBesidesPlugins(std::string err) {
  const std::string line = "Failed to load plugins\n";
  for (auto at = err.find(line); at != std::string::npos; at = err.find(line))
    err.erase(at, line.size());
  return err;
}

} // namespace

TEST(Program, StartsWithNoSceneAndStoresItsLayoutWhenClosed) {
  zntest::TempDir config;
  const ProgramResult result = runAndClose(zntest::binDir() / "Zinkraft", config);
  ASSERT_TRUE(result.exited) << result.out << result.err;
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("Plugin ["), std::string::npos) << result.out;
  if (!fs::exists(zntest::binDir() / "UI" / "Untitled")) {
    const std::string untitled = "Could not open file [" + (zntest::binDir() / "UI" / "Untitled").string() + "] for loading";
    EXPECT_NE(result.out.find(untitled), std::string::npos) << result.out;
  }
  const std::vector<long long> values = storedSettings(userPreferences(config));
  ASSERT_EQ(values.size(), 16u) << zntest::readFile(userPreferences(config));
  // A first start divides the three panes evenly.
  EXPECT_EQ(values[4], values[6]);
  EXPECT_LE(values[5] - values[4], 2);
  EXPECT_EQ(values[9], 0);
  EXPECT_EQ(values[14], 0);
  EXPECT_EQ(values[15], 0);
}

TEST(Program, ARestartRestoresWindowPanesAndAFloatingDock) {
  zntest::TempDir config;
  ASSERT_EQ(runAndClose(zntest::binDir() / "Zinkraft", config).exitCode, 0);
  const fs::path file = userPreferences(config);
  std::vector<long long> wanted = storedSettings(file);
  ASSERT_EQ(wanted.size(), 16u);
  wanted[0] = 24;
  wanted[1] = 16;
  wanted[4] += 40;
  wanted[5] -= 40;
  wanted[7] += 30;
  wanted[8] -= 30;
  wanted[9] = 1;
  wanted[10] = 200;
  wanted[11] = 150;
  wanted[12] = 320;
  wanted[13] = 240;
  zntest::writeFile(file, settingsFile(wanted));

  ProgramRun run(zntest::binDir() / "Zinkraft", {}, environmentFor(config));
  ASSERT_TRUE(run.clickSplash(kStart));
  int geometry[4] = {};
  ASSERT_TRUE(run.mainGeometry(geometry));
  EXPECT_EQ(geometry[0], 24);
  EXPECT_EQ(geometry[1], 16);
  EXPECT_EQ(geometry[2], wanted[2]);
  EXPECT_EQ(geometry[3], wanted[3]);
  ASSERT_TRUE(run.closeMain(kStart));
  const ProgramResult result = run.wait(kStart);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(storedSettings(file), wanted) << zntest::readFile(file);
}

TEST(Program, SettingsOfAnotherShapeCountAsMissing) {
  zntest::TempDir config;
  fs::create_directories(config.path() / "Zinkraft");
  // A short value under the key: read past its end it would place the
  // window at random.
  const std::string user = [] {
    zntest::TempDir probe;
    runAndClose(zntest::binDir() / "Zinkraft", probe);
    return userPreferences(probe).filename().string();
  }();
  ASSERT_FALSE(user.empty());
  zntest::writeFile(config.path() / "Zinkraft" / user, settingsFile({5000, 5000, 3}));
  const ProgramResult result = runAndClose(zntest::binDir() / "Zinkraft", config);
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
}

TEST(Program, WithoutADisplayItSaysSoAndEndsWithOne) {
  zntest::TempDir config;
  ProgramRun run(zntest::binDir() / "Zinkraft", {}, {{"XDG_CONFIG_HOME", config.path().string()}, {"DISPLAY", ""},
                                                     {"QT_QPA_PLATFORM", ""}});
  const ProgramResult result = run.wait(kStart);
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.err, "Failed to open display []\n");
  EXPECT_FALSE(fs::exists(config.path() / "Zinkraft"));
}

TEST(Program, WithoutItsFormItSaysSoAndEndsWithOneWritingNoPreferences) {
  zntest::TempDir folder, config;
  const fs::path program = copyProgram(folder.path(), "");
  ProgramRun run(program, {}, environmentFor(config));
  const ProgramResult result = run.wait(kStart);
  ASSERT_TRUE(result.exited) << result.out << result.err;
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(errorsBesidesPlugins(result.err), "Failed to load .ui file\nFailed to initialize main window\n");
  EXPECT_FALSE(fs::exists(config.path() / "Zinkraft"));
  EXPECT_FALSE(fs::exists(folder.path() / "computer.znp"));
}

TEST(Program, AFormMissingSomeWidgetsNamesThemAndStillRuns) {
  zntest::TempDir folder, config;
  std::string form = zntest::readFile(zntest::binDir() / "UI" / "Zinkraft3.ui");
  for (const std::string name : {"\"Animation\"", "\"MainVSplitter\"", "\"fileMenu\""}) {
    const auto at = form.find("name=" + name);
    ASSERT_NE(at, std::string::npos) << name;
    form.replace(at, 5 + name.size(), "name=\"Renamed" + name.substr(1));
  }
  const ProgramResult result = runAndClose(copyProgram(folder.path(), form), config);
  ASSERT_TRUE(result.exited) << result.out << result.err;
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  for (const char *name : {"Animation", "MainVSplitter", "fileMenu"})
    EXPECT_NE(result.out.find(std::string("Could not find widget [") + name + "]"), std::string::npos) << name;
}

TEST(Program, OnlyALowerCaseZn2ArgumentIsOpened) {
  zntest::TempDir config, files;
  for (const char *name : {"walk.ZN2", "walk.zn2"})
    fs::copy_file(zntest::binDir() / "UI" / "Untitled", files.file(name));
  const struct {
    const char *name, *title;
  } cases[] = {{"walk.ZN2", "Untitled"}, {"walk.zn2", "walk"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run(zntest::binDir() / "Zinkraft", {files.file(c.name).string()}, environmentFor(config));
    ASSERT_TRUE(run.clickSplash(kStart));
    EXPECT_TRUE(run.waitMainTitle(std::string("Zinkraft\u00ae 3.0 - ") + c.title, kStart));
    ASSERT_TRUE(run.closeMain(kStart));
    const ProgramResult result = run.wait(kStart);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  }
}

TEST(Program, AResourceArgumentGoesToTheFileHandlerOnceStarted) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir config, files;
  // Named relative to the folder the program starts in.
  const fs::path here = fs::current_path();
  fs::current_path(files.path());
  ProgramRun run(zntest::binDir() / "Zinkraft", {"tree.znr"}, environmentFor(config));
  fs::current_path(here);
  ASSERT_TRUE(run.clickSplash(kStart));
  // The open waits for the splash to go and then runs on a timer: a close
  // sent at once could end the program before it.
  const std::string failed = "Could not open file [" + (files.path() / "tree.znr").string() + "] for loading";
  EXPECT_TRUE(run.waitOutput(failed, kStart));
  // The failure is told in its box, which Return closes.
  ASSERT_TRUE(zntest::focusWindow("^Zinkraft$"));
  zntest::xdotool({"key", "Return"});
  ASSERT_TRUE(zntest::waitWindowGone("^Zinkraft$"));
  ASSERT_TRUE(run.closeMain(kStart));
  const ProgramResult result = run.wait(kStart);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find(failed), std::string::npos) << result.out;
}

TEST(Program, ItsDesktopFileStartsItFromAFolderOfAnyName) {
  zntest::TempDir folder, config;
  const fs::path odd = folder.path() / "a \"b\" $c %d\\e`f";
  fs::create_directory(odd);
  // Without its form the program ends early, after the file types.
  ProgramRun run(copyProgram(odd, ""), {}, environmentFor(config));
  ASSERT_EQ(run.wait(kStart).exitCode, 1);
  const fs::path desktop = userFolders().data() / "applications" / "zinkraft.desktop";
  const std::string text = zntest::readFile(desktop);
  const std::string exec = "\nExec=\"" + folder.path().string() + R"(/a \\"b\\" \\$c %%d\\\\e\\`f/Zinkraft" %f)" + "\n";
  EXPECT_NE(text.find(exec), std::string::npos) << text;
  QProcess validate;
  validate.setProcessChannelMode(QProcess::MergedChannels);
  validate.start(QStringLiteral("desktop-file-validate"), {QString::fromStdString(desktop.string())});
  ASSERT_TRUE(validate.waitForFinished(30000));
  EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
}

TEST(Program, ASecondStartHandsItsSceneToTheRunningProgramAndEndsWithZero) {
  const fs::path untitled = zntest::binDir() / "UI" / "Untitled";
  ASSERT_TRUE(fs::exists(untitled)) << "the build makes the new-scene template " << untitled;
  zntest::TempDir config, scenes;
  const fs::path walk = scenes.file("walk.zn2");
  fs::copy_file(untitled, walk);
  ProgramRun first(zntest::binDir() / "Zinkraft", {}, environmentFor(config));
  ASSERT_TRUE(first.clickSplash(kStart));
  ASSERT_TRUE(first.waitMainTitle("Zinkraft\u00ae 3.0 - Untitled", kStart));

  // Started from the scene's folder with a relative name, as a file manager
  // might.
  const fs::path here = fs::current_path();
  fs::current_path(scenes.path());
  ProgramRun second(zntest::binDir() / "Zinkraft", {"walk.zn2"}, environmentFor(config));
  fs::current_path(here);
  const ProgramResult handed = second.wait(kStart);
  ASSERT_TRUE(handed.exited);
  EXPECT_EQ(handed.exitCode, 0) << handed.out << handed.err;
  EXPECT_TRUE(first.waitMainTitle("Zinkraft\u00ae 3.0 - walk", kStart));

  ASSERT_TRUE(first.closeMain(kStart));
  const ProgramResult result = first.wait(kStart);
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(result.out.find("DDE failed to initialize!"), std::string::npos) << result.out;
  // The file types were registered on the way.
  EXPECT_TRUE(fs::exists(userFolders().data() / "applications" / "zinkraft.desktop"));
}

TEST(Program, TheCopyToolBarsShowInTheMainWindow) {
  zntest::TempDir config;
  ProgramRun run(zntest::binDir() / "Zinkraft", {}, environmentFor(config));
  ASSERT_TRUE(run.clickSplash(kStart));
  int geometry[4] = {};
  ASSERT_TRUE(run.mainGeometry(geometry));
  // The tool bars' buttons show the generated icons, the front card of each
  // in its own colour: keyframes amber, nodes green. The screen is read back
  // as the user sees it.
  Display *display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const unsigned long amber = 0xE6BE50, green = 0x78C882;
  int amberPixels = 0, greenPixels = 0;
  // Painted in the program's own time: late on a busy machine.
  const auto end = std::chrono::steady_clock::now() + kStart;
  while ((amberPixels == 0 || greenPixels == 0) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    XImage *screen = XGetImage(display, DefaultRootWindow(display), geometry[0], geometry[1],
                               static_cast<unsigned>(geometry[2]), static_cast<unsigned>(geometry[3]), AllPlanes,
                               ZPixmap);
    ASSERT_NE(screen, nullptr);
    amberPixels = greenPixels = 0;
    for (int y = 0; y < screen->height; ++y)
      for (int x = 0; x < screen->width; ++x) {
        const unsigned long pixel = XGetPixel(screen, x, y) & 0xFFFFFF;
        amberPixels += pixel == amber;
        greenPixels += pixel == green;
      }
    XDestroyImage(screen);
  }
  XCloseDisplay(display);
  EXPECT_GT(amberPixels, 0);
  EXPECT_GT(greenPixels, 0);
  ASSERT_TRUE(run.closeMain(kStart));
  EXPECT_EQ(run.wait(kStart).exitCode, 0);
}
