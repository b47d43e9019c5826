// Pictures whose folders or names hold '#', and the form that names one image
// of a file after a '#', through every step that reads a picture's path: the
// surface manager with the image plug-in, the "Load image" preview, the
// import, a reload of the shader, and a scene saved and opened again.

#include "CImagePreview.h"
#include "SceneFileTests.h"

#include "kit/LogCapture.h"
#include "kit/ModalAnswer.h"
#include "kit/PluginKit.h"
#include "kit/SceneText.h"
#include "kit/TempDir.h"

#include "CEBSurface.h"
#include "CEBSurfaceMgr.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnImage.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnShader.h"

#include <QBuffer>
#include <QColor>
#include <QEventLoop>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <iterator>
#include <string>

// Named: the test programs compile their sources together.
namespace picturepath {

constexpr uint32_t kImageChannel = 1805;

QByteArray PngBytes(const QColor &colour, int side) {
  QImage picture(side, side, QImage::Format_ARGB32);
  picture.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

// An icon file of two images, each held as PNG: image 0 grey, image 1 of the
// colour.
std::string TwoImageIcon(const QColor &colour) {
  const QByteArray images[] = {PngBytes(Qt::gray, 2), PngBytes(colour, 3)};
  QByteArray out;
  const auto le16 = [&out](uint32_t v) { out.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF)); };
  const auto le32 = [&le16](uint32_t v) { le16(v & 0xFFFF), le16(v >> 16); };
  le16(0), le16(1), le16(2); // reserved, icon, two images
  uint32_t offset = 6 + 16 * 2;
  int side = 2;
  for (const QByteArray &image : images) {
    out.append(char(side)).append(char(side)).append(char(0)).append(char(0));
    le16(1), le16(32), le32(uint32_t(image.size())), le32(offset);
    offset += uint32_t(image.size());
    ++side;
  }
  for (const QByteArray &image : images)
    out += image;
  return out.toStdString();
}

// The colour of a surface's first pixel (8-bit RGB or RGBA, red first).
QRgb FirstPixel(CEBSurface *surface) {
  const unsigned char *pixels = surface ? surface->Lock(false) : nullptr;
  const QRgb colour = pixels ? qRgb(pixels[0], pixels[1], pixels[2]) : 0;
  if (surface)
    surface->Unlock(false);
  return colour;
}

ZnImage *ImageOf(ZnShader *shader) {
  ZnInterpolator *channel = shader->GetRecord().Find(kImageChannel);
  ZnKeyframe *key = channel ? channel->Get(0.0f) : nullptr;
  return key ? *static_cast<ZnImage **>(key->GetData()) : nullptr;
}

// The texture shader that shows the image named after the path.
ZnShader *ShaderShowing(const std::string &path) {
  for (ZnShader *shader : *ZnShader::GetArray()) {
    ZnImage *image = shader ? ImageOf(shader) : nullptr;
    if (image && image->GetName().GetView() == path)
      return shader;
  }
  return nullptr;
}

class PicturePath : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static const bool loaded = zntest::loadPlugin("Lumen_Basics") && zntest::loadPlugin("Lumen_Images");
    ASSERT_TRUE(loaded);
  }
  void SetUp() override {
    ZnContext::GetHistory()->ClearDirty();
    files().CloseScene();
    ASSERT_TRUE(files().NewScene());
  }
  void TearDown() override {
    ZnContext::GetHistory()->ClearDirty();
    files().CloseScene();
    ForgetPictures();
  }
  // The surface manager keeps what it loaded to the end of the program: the
  // test's pictures go, so that the next load reads the file again.
  void ForgetPictures() {
    for (CEBStaticSurfaceData &record : *ZnContext::GetSurfaceMgr()->GetStaticSurfaceArray())
      if (record.m_Surface && std::string(record.m_Name.GetView()).starts_with(dir.dir()))
        record.m_Surface->Release();
  }

  zntest::TempDir dir;
  zntest::LogCapture log;
};

struct Row {
  const char *what;
  const char *path; // in the test's folder
  const char *file; // the file written; null: none
  bool icon;        // the file is a two-image icon, the path names image 1
};

const Row kRows[] = {
    {"a folder with '#'", "Episode #2/shot.png", "Episode #2/shot.png", false},
    {"a name with '#'", "shot#1.png", "shot#1.png", false},
    {"a '#' inside the name", "a#b.png", "a#b.png", false},
    {"a name ending in '#1.png' beside a picture of its first part", "frame.png#1.png", "frame.png#1.png", false},
    {"an image number", "anim.ico#1", "anim.ico", true},
    {"an image number in a folder with '#'", "Episode #2/anim.ico#1", "Episode #2/anim.ico", true},
    {"a path naming no file", "gone#1.png", nullptr, false},
};

