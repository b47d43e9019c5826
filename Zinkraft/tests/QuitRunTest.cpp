// Quitting the running program with a changed scene, driven with xdotool on
// the tests' X display: whichever way the quit is asked for and however
// "Save changes?" is answered, a confirmed quit ends the program with 0 once
// it has written its preferences, so that the next start with a file shows
// it; Cancel keeps the program and its scene. And after such a question the
// program reads the Ctrl key as it is: a key dragged in the track view moves.

#include "kit/ProgramScreen.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using zntest::poll;
using zntest::screenshot;
using zntest::xdotool;

namespace {

// The "Save changes?" box is the one window titled so.
const QString kQuestion = QStringLiteral("^Zinkraft$");

enum class Way { CtrlQ, FileExit, CloseButton };
enum class Answer { Cancel, No, Yes };

const char *name(Way way) {
  switch (way) {
  case Way::CtrlQ: return "Ctrl+Q";
  case Way::FileExit: return "File > Exit";
  default: return "the close button";
  }
}

void askToQuit(zntest::ScreenProgram &program, Way way) {
  switch (way) {
  case Way::CtrlQ:
    ASSERT_TRUE(program.focusMain());
    xdotool({"key", "--clearmodifiers", "ctrl+q"});
    break;
  case Way::FileExit:
    ASSERT_TRUE(program.focusMain());
    // "E&xport Palette" comes first with the same letter.
    ASSERT_TRUE(zntest::menuCommand("f", {"x", "x", "Return"}));
    break;
  case Way::CloseButton:
    ASSERT_TRUE(program.run().closeMain(zntest::ScreenProgram::kWait));
    break;
  }
}

// Waits for "Save changes?", answers it and waits for it to go.
void answer(Answer reply, Way way) {
  ASSERT_TRUE(zntest::focusWindow(kQuestion)) << "no \"Save changes?\" at " << name(way);
  xdotool({"key", reply == Answer::Cancel ? "Escape" : reply == Answer::No ? "n" : "y"});
  ASSERT_TRUE(zntest::waitWindowGone(kQuestion));
}

fs::path untitledCopy(const zntest::TempDir &dir, const std::string &name) {
  const fs::path file = dir.file(name + ".zn2");
  fs::copy_file(zntest::binDir() / "UI" / "Untitled", file);
  return file;
}

// The track view's top left: its ruler's grey is the first long run of that
// colour from the window's top (inside a one-pixel frame).
std::optional<QPoint> trackView(const QImage &shot, const QRect &main) {
  for (int y = main.top(); y < main.bottom(); ++y) {
    int run = 0;
    for (int x = main.left(); x < main.right(); ++x) {
      run = (shot.pixel(x, y) & 0xFFFFFF) == 0xC0C0C0 ? run + 1 : 0;
      if (run == 200)
        return QPoint(x - run, y - 1);
    }
  }
  return std::nullopt;
}

// A frame's place on a row of the track view: the node's (0) and its first
// channel's (1).
QPoint onRow(const QPoint &trackView, int row, int frame) {
  return trackView + QPoint(220 + 10 * frame + 5, 15 + 6 + 16 * row);
}

// Picks the node in the scene tree (the lower left of the main window) with
// the keys, waits for its rows in the track view and gives the view's top
// left.
std::optional<QPoint> showTracks(const QRect &main, const QStringList &keys) {
  zntest::click(QPoint(main.left() + main.width() / 8, main.bottom() - main.height() / 10));
  xdotool(QStringList{"key"} + keys);
  std::optional<QPoint> origin;
  const bool shown = poll([&] {
    const QImage shot = screenshot();
    origin = shot.isNull() ? std::nullopt : trackView(shot, main);
    if (!origin)
      return false;
    // The first row's name.
    for (int y = origin->y() + 15; y < origin->y() + 27; ++y)
      for (int x = origin->x(); x < origin->x() + 215; ++x)
        if (qGray(shot.pixel(x, y)) < 100)
          return true;
    return false;
  });
  if (!shown)
    ADD_FAILURE() << "no rows in the track view";
  return shown ? origin : std::nullopt;
}

// A change to the scene: the node keyed at frame 7 through its row's menu
// ("Create Key(s)").
void keyAtFrame7(const QPoint &trackView) {
  ASSERT_TRUE(zntest::chooseFromMenu(onRow(trackView, 0, 7), 3, true)) << "no menu on the node's row";
}

struct QuitCase {
  const char *name;
  bool untitled; // else a scene file, which Yes saves without asking for a name
  Way cancelled;
  Way confirmed;
  Answer answer;
};

void PrintTo(const QuitCase &c, std::ostream *out) { *out << c.name; }

// Each way is cancelled once and confirmed once, with No, Yes onto the file
// and Yes with a new name.
const QuitCase kQuitCases[] = {
    {"CtrlQCancelledThenExitWithoutSaving", true, Way::CtrlQ, Way::FileExit, Answer::No},
    {"ExitCancelledThenCloseButtonSavingTheFile", false, Way::FileExit, Way::CloseButton, Answer::Yes},
    {"CloseButtonCancelledThenCtrlQSavingAsNew", true, Way::CloseButton, Way::CtrlQ, Answer::Yes},
};

class QuitRun : public ::testing::TestWithParam<QuitCase> {};

TEST_P(QuitRun, AConfirmedQuitEndsWithZeroAndCancelKeepsTheScene) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  const QuitCase &c = GetParam();
  ASSERT_TRUE(fs::exists(zntest::binDir() / "UI" / "Untitled")) << "the build makes the new-scene template";
  zntest::TempDir files;
  const fs::path scene = c.untitled ? fs::path() : untitledCopy(files, "walk");
  const fs::path saved = c.untitled ? files.file("saved.zn2") : scene;
  const std::string title = c.untitled ? "Untitled" : "walk";
  const zntest::UserFolders folders;
  {
    zntest::ScreenProgram program(c.untitled ? std::vector<std::string>{} : std::vector<std::string>{scene.string()},
                                  folders);
    ASSERT_TRUE(program.start(title));
    const std::optional<QPoint> tracks = showTracks(program.main, {"Home"});
    ASSERT_TRUE(tracks);
    keyAtFrame7(*tracks);

    askToQuit(program, c.cancelled);
    answer(Answer::Cancel, c.cancelled);
    EXPECT_TRUE(program.run().waitMainTitle("Zinkraft\u00ae 3.0 - " + title, zntest::ScreenProgram::kWait))
        << "the window went at Cancel";

    askToQuit(program, c.confirmed);
    // The question again: Cancel kept the change.
    answer(c.answer, c.confirmed);
    if (c.untitled && c.answer == Answer::Yes) {
      ASSERT_TRUE(zntest::answerFileDialog("Save scene", saved.string()));
    }
    const zntest::ProgramResult result = program.run().wait(zntest::ScreenProgram::kWait);
    ASSERT_TRUE(result.exited) << "still running after " << name(c.confirmed) << "\n" << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string preferences = program.preferences().empty() ? "" : zntest::readFile(program.preferences());
    EXPECT_NE(preferences.find("MainWindowSettings"), std::string::npos) << "no preferences written";
  }
  if (c.answer == Answer::Yes) {
    // Saved as the scene was: with the key made before Cancel.
    const std::string text = zntest::readFile(saved);
    EXPECT_NE(text.find("ZnxZinkraftScene"), std::string::npos) << text;
    EXPECT_NE(text.find("Frame { 280 }"), std::string::npos) << text;
  }

