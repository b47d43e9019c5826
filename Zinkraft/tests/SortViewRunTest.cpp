// The sort view in the running program, driven with xdotool on the tests'
// X display: a line dragged onto another changes the drawing order, keyed at
// the current time; the saved scene holds the key and Undo takes it back.

#include "kit/DragAndDrop.h"
#include "kit/ProgramScreen.h"
#include "kit/TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using zntest::screenshot;
using zntest::xdotool;

namespace {

std::string cell(const char *name) {
  return std::string("    ZnxAnimationCell {\n      Name { \"") + name +
         "\" }\n      Record {\n"
         "        ZnxBasicF64Interpolator { Name { \"Translation\" } LogicalId { 1792 } Input { \"F64\", 3 } "
         "Output { \"F64\", 3 } Data { 0, 0, 0 } KeyframeList { } }\n      }\n    }\n";
}

// Two cells, a mask and a text, keyed in this drawing order at 0.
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
        ZnxSortInterpolator { Name { "Sorting" } LogicalId { 2050 } Input { "PTRARRAY", 1 } Output { "PTRARRAY", 1 } Data { Array { 0 } } KeyframeList { ZnKeyframe { Input { "PTRARRAY", 1 } Frame { 0 } Data { Array { 4, "Back", "Mask", "Middle", "Title" } } } } }
      }
    }
)";
  text += cell("Back") + cell("Middle");
  text += R"(    ZnxMaskNode {
      Name { "Mask" }
      Record {
      }
    }
    ZnxText {
      Name { "Title" }
      Record {
      }
    }
  }
  Node_Root_Array { 1, "Scene" }
  Node_Transformation_Tree {
)";
  for (const char *child : {"Back", "Middle", "Mask", "Title"})
    text += std::string("    Node {\n      Parent { \"Scene\" }\n      Child { \"") + child + "\" }\n    }\n";
  return text + "  }\n}\n";
}

// The keys of the saved scene's drawing order: each as its frame and the
// fixture's nodes it lists, e.g. "0: Back Mask Middle Title" (the program
// adds the scene and a camera, which the view does not list).
std::vector<std::string> sortingKeys(const std::string &saved) {
  const std::size_t channel = saved.find("Name { \"Sorting\" }");
  const std::size_t list = channel == std::string::npos ? channel : saved.find("KeyframeList {", channel);
  // The channel's keys end where the next channel or node begins.
  const std::size_t end = list == std::string::npos ? list : saved.find("LogicalId", list);
  if (list == std::string::npos)
    return {};
  const std::string keys = saved.substr(list, end == std::string::npos ? std::string::npos : end - list);
  static const std::regex key(R"(Frame \{ ([-0-9.e]+) \}\s*Data \{\s*Array \{ \d+((?:, "[^"]*")*) \})");
  static const std::regex name(R"("([^"]*)\")");
  std::vector<std::string> found;
  for (auto k = std::sregex_iterator(keys.begin(), keys.end(), key); k != std::sregex_iterator(); ++k) {
    std::string text = (*k)[1].str() + ":";
    const std::string names = (*k)[2].str();
    for (auto n = std::sregex_iterator(names.begin(), names.end(), name); n != std::sregex_iterator(); ++n)
      if (const std::string node = (*n)[1].str(); node != "Scene" && node != "Camera")
        text += " " + node;
    found.push_back(text);
  }
  return found;
}

bool white(QRgb c) { return (c & 0xFFFFFF) == 0xFFFFFF; }

// The sort view fills the lower right of the main window below the shelves:
// the white area that a row three quarters down meets at the window's right,
// from its left edge, and upwards to its frame.
std::optional<QRect> sortView(const QImage &shot, const QRect &main) {
  const int y = main.top() + main.height() * 3 / 4;
  int right = main.right() - 4;
  while (right > main.center().x() && !white(shot.pixel(right, y)))
    --right;
  int left = right;
  while (left > main.center().x() && white(shot.pixel(left - 1, y)))
    --left;
  int top = y;
  while (top > main.top() && white(shot.pixel(right - 2, top - 1)))
    --top;
  if (right - left < 100 || y - top < 50)
    return std::nullopt;
  return QRect(QPoint(left, top), QPoint(right, y));
}

// The lines of text in the view, top to bottom: runs of rows holding dark
// pixels.
std::vector<QRect> textLines(const QImage &shot, const QRect &view) {
  std::vector<QRect> lines;
  int start = -1;
  for (int y = view.top(); y <= view.bottom() + 1; ++y) {
    bool dark = false;
    for (int x = view.left(); y <= view.bottom() && x <= view.right() && !dark; ++x)
      dark = qGray(shot.pixel(x, y)) < 100;
    if (dark && start < 0)
      start = y;
    if (!dark && start >= 0) {
      lines.emplace_back(QPoint(view.left(), start), QPoint(view.right(), y - 1));
      start = -1;
    }
  }
  return lines;
}

} // namespace

