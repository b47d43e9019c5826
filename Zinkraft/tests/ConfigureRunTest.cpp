// The configure sheets in the running program, driven with xdotool on the
// tests' X display: a cell chosen in the scene tree and configured from its
// menu gets the translation typed into its sheet (OK pressed from the
// keyboard, the field never left), the saved scene holds the key and Undo
// takes it back.

#include "kit/ProgramScreen.h"
#include "kit/TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using zntest::click;
using zntest::focusWindow;
using zntest::xdotool;

namespace {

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

TEST(ConfigureRun, ATranslationTypedIntoTheCellsSheetIsSavedAndUndone) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir files;
  const fs::path file = files.file("cells.zn2");
  std::ofstream(file) << scene();
  zntest::ScreenProgram program({file.string()});
  ASSERT_TRUE(program.start("cells"));
  const QRect main = program.main;
  // The scene tree fills the lower left: "Scene" on its first row, "Cell"
  // below it. A click selects the cell, the right button opens the menu
  // whose first entry is "Configure ...". The tree's first row: the first
  // line of dark text below the middle of the left pane, once drawn.
  int firstRow = -1;
  ASSERT_TRUE(zntest::poll([&] {
    const QImage screen = zntest::settledScreenshot(QRect(QPoint(0, 0), main.bottomRight()));
    for (int row = main.top() + main.height() / 3;
         !screen.isNull() && row < main.top() + main.height() - 40 && firstRow < 0; ++row)
      for (int column = main.left() + 40; column < main.left() + 120 && firstRow < 0; ++column)
        if (qGray(screen.pixel(column, row)) < 80 && qGray(screen.pixel(column, row - 1)) > 200 &&
            qGray(screen.pixel(main.left() + 200, row)) > 200)
          firstRow = row;
    return firstRow >= 0;
  })) << "no scene tree on the screen";
  const QPoint cell(main.left() + 90, firstRow + 18);
  click(cell);
  ASSERT_TRUE(zntest::chooseFromMenu(cell, 1, false)) << "no menu at the right click";
  QPoint sheet;
  ASSERT_TRUE(focusWindow("^Configure Cell$", &sheet));
  // "TransX", the sheet's first field.
  click(sheet + QPoint(136, 81));
  xdotool({"key", "ctrl+a"});
  xdotool({"type", "12.5"});
  xdotool({"key", "alt+o"});
  ASSERT_TRUE(zntest::waitWindowGone("^Configure Cell$"));
  ASSERT_TRUE(focusWindow("cells$"));
  ASSERT_TRUE(zntest::menuCommand("f", {"s"}));
  std::string saved;
  EXPECT_TRUE(zntest::poll([&] { return (saved = zntest::readFile(file)).find("12.5, 0, 0") != std::string::npos; }))
      << saved;

  ASSERT_TRUE(zntest::menuCommand("e", {"u"}));
  ASSERT_TRUE(zntest::menuCommand("f", {"s"}));
  EXPECT_TRUE(zntest::poll([&] { return (saved = zntest::readFile(file)).find("12.5") == std::string::npos; }))
      << saved;
  const zntest::ProgramResult done = program.close();
  EXPECT_TRUE(done.exited);
}

} // namespace

namespace {

// Help > About shows the box over the main window; OK (its default button)
// closes it, and the program still ends cleanly.
TEST(ConfigureRun, TheAboutBoxOpensFromTheHelpMenuAndClosesWithOK) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::ScreenProgram program;
  ASSERT_TRUE(program.start("Untitled"));
  ASSERT_TRUE(zntest::menuCommand("h", {"a"}));
  ASSERT_TRUE(focusWindow("^About Zinkraft$"));
  xdotool({"key", "Return"});
  EXPECT_TRUE(zntest::waitWindowGone("^About Zinkraft$"));
  const zntest::ProgramResult done = program.close();
  EXPECT_TRUE(done.exited);
  EXPECT_EQ(done.out.find("carries no version"), std::string::npos) << done.out;
}

} // namespace