  // The next start shows its window with the file given.
  const fs::path next = c.answer == Answer::Yes ? saved : untitledCopy(files, "next");
  zntest::ScreenProgram again({next.string()}, folders);
  EXPECT_TRUE(again.start(next.stem().string()));
  const zntest::ProgramResult result = again.close();
  EXPECT_TRUE(result.exited);
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(result.out.find("DDE failed to initialize!"), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(EachWay, QuitRun, ::testing::ValuesIn(kQuitCases),
                         [](const auto &info) { return std::string(info.param.name); });


// The frames (ms) of the keys of the saved node's translation.
std::vector<int> savedFrames(const std::string &text) {
  std::vector<int> frames;
  static const std::regex frame(R"(Frame \{ (\d+) \})");
  const std::size_t from = text.find("Name { \"Translation\" }", text.find("Name { \"Mover\" }"));
  if (from == std::string::npos)
    return frames;
  // Up to the next channel.
  const std::string rest = text.substr(from, text.find("LogicalId", text.find("LogicalId", from) + 1) - from);
  for (auto it = std::sregex_iterator(rest.begin(), rest.end(), frame); it != std::sregex_iterator(); ++it)
    frames.push_back(std::stoi((*it)[1].str()));
  return frames;
}

} // namespace

// Ctrl+Q's Ctrl goes up while "Save changes?" holds the main window; after
// Cancel, the node's key dragged from frame 3 to 11 on its row moves there.
TEST(QuitRunKeys, AfterTheQuestionAKeyDraggedWithoutCtrlMoves) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir files;
  // A transform node keyed at frame 3 (120 ms).
  const fs::path scene = files.write("keys.zn2", zntest::readFile(zntest::dataDir() / "KeyedNodeScene.zn2"));
  zntest::ScreenProgram program({scene.string()});
  ASSERT_TRUE(program.start("keys"));
  const std::optional<QPoint> tracks = showTracks(program.main, {"Home", "Down"});
  ASSERT_TRUE(tracks);
  keyAtFrame7(*tracks);
  askToQuit(program, Way::CtrlQ);
  answer(Answer::Cancel, Way::CtrlQ);
  ASSERT_TRUE(program.focusMain());

