// The scene tree in the running program, driven with xdotool on the tests'
// X display: a node dragged onto another becomes its child, with Ctrl (held
// at the drop) a copy of it does; the saved scene holds each, and Ctrl+Z
// puts it back in its place.

#include "kit/DragAndDrop.h"
#include "kit/ProgramScreen.h"
#include "kit/TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using zntest::click;
using zntest::xdotool;

namespace {

using Links = std::vector<std::string>;

// Three cells under the scene.
std::string scene() {
  std::string text = R"(Zinkraft {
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
)";
  for (const char *name : {"Alpha", "Beta", "Gamma"})
    text += std::string("    ZnxAnimationCell {\n      Name { \"") + name + "\" }\n      Record {\n      }\n    }\n";
  text += "  }\n  Node_Root_Array { 1, \"Scene\" }\n  Node_Transformation_Tree {\n";
  for (const char *child : {"Alpha", "Beta", "Gamma"})
    text += std::string("    Node {\n      Parent { \"Scene\" }\n      Child { \"") + child + "\" }\n    }\n";
  return text + "  }\n}\n";
}

// The saved hierarchy in the file's order, each link as "parent > child",
// without the camera that the program adds.
Links links(const std::string &saved) {
  static const std::regex link(R"re(Parent \{ "([^"]*)" \}\s*Child \{ "([^"]*)" \})re");
  Links found;
  for (auto l = std::sregex_iterator(saved.begin(), saved.end(), link); l != std::sregex_iterator(); ++l)
    if ((*l)[2].str() != "Camera")
      found.push_back((*l)[1].str() + " > " + (*l)[2].str());
  return found;
}

// The tree's rows: runs of screen rows holding dark pixels in the names'
// band of the lower left pane, top to bottom, each as the box of its dark
// pixels (a name's indent and length).
std::vector<QRect> rows(const QImage &shot, const QRect &band) {
  const auto dark = [&](int x, int y) { return qGray(shot.pixel(x, y)) < 80; };
  std::vector<QRect> found;
  QRect box;
  for (int y = band.top(); y <= band.bottom() + 1; ++y) {
    int left = -1, right = -1;
    for (int x = band.left(); y <= band.bottom() && x <= band.right(); ++x)
      if (dark(x, y)) {
        left = left < 0 ? x : left;
        right = x;
      }
    if (left >= 0)
      box |= QRect(QPoint(left, y), QPoint(right, y));
    else if (!box.isNull()) {
      found.push_back(box);
      box = QRect();
    }
  }
  return found;
}

// A drag from one row to another whose Ctrl changes once the drag has begun:
// pressed then and let go after the drop, or held from before the press and
// let go then. The drop waits for the target's answer to the new keys.
void dragCtrlChanging(const QPoint &from, const QPoint &to, bool pressed) {
  if (!pressed)
    xdotool({"keydown", "ctrl"});
  {
    zntest::DragAndDrop dragged(from, to);
    xdotool({pressed ? "keydown" : "keyup", "ctrl"});
    if (dragged.begun())
      dragged.drop(pressed ? zntest::DragAndDrop::Answer::Copy : zntest::DragAndDrop::Answer::Move);
  }
  if (pressed)
    xdotool({"keyup", "ctrl"});
}

class SceneTreeDragRun : public ::testing::Test {
protected:
  void SetUp() override {
    if (!zntest::haveScreenTools())
      GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
    m_File = m_Files.write("tree.zn2", scene());
    m_pProgram.emplace(std::vector<std::string>{m_File.string()});
    ASSERT_TRUE(m_pProgram->start("tree"));
    const QRect main = m_pProgram->main;
    // The scene tree fills the lower left: its rows start below the middle
    // of the left pane.
    m_Band = QRect(QPoint(main.left() + 40, main.top() + main.height() / 3),
                   QPoint(main.left() + 160, main.bottom() - 40));
    ASSERT_TRUE(zntest::poll([&] {
      const QImage shot = zntest::settledScreenshot(QRect(QPoint(0, 0), main.bottomRight()));
      m_Rows = shot.isNull() ? std::vector<QRect>() : rows(shot, m_Band);
      return m_Rows.size() >= 4;
    })) << "the scene tree shows " << m_Rows.size() << " rows";
    m_Start = unselected();
  }
  void TearDown() override {
    if (!m_pProgram)
      return;
    const zntest::ProgramResult done = m_pProgram->close();
    EXPECT_TRUE(done.exited);
  }

