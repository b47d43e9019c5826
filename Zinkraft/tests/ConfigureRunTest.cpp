// The configure sheets in the running program, driven with xdotool on the
// tests' X display: a cell chosen in the scene tree and configured from its
// menu gets the translation typed into its sheet (OK pressed from the
// keyboard, the field never left), the saved scene holds the key and Undo
// takes it back.

#include "kit/ProgramRun.h"
#include "kit/ProgramScreen.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"
#include "kit/UserFolders.h"

#include <QByteArray>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using zntest::ProgramRun;
using Seconds = ProgramRun::Seconds;

namespace {

constexpr Seconds kStart{60};

bool xdotool(const QStringList &arguments, QByteArray *out = nullptr) {
  return zntest::runTool("xdotool", arguments, out);
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The window of that title (a pattern), focused; its top left corner.
bool focus(const QString &title, int &x, int &y) {
  QByteArray id;
  if (!xdotool({"search", "--sync", "--onlyvisible", "--name", title}, &id))
    return false;
  const QString window = QString::fromUtf8(id.trimmed().split('\n').first());
  QByteArray shell;
  if (!xdotool({"windowfocus", "--sync", window}) || !xdotool({"getwindowgeometry", "--shell", window}, &shell))
    return false;
  for (const QByteArray &line : shell.split('\n')) {
    if (line.startsWith("X="))
      x = line.mid(2).toInt();
    if (line.startsWith("Y="))
      y = line.mid(2).toInt();
  }
  return true;
}

std::string readText(const fs::path &file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string channel(const char *name, int id, const char *data) {
  return std::string("        ZnxBasicF64Interpolator { Name { \"") + name + "\" } LogicalId { " + std::to_string(id) +
         " } Input { \"F64\", 3 } Output { \"F64\", 3 } Data { " + data + " } KeyframeList { } }\n";
}

std::string scene() {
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
    ZnxAnimationCell {
      Name { "Cell" }
      Record {
)" + channel("Translation", 1792, "0, 0, 0") +
         channel("Rotation", 1793, "0, 0, 0") + channel("Scale", 1794, "1, 1, 1") +
         R"(        ZnxConstantInterpolator { Name { "Shader" } LogicalId { 1798 } Input { "ZnShader", 1 } Output { "ZnShader", 1 } Data { * } KeyframeList { } }
      }
    }
  }
  Node_Root_Array { 1, "Scene" }
  Node_Transformation_Tree {
    Node {
      Parent { "Scene" }
      Child { "Cell" }
    }
  }
}
)";
}

struct Program {
  explicit Program(const std::vector<std::string> &arguments)
      : run(zntest::binDir() / "Zinkraft", arguments,
            {{"XDG_CONFIG_HOME", config.path().string()},
             {"XDG_DATA_HOME", folders.data().string()},
             {"XDG_RUNTIME_DIR", folders.runtime().string()},
             {"QT_QPA_PLATFORM", "xcb"}}) {}
  zntest::TempDir config;
  const zntest::UserFolders folders;
  ProgramRun run;
};

bool Tools() {
  return !QStandardPaths::findExecutable("xdotool").isEmpty() && !QStandardPaths::findExecutable("import").isEmpty();
}

