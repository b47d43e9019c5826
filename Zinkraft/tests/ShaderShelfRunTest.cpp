// The shader shelf in the running program, driven with xdotool on the tests'
// X display: a scene with two texture shaders, one used by a shader node and
// one used by nothing, shows both on the "Shaders" page; "Delete unused
// shaders" from the shelf's menu, its box answered and the scene saved leave
// only the used one in the file.

#include "kit/ProgramScreen.h"
#include "kit/SceneText.h"
#include "kit/TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using zntest::click;
using zntest::colouredRuns;
using zntest::poll;
using zntest::saturated;
using zntest::screenshot;
using zntest::xdotool;

namespace {

std::string shaderText(const char *name, const char *image) {
  return std::string(R"(    ZnxTextureShader {
      Name { ")") + name + R"(" }
      Record {
        ZnxStaticInterpolatorSignaler {
          Name { "Image" }
          LogicalId { 1805 }
          Input { "ZnImage", 1 }
          Output { "ZnImage", 1 }
          KeyframeList {
            ZnKeyframe {
              Input { "ZnImage", 1 }
              Frame { 0 }
              Data { ")" + image + R"(" }
            }
          }
        }
      }
    }
)";
}

// "Used" shows a red picture and is keyed into a shader node; "Unused"
// shows a blue one.
std::string scene(const fs::path &red, const fs::path &blue) {
  return R"(Zinkraft {
  Type { "Scene" }
  Version { "3.0" }
  Geometry_Array {
  }
  Image_Array {
)" + zntest::fileMediaText("ZnxStaticFileImage", "RedPicture", red.string()) +
     zntest::fileMediaText("ZnxStaticFileImage", "BluePicture", blue.string()) + R"(  }
  Shader_Array {
)" + shaderText("Used", "RedPicture") + shaderText("Unused", "BluePicture") + R"(  }
  Sound_Array {
  }
  Node_Array {
    ZnxZinkraftScene {
      Name { "Scene" }
      Record {
      }
    }
    ZnxShaderNode {
      Name { "Holder" }
      Record {
        ZnxConstantInterpolator {
          Name { "Shader" }
          LogicalId { 1798 }
          Input { "ZnShader", 1 }
          Output { "ZnShader", 1 }
          KeyframeList {
            ZnKeyframe {
              Input { "ZnShader", 1 }
              Frame { 0 }
              Data { "Used" }
            }
          }
        }
      }
    }
  }
  Node_Root_Array { 1, "Scene" }
  Node_Transformation_Tree {
    Node {
      Parent { "Scene" }
      Child { "Holder" }
    }
  }
}
)";
}

// The bounding box of the pixels of exactly that colour in the area.
std::optional<QRect> areaOf(const QImage &image, const QRect &area, QRgb colour) {
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) == colour)
        box |= QRect(x, y, 1, 1);
  if (box.isEmpty())
    return std::nullopt;
  return box;
}

} // namespace

TEST(ShaderShelfRun, CleanUpOfTheShelfLeavesOnlyTheUsedShaderInTheSavedScene) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool or ImageMagick's import is not installed";
  zntest::TempDir files;
  QImage red(64, 64, QImage::Format_RGB32), blue(64, 64, QImage::Format_RGB32);
  red.fill(qRgb(255, 0, 0));
  blue.fill(qRgb(0, 0, 255));
  const fs::path redFile = files.file("red.png"), blueFile = files.file("blue.png"), file = files.file("shaders.zn2");
  ASSERT_TRUE(red.save(QString::fromStdString(redFile.string())));
  ASSERT_TRUE(blue.save(QString::fromStdString(blueFile.string())));
  std::ofstream(file) << scene(redFile, blueFile);

  zntest::ScreenProgram program({file.string()});
  ASSERT_TRUE(program.start("shaders"));
  const QRect main = program.main;
  const QRect rightPane(main.left() + main.width() * 2 / 3, main.top(), main.width() / 3, main.height() / 2);

  // The right pane's tabs are icons below the tool bar; "Shaders" is the
  // fourth.
  QImage shot;
  std::vector<int> tabs;
  ASSERT_TRUE(poll([&] {
    shot = screenshot();
    tabs = shot.isNull() ? std::vector<int>{}
                         : colouredRuns(shot, QRect(rightPane.left(), main.top() + 50, rightPane.width(), 40));
    return tabs.size() >= 6;
  })) << "no shelf tabs on the screen";
  int tabY = main.top() + 50;
  for (int y = tabY; y < tabY + 40; ++y)
    if (saturated(shot.pixel(tabs[3], y))) {
      tabY = y + 4;
      break;
    }
  click({tabs[3], tabY});

  // Both thumbnails: the red picture of "Used" and the blue one of "Unused".
  const QRect shelf(rightPane.left(), tabY + 15, rightPane.width(), rightPane.bottom() - tabY - 15);
  std::optional<QRect> used, unused;
  ASSERT_TRUE(poll([&] {
    shot = screenshot();
    used = areaOf(shot, shelf, qRgb(255, 0, 0));
    unused = areaOf(shot, shelf, qRgb(0, 0, 255));
    return used && unused;
  })) << "the Shaders page does not show both shaders";
  EXPECT_EQ(used->size(), QSize(64, 64));
  EXPECT_EQ(unused->size(), QSize(64, 64));

  // Empty space of the shelf: a click clears the selection, a right click
  // opens the menu, whose enabled items are then "Paste", "Delete unused
  // shaders" and "New gradient".
  const QPoint empty(shelf.right() - 20, shelf.bottom() - 20);
  click(empty);
  ASSERT_TRUE(zntest::chooseFromMenu(empty, 2, false)) << "no menu at the right click";
  ASSERT_TRUE(zntest::focusWindow("^Remove unused shaders$"));
  xdotool({"key", "Return"});
  ASSERT_TRUE(poll([&] { return !areaOf(screenshot(), shelf, qRgb(0, 0, 255)); })) << "the unused shader still shows";

  ASSERT_TRUE(zntest::focusWindow("3.0 - shaders"));
  xdotool({"key", "--clearmodifiers", "ctrl+s"});
  ASSERT_TRUE(poll([&] { return zntest::readFile(file).find("\"Unused\"") == std::string::npos; }))
      << "the saved scene still holds the unused shader";
  const std::string saved = zntest::readFile(file);
  EXPECT_NE(saved.find("Name { \"Used\" }"), std::string::npos) << saved;
  EXPECT_NE(saved.find("RedPicture"), std::string::npos);

  const zntest::ProgramResult done = program.close();
  EXPECT_TRUE(done.exited) << done.out;
}