  // The row of a cell: the last three rows are Alpha, Beta and Gamma.
  QPoint row(int cell) const {
    const QRect r = m_Rows[m_Rows.size() - 3 + cell];
    return {r.left() + 40, r.center().y()};
  }
  // Saves once the tree has changed and settled (the drop done), and waits
  // for the file to hold the links.
  ::testing::AssertionResult savedAs(const QImage &before, const Links &expected) {
    if (!zntest::poll([&] {
          const QImage now = zntest::settledScreenshot(m_Band);
          return !now.isNull() && now != before;
        }))
      return ::testing::AssertionFailure() << "the tree did not change";
    xdotool({"key", "--clearmodifiers", "ctrl+s"});
    // The file lists the links in the tree's order, which a reopened scene
    // takes from it.
    Links saved;
    if (zntest::poll([&] {
          saved = links(zntest::readFile(m_File));
          return saved == expected;
        }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "saved: " << ::testing::PrintToString(saved);
  }
  // The scene's row: the one least indented.
  QPoint sceneRow() const {
    const QRect r = *std::min_element(m_Rows.begin(), m_Rows.end(),
                                      [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
    return {r.left() + 20, r.center().y()};
  }
  QImage tree() const { return zntest::settledScreenshot(m_Band); }
  // The rows once a click below them has cleared the selection (whose
  // text shows light): the same names in the same places give the same.
  std::vector<QRect> unselected() const {
    click(QPoint(m_Band.left() + 60, m_Rows.back().bottom() + 40));
    const QImage shot = zntest::settledScreenshot(QRect(QPoint(0, 0), m_Band.bottomRight()));
    return shot.isNull() ? std::vector<QRect>() : rows(shot, m_Band);
  }

  zntest::TempDir m_Files;
  fs::path m_File;
  std::optional<zntest::ScreenProgram> m_pProgram;
  QRect m_Band;
  std::vector<QRect> m_Rows;
  const Links m_StartLinks{"Scene > Alpha", "Scene > Beta", "Scene > Gamma"};
  std::vector<QRect> m_Start;
};

TEST_F(SceneTreeDragRun, ANodeDroppedOnAnotherBecomesItsChildAndUndoPutsItBackInPlace) {
  QImage before = tree();
  zntest::drag(row(0), row(2));
  ASSERT_TRUE(savedAs(before, {"Scene > Beta", "Scene > Gamma", "Gamma > Alpha"}));

  before = tree();
  xdotool({"key", "--clearmodifiers", "ctrl+z"});
  EXPECT_TRUE(savedAs(before, m_StartLinks));
  EXPECT_TRUE(zntest::poll([&] { return unselected() == m_Start; })) << "Alpha is not back before Beta";
}

// A node moved away and back comes last among its siblings, and the file
// keeps it there.
TEST_F(SceneTreeDragRun, ANodeMovedBackUnderItsParentIsSavedLast) {
  QImage before = tree();
  zntest::drag(row(0), row(2));
  ASSERT_TRUE(savedAs(before, {"Scene > Beta", "Scene > Gamma", "Gamma > Alpha"}));

  // Alpha's row is the last one now, under Gamma's.
  m_Rows = unselected();
  before = tree();
  zntest::drag({m_Rows.back().left() + 20, m_Rows.back().center().y()}, sceneRow());
  EXPECT_TRUE(savedAs(before, {"Scene > Beta", "Scene > Gamma", "Scene > Alpha"}));
}

TEST_F(SceneTreeDragRun, ANodeDroppedWithCtrlIsCopiedThereAndUndoTakesTheCopyAway) {
  QImage before = tree();
  zntest::drag(row(1), row(0), "ctrl");
  ASSERT_TRUE(savedAs(before, {"Scene > Alpha", "Alpha > Beta (2)", "Scene > Beta", "Scene > Gamma"}));

  before = tree();
  xdotool({"key", "--clearmodifiers", "ctrl+z"});
  EXPECT_TRUE(savedAs(before, m_StartLinks));
  EXPECT_TRUE(zntest::poll([&] { return unselected() == m_Start; })) << "the tree is not as before";
}

// The keys held at the drop decide, not those at the press: Ctrl pressed
// once the drag has begun copies, Ctrl let go before the drop moves.
TEST_F(SceneTreeDragRun, CtrlPressedDuringTheDragCopiesAndCtrlLetGoMoves) {
  QImage before = tree();
  dragCtrlChanging(row(1), row(0), true);
  ASSERT_TRUE(savedAs(before, {"Scene > Alpha", "Alpha > Beta (2)", "Scene > Beta", "Scene > Gamma"}));
  before = tree();
  xdotool({"key", "--clearmodifiers", "ctrl+z"});
  ASSERT_TRUE(savedAs(before, m_StartLinks));
  ASSERT_TRUE(zntest::poll([&] { return unselected() == m_Start; })) << "the tree is not as before";

  before = tree();
  dragCtrlChanging(row(0), row(2), false);
  EXPECT_TRUE(savedAs(before, {"Scene > Beta", "Scene > Gamma", "Gamma > Alpha"}));
}

} // namespace