TEST(ConfigureRun, ATranslationTypedIntoTheCellsSheetIsSavedAndUndone) {
  if (!Tools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir files;
  const fs::path file = files.file("cells.zn2");
  std::ofstream(file) << scene();
  Program program({file.string()});
  ASSERT_TRUE(program.run.started());
  ASSERT_TRUE(program.run.clickSplash(kStart));
  ASSERT_TRUE(program.run.waitMainTitle("Zinkraft\u00ae 3.0 - cells", kStart));
  int x = 0, y = 0;
  ASSERT_TRUE(focus("cells$", x, y));
  int window[4] = {};
  ASSERT_TRUE(program.run.mainGeometry(window));
  pause(500);
  // The scene tree fills the lower left: "Scene" on its first row, "Cell"
  // below it. A click selects the cell, the right button opens the menu
  // whose first entry is "Configure ...".
  const QImage screen = zntest::screenshot();
  ASSERT_FALSE(screen.isNull());
  // The tree's first row: the first line of dark text below the middle of the
  // left pane.
  int firstRow = -1;
  for (int row = window[1] + window[3] / 3; row < window[1] + window[3] - 40 && firstRow < 0; ++row)
    for (int column = window[0] + 40; column < window[0] + 120 && firstRow < 0; ++column)
      if (qGray(screen.pixel(column, row)) < 80 && qGray(screen.pixel(column, row - 1)) > 200 &&
          qGray(screen.pixel(window[0] + 200, row)) > 200)
        firstRow = row;
  ASSERT_GE(firstRow, 0);
  const QString cellX = QString::number(window[0] + 90), cellY = QString::number(firstRow + 18);
  xdotool({"mousemove", "--sync", cellX, cellY, "click", "1"});
  pause(300);
  xdotool({"mousemove", "--sync", cellX, cellY, "click", "3"});
  pause(500);
  xdotool({"key", "Down", "Return"});
  ASSERT_TRUE(focus("^Configure Cell$", x, y));
  pause(300);
  // "TransX", the sheet's first field.
  xdotool({"mousemove", "--sync", QString::number(x + 136), QString::number(y + 81), "click", "1"});
  xdotool({"key", "ctrl+a"});
  xdotool({"type", "12.5"});
  xdotool({"key", "alt+o"});
  pause(500);
  ASSERT_TRUE(focus("cells$", x, y));
  xdotool({"key", "--clearmodifiers", "alt+f"});
  xdotool({"key", "s"});
  pause(1500);
  const std::string saved = readText(file);
  EXPECT_NE(saved.find("12.5, 0, 0"), std::string::npos) << saved;

  xdotool({"key", "--clearmodifiers", "alt+e"});
  xdotool({"key", "u"});
  pause(500);
  xdotool({"key", "--clearmodifiers", "alt+f"});
  xdotool({"key", "s"});
  pause(1500);
  EXPECT_EQ(readText(file).find("12.5"), std::string::npos) << readText(file);
  ASSERT_TRUE(program.run.closeMain(kStart));
  const zntest::ProgramResult done = program.run.wait(kStart);
  EXPECT_TRUE(done.exited);
}

} // namespace

namespace {

// Help > About shows the box over the main window; OK (its default button)
// closes it, and the program still ends cleanly.
TEST(ConfigureRun, TheAboutBoxOpensFromTheHelpMenuAndClosesWithOK) {
  if (!Tools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  Program program({});
  ASSERT_TRUE(program.run.started());
  ASSERT_TRUE(program.run.clickSplash(kStart));
  ASSERT_TRUE(program.run.waitMainTitle("Zinkraft\u00ae 3.0 - Untitled", kStart));
  int x = 0, y = 0;
  ASSERT_TRUE(focus("Untitled$", x, y));
  int window[4] = {};
  ASSERT_TRUE(program.run.mainGeometry(window));
  // A click in the empty lower left makes the window the keyboard's.
  xdotool({"mousemove", "--sync", QString::number(window[0] + 200), QString::number(window[1] + window[3] - 100),
           "click", "1"});
  pause(500);
  xdotool({"key", "--clearmodifiers", "alt+h"});
  pause(300);
  xdotool({"key", "a"});
  ASSERT_TRUE(focus("^About Zinkraft$", x, y));
  pause(300);
  xdotool({"key", "Return"});
  pause(500);
  QByteArray left;
  zntest::runTool("sh", {"-c", "xdotool search --onlyvisible --name '^About Zinkraft$' || true"}, &left);
  EXPECT_TRUE(left.trimmed().isEmpty()) << left.toStdString();
  ASSERT_TRUE(program.run.closeMain(kStart));
  const zntest::ProgramResult done = program.run.wait(kStart);
  EXPECT_TRUE(done.exited);
  EXPECT_EQ(done.out.find("carries no version"), std::string::npos) << done.out;
}

} // namespace