TEST_F(PicturePath, EveryStepReadsThePictureThePathNames) {
  // The picture of the part before "#1.png", which the path does not name.
  dir.write("frame.png", PngBytes(Qt::black, 2).toStdString());
  // Each row's picture, and the one its file holds after a change.
  const auto colour = [](size_t row, bool changed) {
    return QColor::fromHsv(int(row) * 40 + (changed ? 20 : 0), 255, 200).rgb();
  };
  const auto write = [&](size_t row, bool changed) {
    const QColor c(colour(row, changed));
    dir.write(kRows[row].file, kRows[row].icon ? TwoImageIcon(c) : PngBytes(c, 2).toStdString());
  };
  for (size_t r = 0; r < std::size(kRows); ++r)
    if (kRows[r].file)
      write(r, false);

  CImagePreview preview;
  for (size_t r = 0; r < std::size(kRows); ++r) {
    const Row &row = kRows[r];
    const std::string path = dir.dir() + row.path;
    SCOPED_TRACE(std::string(row.what) + ": " + path);
    const CEBString name(path.c_str());
    log.clear();

    CEBPtrArray<CEBSurface> surfaces;
    const bool loaded = ZnContext::GetSurfaceMgr()->LoadStatic(name, &surfaces, CEBSurfaceMgr::Uncached);
    if (!row.file) {
      EXPECT_FALSE(loaded);
      EXPECT_TRUE(log.hasMessage("[" + path + "] does not exist", EB_LOG_WARNING)) << log.all();
      preview.previewUrl(QString::fromStdString(path));
      EXPECT_FALSE(preview.IsLoaded());
      EXPECT_FALSE(files().ImportImage(name, true));
      EXPECT_TRUE(log.contains("Could not load [" + path + "]")) << log.all();
      continue;
    }
    ASSERT_TRUE(loaded) << log.all();
    EXPECT_EQ(FirstPixel(surfaces.GetFirst()), colour(r, false));
    surfaces.ReleaseAll();

    // The dialog offers files, never an image number.
    if (!row.icon) {
      preview.previewUrl(QString::fromStdString(path));
      ASSERT_TRUE(preview.IsLoaded()) << log.all();
      EXPECT_EQ(preview.grab(QRect(0, 0, 1, 1)).toImage().pixel(0, 0), colour(r, false));
    }

    ASSERT_TRUE(files().ImportImage(name, true)) << log.all();
    ZnShader *shader = ShaderShowing(path);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(FirstPixel(ImageOf(shader)->GetSurface()), colour(r, false));

    write(r, true);
    shader->Refresh();
    EXPECT_EQ(FirstPixel(ImageOf(shader)->GetSurface()), colour(r, true)) << log.all();
  }

  // Saved beside the pictures, so that the file holds their paths relative
  // to it; opened again with nothing of them in memory.
  const std::string scene = dir.dir() + "scene.zn2";
  ASSERT_TRUE(files().SaveSceneFile(CEBString(scene.c_str()))) << log.all();
  files().CloseScene();
  ForgetPictures();
  log.clear();
  ASSERT_TRUE(files().OpenSceneFile(CEBString(scene.c_str()))) << log.all();
  for (size_t r = 0; r < std::size(kRows); ++r) {
    if (!kRows[r].file)
      continue;
    const std::string path = dir.dir() + kRows[r].path;
    SCOPED_TRACE(std::string(kRows[r].what) + ": " + path);
    ZnShader *shader = ShaderShowing(path);
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(FirstPixel(ImageOf(shader)->GetSurface()), colour(r, true)) << log.all();
  }
}

// On opening, the box that names a scene's missing files names a picture
// whose file is gone, and not one whose file is there without the image its
// number asks for.
TEST_F(PicturePath, OnlyAPictureWhoseFileIsGoneIsToldMissing) {
  dir.write("Episode #2/anim.ico", TwoImageIcon(Qt::red));
  const std::string gone = dir.dir() + "Episode #2/gone.png";
  const std::string noSuchImage = dir.dir() + "Episode #2/anim.ico#7";
  const std::string scene = dir.write("media.zn2", R"(Zinkraft {
  Type { "Scene" }
  Version { "3.0" }
  Image_Array {
)" + zntest::fileMediaText("ZnxStaticFileImage", "Gone", gone) +
                                                     zntest::fileMediaText("ZnxStaticFileImage", "Seventh",
                                                                           noSuchImage) +
                                                     R"(  }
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
  }
  Node_Root_Array { 1, "Scene" }
  Node_Transformation_Tree {
  }
}
)")
                                .string();

  // The box is shown once the program's event loop runs free.
  QEventLoop loop;
  QString told;
  zntest::ModalAnswer answer;
  answer.then([&](QWidget *modal) {
    auto *box = qobject_cast<QMessageBox *>(modal);
    ASSERT_NE(box, nullptr);
    told = box->text();
    box->button(QMessageBox::Ok)->click();
    loop.quit();
  });
  ASSERT_TRUE(files().OpenSceneFile(CEBString(scene.c_str()))) << log.all();
  // Only a guard against a box that never comes.
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  ASSERT_EQ(answer.pending(), 0) << "no box";
  EXPECT_TRUE(told.contains(QString::fromStdString("[" + gone + "]: No such file or directory"))) << told.toStdString();
  EXPECT_FALSE(told.contains(QString::fromStdString(noSuchImage))) << told.toStdString();
}

} // namespace picturepath