// The bottom line (the node drawn first) dropped on the upper half of the top
// line is drawn last; Ctrl+S saves that as the order's key at 0 (replaced,
// not added), Ctrl+Z gives the old key back.
TEST(SortViewRun, ALineDraggedOntoAnotherKeysTheSavedOrderAndUndoTakesItBack) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir files;
  const fs::path file = files.write("sorted.zn2", scene());
  zntest::ScreenProgram program({file.string()});
  ASSERT_TRUE(program.start("sorted"));

  // Four lines, and the same on two screenshots: laid out and painted.
  std::optional<QRect> view;
  std::vector<QRect> lines, last;
  QImage shot;
  ASSERT_TRUE(zntest::poll([&] {
    last = lines;
    shot = screenshot();
    view = shot.isNull() ? std::nullopt : sortView(shot, program.main);
    lines = view ? textLines(shot, *view) : std::vector<QRect>();
    return lines.size() == 4 && lines == last;
  })) << "the sort view shows " << lines.size() << " lines";
  const QImage topLine = shot.copy(lines.front());

  // Pressed and moved, the bottom line shows selected and the drag begins:
  // the view arms its drag at one move and begins it at the next, and a busy
  // program takes the moves that came meanwhile as one, so the pointer moves
  // on until it has begun (the kit's drag does). Over the top line's upper
  // half the drag draws the insertion line above it, and the view takes the
  // drop as a move.
  const QPoint from(view->left() + 30, lines.back().center().y());
  const QPoint onto(view->left() + 30, lines.front().top() + 1);
  const QRect above(view->left(), view->top(), view->width(), lines.front().top() - view->top());
  const QImage aboveBefore = shot.copy(above);
  zntest::DragAndDrop drag(from, onto);
  ASSERT_TRUE(drag.begun());
  EXPECT_TRUE(zntest::poll([&] { return screenshot().copy(lines.back()) != shot.copy(lines.back()); }))
      << "the pressed line is not selected";
  xdotool({"mousemove", "--sync", QString::number(onto.x()), QString::number(onto.y())});
  EXPECT_TRUE(zntest::poll([&] { return screenshot().copy(above) != aboveBefore; })) << "no insertion line";
  drag.drop(zntest::DragAndDrop::Answer::Move);
  // Another line on top (the dragged one, selected), the same on two
  // screenshots: the drop is done.
  QImage lastTop;
  ASSERT_TRUE(zntest::poll([&] {
    const QImage now = screenshot().copy(lines.front());
    const bool moved = !now.isNull() && now != topLine && now == lastTop;
    lastTop = now;
    return moved;
  })) << "the top line did not change";

  xdotool({"key", "--clearmodifiers", "ctrl+s"});
  std::vector<std::string> keys;
  EXPECT_TRUE(zntest::poll([&] {
    keys = sortingKeys(zntest::readFile(file));
    return keys == std::vector<std::string>{"0: Mask Middle Title Back"};
  })) << "saved: " << ::testing::PrintToString(keys) << "\n" << zntest::readFile(file);

  xdotool({"key", "--clearmodifiers", "ctrl+z"});
  ASSERT_TRUE(zntest::poll([&] {
    const QImage now = screenshot();
    return !now.isNull() && now.copy(lines.front()) == topLine;
  })) << "Undo did not give the top line back";
  xdotool({"key", "--clearmodifiers", "ctrl+s"});
  EXPECT_TRUE(zntest::poll([&] {
    keys = sortingKeys(zntest::readFile(file));
    return keys == std::vector<std::string>{"0: Back Mask Middle Title"};
  })) << "saved after Undo: " << ::testing::PrintToString(keys);

  const zntest::ProgramResult done = program.close();
  EXPECT_TRUE(done.exited);
  EXPECT_EQ(done.exitCode, 0) << done.err;
  EXPECT_EQ(done.out.find("[ZnxSortView]"), std::string::npos) << done.out;
}