  // The key picked on the node's row and dragged on the channel's: a press
  // there right after the click would be a double click. The view shows
  // some fourteen frames.
  const QImage unpicked = screenshot();
  zntest::click(onRow(*tracks, 0, 3));
  ASSERT_TRUE(poll([&] { return screenshot() != unpicked; })) << "the key was not picked";
  const QPoint from = onRow(*tracks, 1, 3), to = onRow(*tracks, 1, 11);
  xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"});
  for (const int dx : {4, 8})
    xdotool({"mousemove", "--sync", QString::number(from.x() + dx), QString::number(from.y())});
  EXPECT_TRUE(poll(zntest::pointerGrabbed)) << "no drag";
  xdotool({"mousemove", "--sync", QString::number(to.x()), QString::number(to.y())});
  xdotool({"mouseup", "1"});
  ASSERT_TRUE(poll([] { return !zntest::pointerGrabbed(); })) << "the drag did not end";
  xdotool({"key", "--clearmodifiers", "ctrl+s"});
  std::vector<int> frames;
  EXPECT_TRUE(poll([&] {
    frames = savedFrames(zntest::readFile(scene));
    return frames.size() > 1;
  })) << "nothing saved";
  EXPECT_EQ(frames, (std::vector<int>{280, 440})) << "a key left at 120 is a copy";

  const zntest::ProgramResult result = program.close();
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
}

// The animation length is the scene's own setting, kept in its file: OK in
// Preferences with nothing changed leaves the scene unchanged (the quit asks
// nothing), while a length typed into the "Timing" page makes the quit ask
// "Save changes?", and Yes saves the scene's file with that length.
TEST(QuitRunPreferences, ALengthSetInThePreferencesIsAskedAboutAndSavedWithTheScene) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir files;
  const fs::path scene = untitledCopy(files, "walk");
  const zntest::UserFolders folders;
  // Preferences opened from the menu; the "Sketch tool" page shows first,
  // "Precision" its first field, and "Timing" is three pages on (after
  // "Folders" and "Visualization"), its first field the length.
  const auto preferences = [](const char *length) {
    ASSERT_TRUE(zntest::menuCommand("f", {"p"}));
    QPoint dialog;
    ASSERT_TRUE(zntest::focusWindow("^Preferences$", &dialog));
    if (length) {
      zntest::click(dialog + QPoint(270, 92));
      xdotool({"key", "ctrl+Tab", "ctrl+Tab", "ctrl+Tab"});
      xdotool({"key", "ctrl+a"});
      xdotool({"type", length});
    }
    xdotool({"key", "alt+o"});
    ASSERT_TRUE(zntest::waitWindowGone("^Preferences$"));
  };
  {
    zntest::ScreenProgram program({scene.string()}, folders);
    ASSERT_TRUE(program.start("walk"));
    preferences(nullptr);
    // Nothing asks: the program ends.
    const zntest::ProgramResult result = program.close();
    ASSERT_TRUE(result.exited) << "asked at the close after OK with nothing changed\n" << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  }
  {
    zntest::ScreenProgram program({scene.string()}, folders);
    ASSERT_TRUE(program.start("walk"));
    preferences("42.5");
    askToQuit(program, Way::CtrlQ);
    answer(Answer::Yes, Way::CtrlQ);
    const zntest::ProgramResult result = program.run().wait(zntest::ScreenProgram::kWait);
    ASSERT_TRUE(result.exited) << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  }
  static const std::regex length(R"(Name \{ "AnimationLength" \}\s*Type \{ "F32", 1 \}\s*Data \{ 42\.5 \})");
  const std::string saved = zntest::readFile(scene);
  EXPECT_TRUE(std::regex_search(saved, length)) << saved;
}
