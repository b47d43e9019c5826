// The SWF render module on real scenes: what each frame's display list
// holds, the characters of cells, sketches and texts with their matrices
// and colours against the projection, and the film as the independent
// reader and libjpeg/zlib read it back.

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "ClassIds.h"
#include "CEBMessageBox.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CEBString.h"
#include "CEBSurface.h"
#include "RenderKit.h"
#include "SwfTestKit.h"
#include "TypedCharacters.h"
#include "XmlLint.h"
#include "ZnContext.h"
#include "ZnKernel.h"
#include "ZnRenderContext.h"
#include "ZnRenderContextEntry.h"
#include "ZnSceneLoader.h"
#include "kit/DriverLimits.h"
#include "kit/KernelKit.h"
#include "kit/LogCapture.h"
#include "kit/NodeKit.h"
#include "kit/NodeText.h"
#include "kit/TempDir.h"
#include "pxwFont.h"
#include "pxwFontCodes.h"
#include "pxwOffscreenLayer.h"

namespace {

using zntest::Held;

using z3test::kCellId;
using z3test::kColorNodeId;
using z3test::kSceneId;
using z3test::kSwfModule;
using z3test::kTextId;
using z3test::kTextureId;
constexpr uint32_t kSketchId = 0x5000;
// The kit camera shows 200 units across: one unit a pixel.
constexpr int kSize = 200;

void SetValue(ZnUnknown &object, uint32_t logicalId, const void *value) {
  ASSERT_TRUE(zntest::setChannelValue(object, logicalId, value)) << logicalId;
}

// A tag of the film: its code and body.
struct Tag {
  int code;
  std::vector<uint8_t> body;
};

// The film's tags after its header, read by hand.
std::vector<Tag> Tags(const std::vector<uint8_t> &film) {
  std::vector<Tag> tags;
  if (film.size() < 9)
    return tags;
  const int bits = film[8] >> 3;
  size_t at = 8 + (5 + 4 * bits + 7) / 8 + 4;
  while (at + 2 <= film.size()) {
    const int head = film[at] | film[at + 1] << 8;
    at += 2;
    size_t length = head & 0x3F;
    if (length == 0x3F) {
      if (at + 4 > film.size())
        break;
      uint32_t longLength;
      std::memcpy(&longLength, film.data() + at, 4);
      length = longLength;
      at += 4;
    }
    // A tag that runs past the end is cut off: the test sees it short.
    length = std::min(length, film.size() - at);
    tags.push_back({head >> 6, std::vector<uint8_t>(film.begin() + long(at), film.begin() + long(at + length))});
    at += length;
  }
  return tags;
}

// One word per display-list tag, the frames apart: "P3:7" places character
// 7 at depth 3, "M3mc" moves depth 3 with a matrix and a colour transform,
// "R3" removes depth 3, "|" ends a frame; definitions are left out.
std::string DisplayList(const QJsonObject &film) {
  std::string text;
  for (const QJsonValue &value : film["tags"].toArray()) {
    const QJsonObject tag = value.toObject();
    const int type = tag["type"].toInt();
    std::string word;
    if (type == 58)
      word = "|";
    else if (type == 54)
      word = "R" + std::to_string(tag["depth"].toInt());
    else if (type == 49 && tag["isUpdate"].toBool())
      word = "M" + std::to_string(tag["depth"].toInt()) + (tag.contains("matrix") ? "m" : "") +
             (tag.contains("colorTransform") ? "c" : "");
    else if (type == 49)
      word = "P" + std::to_string(tag["depth"].toInt()) + ":" + std::to_string(tag["characterId"].toInt());
    if (!word.empty())
      text += (text.empty() || text.back() == '|' || word == "|" ? "" : " ") + word;
  }
  return text;
}

// The tags of one type, in film order.
std::vector<QJsonObject> OfType(const QJsonObject &film, int type) {
  std::vector<QJsonObject> found;
  for (const QJsonValue &value : film["tags"].toArray())
    if (value.toObject()["type"].toInt() == type)
      found.push_back(value.toObject());
  return found;
}
constexpr int kDefineBitmap = 5, kDefineShape = 22, kDefineFont = 16, kDefineFontInfo = 14, kDefineText = 25, kPlace = 49;

// A camera over [-half, half]: 100 / half pixels a unit on the module's square.
class ZoomCamera final : public zntest::TestCamera {
public:
  explicit ZoomCamera(double half) : m_Half(half) {}
  void ApplyProjection(double, double, double, double, unsigned long) override {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-m_Half, m_Half, -m_Half, m_Half, -100, 100);
    glMatrixMode(GL_MODELVIEW);
  }

private:
  double m_Half;
};

class SwfFilm : public ::testing::Test {
public:
  void SetUp() override {
    m_Scene.reset(zntest::newKitObject<ZnSceneNode>(kSceneId, "Scene"));
    ASSERT_NE(m_Scene, nullptr);
    m_pCamera = Child<zntest::TestCamera>(zntest::TestCameraId, "Camera", m_Scene.get());
    ZnContext::SetSceneNode(m_Scene.get());
    CEBRegistry::Setstr("RenderDirectory", 0, CEBString(m_Dir.dir().c_str()));
    CEBRegistry::Setstr("RenderPrefix", 0, "Film");
    CEBRegistry::Setf32("RenderFPS", 0, 25.0f);
  }
  void TearDown() override {
    m_Module.reset();
    ZnContext::SetSceneNode(nullptr);
    for (const char *key : {"RenderDirectory", "RenderPrefix", "RenderFPS"})
      CEBRegistry::Clear(key, 0);
  }

  template <class T> T *Child(uint32_t classId, const char *name, ZnNode *parent) {
    auto *object = zntest::newKitObject<T>(classId, name);
    if (auto *node = dynamic_cast<ZnNode *>(object); node && parent) {
      node->SetParentT(parent);
      node->Release();
    }
    return object;
  }

  // A cell of the shader at (x, y), side units across.
  ZnNode *Cell(ZnShader *shader, double side, double x = 0, double y = 0, ZnNode *parent = nullptr) {
    ZnNode *cell = Child<ZnNode>(kCellId, "Cell", parent ? parent : m_Scene.get());
    SetValue(*cell, 1798, &shader);
    Place(*cell, side, x, y);
    return cell;
  }
  static void Place(ZnNode &node, double side, double x, double y) {
    const double scale[3] = {side, side, 1}, translation[3] = {x, y, 0};
    SetValue(node, 1794, scale);
    SetValue(node, 1792, translation);
  }

  // A texture shader of a picture of w x h pixels, its pixel (x, y) from
  // the bottom (r, g, b, a) = (x, y, 100, 255 - x), or all of the solid colour.
  ZnShader *Picture(int w, int h, std::optional<std::array<uint8_t, 4>> solid = std::nullopt) {
    auto *surface = new CEBSurface;
    unsigned char *pixels = surface->Create(CEBFormat::RGBA(), w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        unsigned char *p = pixels + y * surface->GetPitch() + x * 4;
        const std::array<uint8_t, 4> pattern{uint8_t(x * 4), uint8_t(y * 4), 100, uint8_t(255 - x * 4)};
        std::copy_n(solid.value_or(pattern).data(), 4, p);
      }
    m_Surfaces.emplace_back(surface);
    auto *image = zntest::newKitObject<ZnImage>(zntest::TestImageId, "Image");
    image->SetSurface(surface);
    m_Held.emplace_back(image);
    auto *shader = zntest::newKitObject<ZnShader>(kTextureId, "Shader");
    SetValue(*shader, 1805, &image);
    m_Held.emplace_back(shader);
    return shader;
  }

  // A sketch of cubic segments (four points each) and curves (first and
  // last segment, flags), read as a scene file gives it; its points are
  // then set in its control-point channel.
  ZnNode *Sketch(const std::vector<std::array<std::array<double, 2>, 4>> &segments,
                 const std::vector<std::array<int, 3>> &curves, float edgeWidth, ZnNode *parent) {
    Held<CEBFactoryObject> blank(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kSketchId, nullptr, 0)));
    if (!blank)
      return nullptr;
    std::string text = zntest::Written(*blank);
    text = text.substr(0, text.find("Control point count"));
    text += "Control point count { " + std::to_string(segments.size() * 8) + " } Bezier count { " +
            std::to_string(segments.size()) + " } ";
    for (size_t s = 0; s < segments.size(); ++s)
      text += "Bezier { " + std::to_string(8 * s) + ", " + std::to_string(8 * s + 2) + ", " +
              std::to_string(8 * s + 4) + ", " + std::to_string(8 * s + 6) + ", 0, 0 } ";
    text += "Curve count { " + std::to_string(curves.size()) + " } ";
    for (const auto &c : curves)
      text += "Curve { " + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + " } ";
    auto *sketch = zntest::ReadInstance<ZnNode>(kSketchId, text);
    EXPECT_NE(sketch, nullptr) << text;
    if (!sketch)
      return nullptr;
    sketch->SetName("Sketch");
    auto *points = static_cast<CEBPtrArray<double> *>(sketch->GetRecord().Find(0x5000)->MakeOutputData());
    for (size_t s = 0; s < segments.size(); ++s)
      for (size_t k = 0; k < 4; ++k) {
        *points->GetAt(int32_t(8 * s + 2 * k)) = segments[s][k][0];
        *points->GetAt(int32_t(8 * s + 2 * k + 1)) = segments[s][k][1];
      }
    SetValue(*sketch, 0x5002, &edgeWidth);
    sketch->SetParentT(parent ? parent : m_Scene.get());
    sketch->Release();
    return sketch;
  }

  ZnNode *Text(const char *string, uint8_t horizontal = 0, ZnNode *parent = nullptr) {
    auto *text = Child<ZnNode>(kTextId, "Text", parent ? parent : m_Scene.get());
    const CEBString value(string);
    SetValue(*text, 1811, &value);
    SetValue(*text, 2052, &horizontal);
    return text;
  }

  ZnRenderContext *Start(int width = kSize, int height = kSize) {
    m_Module.reset(dynamic_cast<ZnRenderContext *>(
        static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kSwfModule, nullptr, 0))));
    if (m_Module && !m_Module->Create(ZnRenderFormat(uint32_t(width), uint32_t(height))))
      m_Module.reset();
    return m_Module.get();
  }
  void Frames(std::initializer_list<float> times, const std::function<void(float)> &before = {},
              ZnCameraNode *camera = nullptr) {
    for (float t : times) {
      if (before)
        before(t);
      m_Module->Render(m_Scene.get(), camera ? camera : m_pCamera, t);
    }
  }
  std::filesystem::path Path() const { return m_Dir.path() / "Film.swf"; }
  // Writes the film and reads it back; an unavailable reader skips.
  QJsonObject Finish() {
    m_Module->Destroy();
    EXPECT_TRUE(std::filesystem::exists(Path()));
    return swftest::ReadWithPeer(Path());
  }

  // Window position of a point under the node's model-view in the module's
  // projection (the kit camera over a kSize square).
  static std::array<double, 2> Window(ZnNode *node, double x, double y) {
    static const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // As OpenGL holds it: in floats.
    const double unit = double(2.0f / 200.0f);
    const double projection[16] = {unit, 0, 0, 0, 0, unit, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    const GLint viewport[4] = {0, 0, kSize, kSize};
    double wx, wy, wz;
    gluProject(x, y, 0, node ? *node->GetLocalMatrix() : kIdentity, projection, viewport, &wx, &wy, &wz);
    return {wx, wy};
  }

  Held<ZnSceneNode> m_Scene;
  zntest::TestCamera *m_pCamera = nullptr;
  zntest::TempDir m_Dir;
  std::vector<std::unique_ptr<CEBSurface>> m_Surfaces;
  std::vector<Held<CEBFactoryObject>> m_Held;
  Held<ZnRenderContext> m_Module;
};

#define SKIP_WITHOUT_READER(film)                                                                                 \
  if ((film).contains("unavailable"))                                                                             \
  GTEST_SKIP() << "The SWF reader could not be installed: " << (film)["unavailable"].toString().toStdString()

// --- the module ----------------------------------------------------------------

// Offered for every size the display can draw, with a format of no
// components; no surface.
TEST_F(SwfFilm, TheEntryTakesSizesTheViewportTakesAndTheModuleHasNoSurface) {
  auto *entry = dynamic_cast<ZnRenderContextEntry *>(CEBRepository::GetEntry(kSwfModule));
  ASSERT_NE(entry, nullptr);
  const ZnRenderFormat largest = entry->GetLargestFormat();
  EXPECT_TRUE(zntest::isLargestFrame(largest.m_Width, largest.m_Height, pxw::OffscreenLayer::kMaxPixels));
  const uint32_t maxWidth = largest.m_Width, maxHeight = largest.m_Height;
  struct Case {
    uint32_t width, height;
    bool supported;
  };
  const Case cases[] = {{640, 480, true},   {1, 1, true},          {maxWidth, maxHeight, true},
                        {0, 480, false},    {640, 0, false},       {maxWidth + 1, 16, false},
                        {16, maxHeight + 1, false}};
  for (const Case &c : cases)
    EXPECT_EQ(entry->Supports(ZnRenderFormat(c.width, c.height)), c.supported) << c.width << " x " << c.height;
  const CEBFormat format = entry->GetFormat();
  for (unsigned char slot = 0; slot < CEBFormat::SlotCount; ++slot)
    EXPECT_EQ(format.GetComponent(slot), CEBFormat::None);
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(m_Module->GetSurface(), nullptr);
}

// A module whose Create failed renders nothing and writes nothing.
TEST_F(SwfFilm, AFailedCreateLeavesRenderAndDestroyDoingNothing) {
  Cell(Picture(8, 8), 10);
  m_Module.reset(dynamic_cast<ZnRenderContext *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kSwfModule, nullptr, 0))));
  ASSERT_NE(m_Module, nullptr);
  zntest::LogCapture log;
  EXPECT_FALSE(m_Module->Create(ZnRenderFormat(0, 0)));
  EXPECT_TRUE(log.contains("[ZnxSWFRenderContext]")) << log.all();
  Frames({0, 40});
  m_Module->Destroy();
  EXPECT_FALSE(std::filesystem::exists(Path()));
}

// --- films without characters ---------------------------------------------

TEST_F(SwfFilm, WithoutCharactersTheFilmIsTheBackgroundAndEmptyFramesAndNoFrameWritesNothing) {
  const uint8_t background[3] = {10, 20, 30};
  SetValue(*m_Scene, 1796, background);
  ASSERT_NE(Start(), nullptr);
  m_Module->Destroy();
  EXPECT_FALSE(std::filesystem::exists(Path())) << "no frame, no file";

  // A cell without an image exports nothing either.
  for (const bool cell : {false, true}) {
    SCOPED_TRACE(cell ? "a cell without image" : "only a camera");
    if (cell)
      Cell(nullptr, 50);
    ASSERT_NE(Start(), nullptr);
    Frames({0, 40});
    m_Module->Destroy();
    // Version 4, 32 bytes, a stage of 4000 x 4000 twips in 15-bit fields,
    // 25 frames a second, two frames: the background, two frames, the end.
    EXPECT_EQ(swftest::Hex(swftest::ReadBytes(Path())),
              "46 57 53 04 20 00 00 00 78 00 01 F4 00 00 07 D0 00 00 19 02 00 "
              "43 02 0A 14 1E 40 00 40 00 00 00");
    std::filesystem::remove(Path());
  }
}

// --- cells -----------------------------------------------------------------

TEST_F(SwfFilm, CellsShareTheirImagesBitmapAndMoveOnlyWhenTheyChange) {
  ZnShader *shared = Picture(32, 16);
  ZnNode *a = Cell(shared, 64, -40, 20);
  ZnNode *b = Cell(shared, 32, 30, -30);
  ASSERT_NE(Start(), nullptr);
  Frames({0, 40, 80, 120}, [&](float t) {
    if (t == 80) {
      Place(*b, 32, 35, -30);
    } else if (t == 120) {
      ZnNode *tint = Child<ZnNode>(kColorNodeId, "Tint", m_Scene.get());
      const uint8_t orange[3] = {255, 128, 0};
      SetValue(*tint, 1796, orange);
      a->SetParentT(tint);
    }
  });
  const QJsonObject film = Finish();
  SKIP_WITHOUT_READER(film);
  EXPECT_EQ(OfType(film, kDefineBitmap).size(), 1u);
  ASSERT_EQ(OfType(film, kDefineShape).size(), 1u);
  // Both placed once; an unmoved cell gets no tag; a move only its matrix,
  // a new colour only its colour transform.
  EXPECT_EQ(DisplayList(film), "P1:2 M1mc P2:2 M2mc||M2m|M1c|");

  // 32 x 16 pixels are a quarter by an eighth of a unit: 2.5 x 1.25 pixels here.
  const QJsonObject shape = OfType(film, kDefineShape)[0];
  const auto low = Window(nullptr, -32 / 256.0, 16 / 256.0), high = Window(nullptr, 32 / 256.0, -16 / 256.0);
  const double w = high[0] - low[0], h = low[1] - high[1];
  EXPECT_EQ(swftest::Json(shape["bounds"]), "{\"xMax\":" + std::to_string(int(10 * w)) + ",\"xMin\":" +
                                                std::to_string(-int(10 * w)) + ",\"yMax\":" +
                                                std::to_string(int(10 * h)) + ",\"yMin\":" +
                                                std::to_string(-int(10 * h)) + "}");
  const QJsonObject fill = shape["shape"].toObject()["initialStyles"].toObject()["fill"].toArray().at(0).toObject();
  EXPECT_EQ(fill["bitmapId"].toInt(), 1);
  EXPECT_FALSE(fill["repeating"].toBool());
  EXPECT_EQ(fill["matrix"].toObject()["scaleX"].toObject()["epsilons"].toInt(), int(w / 32 * 20 * 65536));

  // The placements' matrices and colours against the projection.
  const std::vector<QJsonObject> places = OfType(film, kPlace);
  ASSERT_GE(places.size(), 2u) << DisplayList(film);
  const QJsonObject first = places[1];
  const auto origin = Window(a, 0, 0);
  const double *m = *a->GetLocalMatrix();
  EXPECT_EQ(first["matrix"].toObject()["translateX"].toInt(), int(origin[0] * 20));
  EXPECT_EQ(first["matrix"].toObject()["translateY"].toInt(), int((kSize - origin[1]) * 20));
  EXPECT_EQ(first["matrix"].toObject()["scaleX"].toObject()["epsilons"].toInt(), int(m[0] * 65536));
  EXPECT_EQ(first["colorTransform"].toObject()["redMult"].toObject()["epsilons"].toInt(), 255);
  const QJsonObject tinted = places.back();
  EXPECT_EQ(swftest::Json(tinted["colorTransform"]),
            R"({"alphaAdd":0,"alphaMult":{"epsilons":255},"blueAdd":0,"blueMult":{"epsilons":0},)"
            R"("greenAdd":0,"greenMult":{"epsilons":128},"redAdd":0,"redMult":{"epsilons":255}})");
}

// The bitmap's JPEG is the picture upright and its alpha plane inflates to
// the picture's alpha.
TEST_F(SwfFilm, TheBitmapHoldsThePictureUprightWithItsAlpha) {
  Cell(Picture(32, 16), 64);
  ASSERT_NE(Start(), nullptr);
  Frames({0});
  m_Module->Destroy();
  const std::vector<Tag> tags = Tags(swftest::ReadBytes(Path()));
  ASSERT_GE(tags.size(), 2u);
  const Tag &bits = tags[1];
  ASSERT_EQ(bits.code, 35);
  ASSERT_GE(bits.body.size(), 10u);
  uint32_t jpegLength;
  std::memcpy(&jpegLength, bits.body.data() + 2, 4);
  ASSERT_GE(jpegLength, 4u);
  ASSERT_LE(6 + size_t(jpegLength), bits.body.size()) << "the JPEG runs past its tag";
  // The JPEG comes after the empty image (FF D9 FF D8) that SWF players expect first.
  ASSERT_EQ(swftest::Hex({bits.body.data() + 6, 4}), "FF D9 FF D8");
  QImage jpeg = QImage::fromData(bits.body.data() + 10, int(jpegLength) - 4).convertToFormat(QImage::Format_RGB888);
  ASSERT_EQ(jpeg.size(), QSize(32, 16));
  // Row 0 of the JPEG is the picture's top row, y = 15 from the bottom.
  for (const auto [x, y] : {std::pair{0, 0}, {31, 0}, {5, 15}, {20, 9}}) {
    const uint8_t *p = jpeg.constScanLine(y) + x * 3;
    EXPECT_NEAR(p[0], x * 4, 12) << x << "," << y;
    EXPECT_NEAR(p[1], (15 - y) * 4, 12) << x << "," << y;
    EXPECT_NEAR(p[2], 100, 12) << x << "," << y;
  }
  std::vector<uint8_t> alpha(32 * 16);
  uLongf size = alpha.size();
  const size_t offset = 6 + jpegLength;
  ASSERT_EQ(uncompress(alpha.data(), &size, bits.body.data() + offset, bits.body.size() - offset), Z_OK);
  ASSERT_EQ(size, alpha.size());
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(alpha[size_t(y * 32 + x)], 255 - x * 4) << x << "," << y;
}

// --- the display list -------------------------------------------------------

TEST_F(SwfFilm, NodesThatChangeOrderOrComeAndGoLeaveTheirDepthsInThatFrame) {
  ZnShader *one = Picture(16, 16), *two = Picture(8, 8);
  ZnNode *a = Cell(one, 40, -50);
  ZnNode *b = Cell(two, 40, 50);
  ZnNode *late = nullptr;
  ASSERT_NE(Start(), nullptr);
  auto *sorting = m_Scene->GetRecord().Find(2050);
  ASSERT_NE(sorting, nullptr);
  const bool hidden = false, shown = true;
  CEBPtrArray<CEBNameable<CEBFactoryObject>> order;
  order.AddLast(b);
  order.AddLast(a);
  Frames({0, 40, 80, 120, 160}, [&](float t) {
    if (t == 40) {
      // b drawn first: both change depth.
      sorting->AddC(static_cast<void *>(&order), 40.0f);
    } else if (t == 80) {
      SetValue(*b, 1814, &hidden);
      late = Cell(one, 20, 0, 60);
    } else if (t == 120) {
      SetValue(*b, 1814, &shown);
    }
  });
  (void)late;
  const QJsonObject film = Finish();
  SKIP_WITHOUT_READER(film);
  // Bitmaps 1 and 3, their shapes 2 and 4. The swapped order removes and
  // places both in one frame; the hidden cell leaves its depth, the late one
  // (appended to the order) comes in with the first image's shape, and the
  // returning one is placed again under its own shape.
  EXPECT_EQ(DisplayList(film), "P1:2 M1mc P2:4 M2mc|R2 R1 P1:4 M1mc P2:2 M2mc|R1 R2 P1:2 M1mc P2:2 M2mc|"
                               "R1 R2 P1:4 M1mc P2:2 M2mc P3:2 M3mc||");
}

// --- sketches --------------------------------------------------------------

// One shape per curve with its fill and lines; every curve is moved every
// frame, moved or not.
TEST_F(SwfFilm, SketchesAreOneShapePerCurveMovedEveryFrame) {
  struct Case {
    float edgeWidth;
  };
  // Edge width 0.01 is a fiftieth of a pixel here: no edge line.
  const Case cases[] = {{0.01f}, {2.0f}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.edgeWidth);
    ZnNode *tint = Child<ZnNode>(kColorNodeId, "Tint", m_Scene.get());
    const uint8_t orange[3] = {255, 128, 0};
    SetValue(*tint, 1796, orange);
    // A filled open curve, closed by a line in its fill colour; an unfilled
    // closed one whose first handle sits on its start.
    ZnNode *sketch = Sketch({{{{0, 0}, {3, 0}, {6, 3}, {9, 0}}}, {{{0, 0}, {0, 0}, {0, 4}, {4, 4}}}},
                            {{0, 0, 1}, {1, 1, 2}}, c.edgeWidth, tint);
    ASSERT_NE(sketch, nullptr);
    ASSERT_NE(Start(), nullptr);
    Frames({0, 40});
    const QJsonObject film = Finish();
    SKIP_WITHOUT_READER(film);
    EXPECT_EQ(DisplayList(film), "P1:1 P2:2 M1mc M2mc|M1mc M2mc|");
    const std::vector<QJsonObject> shapes = OfType(film, kDefineShape);
    ASSERT_EQ(shapes.size(), 2u);
    const QJsonObject styles = shapes[0]["shape"].toObject()["initialStyles"].toObject();
    EXPECT_EQ(swftest::Json(styles["fill"].toArray().at(0).toObject()["color"]), R"({"a":255,"b":0,"g":128,"r":255})");
    std::string lines;
    for (const QJsonValue &line : styles["line"].toArray())
      lines += (lines.empty() ? "" : " ") + std::to_string(line.toObject()["width"].toInt()) + "/" +
               std::to_string(line.toObject()["fill"].toObject()["color"].toObject()["r"].toInt());
    // The edge line: the edge width to either side, through the projection,
    // in twips; the rim a pixel wide.
    const auto a = Window(nullptr, 0, 0), b = Window(nullptr, 2 * c.edgeWidth, 0);
    const int lw = int(std::hypot(b[0] - a[0], b[1] - a[1]) * 20);
    EXPECT_EQ(lines, lw ? std::to_string(lw) + "/0 20/255" : std::string("20/255"));
    // The curve in twips of the projection from the node's origin, its
    // points to the twip (9 units are 180 twips), then the rim back to the
    // start; the bounds are those of its points and lines.
    const QJsonArray open = shapes[0]["shape"].toObject()["records"].toArray();
    ASSERT_EQ(open.size(), 7);
    EXPECT_EQ(swftest::Json(open[0]), R"({"leftFill":1,)" + std::string(lw ? R"("lineStyle":1,)" : "") +
                                          R"("moveTo":{"x":0,"y":0},"type":1})");
    EXPECT_EQ(swftest::Json(open[5]), R"({"lineStyle":)" + std::to_string(lw ? 2 : 1) + R"(,"type":1})");
    int x = 0, y = 0, top = 0;
    for (int r = 1; r < 5; ++r) {
      const QJsonObject edge = open[r].toObject();
      ASSERT_TRUE(edge.contains("controlDelta")) << r;
      top = std::min(top, y + edge["controlDelta"].toObject()["y"].toInt());
      x += edge["delta"].toObject()["x"].toInt(), y += edge["delta"].toObject()["y"].toInt();
      top = std::min(top, y);
    }
    EXPECT_NEAR(x, 180, 1);
    EXPECT_EQ(y, 0);
    EXPECT_LT(top, -20) << "the curve rises above its ends: up is y down";
    EXPECT_EQ(swftest::Json(open[6]), R"({"delta":{"x":)" + std::to_string(-x) + R"(,"y":0},"type":0})");
    const int margin = std::max(lw, 20) / 2 + 2;
    EXPECT_EQ(swftest::Json(shapes[0]["bounds"]), "{\"xMax\":" + std::to_string(x + margin) + ",\"xMin\":" +
                                                      std::to_string(-margin) + ",\"yMax\":" + std::to_string(margin) +
                                                      ",\"yMin\":" + std::to_string(top - margin) + "}");
    // The handle on the start is moved one twip right; the closed curve ends
    // with a line back to its start.
    const QJsonArray closed = shapes[1]["shape"].toObject()["records"].toArray();
    ASSERT_GE(closed.size(), 2);
    EXPECT_EQ(closed[1].toObject()["controlDelta"].toObject()["x"].toInt(), 1);
    int cx = 0, cy = 0;
    for (int r = 1; r + 1 < closed.size(); ++r)
      cx += closed[r].toObject()["delta"].toObject()["x"].toInt(), cy += closed[r].toObject()["delta"].toObject()["y"].toInt();
    EXPECT_NEAR(cx, 80, 1);
    EXPECT_NEAR(cy, -80, 1);
    EXPECT_EQ(swftest::Json(closed[closed.size() - 1]),
              R"({"delta":{"x":)" + std::to_string(-cx) + R"(,"y":)" + std::to_string(-cy) + R"(},"type":0})");

    // Placed through the node's matrix as it stands, from its origin.
    const std::vector<QJsonObject> places = OfType(film, kPlace);
    ASSERT_GT(places.size(), 2u) << DisplayList(film);
    const QJsonObject move = places[2];
    const auto origin = Window(sketch, 0, 0);
    EXPECT_EQ(move["matrix"].toObject()["scaleX"].toObject()["epsilons"].toInt(), 65536);
    EXPECT_EQ(move["matrix"].toObject()["translateX"].toInt(), int(origin[0] * 20));
    EXPECT_EQ(move["colorTransform"].toObject()["greenMult"].toObject()["epsilons"].toInt(), 255);
    tint->SetParentT(nullptr);
    std::filesystem::remove(Path());
  }
}

// A curve whose points the sketch no longer lists is left out, said; the
// others export.
TEST_F(SwfFilm, ASketchCurveOnPointsNotListedIsLeftOut) {
  ZnNode *sketch = Sketch({{{{0, 0}, {3, 0}, {6, 3}, {9, 0}}}, {{{0, 0}, {1, 1}, {2, 1}, {3, 0}}}},
                          {{0, 0, 0}, {1, 1, 0}}, 0.01f, nullptr);
  ASSERT_NE(sketch, nullptr);
  // The second segment's point blocks leave the list (and come back to be freed).
  auto *points = static_cast<CEBPtrArray<double> *>(sketch->GetRecord().Find(0x5000)->MakeOutputData());
  std::vector<double *> taken;
  while (points->GetSize() > 8) {
    taken.push_back(points->GetAt(points->GetSize() - 1));
    points->RemoveAt(points->GetSize() - 1);
  }
  static std::vector<std::string> boxes;
  boxes.clear();
  CEBMessageBox::SetHook([](const CEBString &, const CEBString &text) { boxes.emplace_back(text.GetView()); });
  ASSERT_NE(Start(), nullptr);
  zntest::LogCapture log;
  Frames({0, 40});
  CEBMessageBox::SetHook(nullptr);
  for (auto it = taken.rbegin(); it != taken.rend(); ++it)
    points->AddLast(*it);
  EXPECT_TRUE(log.contains("curve 1 names a segment or point that the sketch does not have")) << log.all();
  EXPECT_FALSE(boxes.empty()) << "the sketch's own warning on writing";
  const QJsonObject film = Finish();
  SKIP_WITHOUT_READER(film);
  EXPECT_EQ(OfType(film, kDefineShape).size(), 1u);
  EXPECT_EQ(DisplayList(film), "P1:1 M1mc|M1mc|");
}

// --- texts -------------------------------------------------------------------

// A line is a font of its own glyphs, its information and a text; an empty
// line defines nothing but counts.
TEST_F(SwfFilm, TextsAreAFontAndATextPerLineOfTheirOwn) {
  ZnNode *text = Text("Ab\n\nCd", 1);
  Held<ZnCameraNode> zoom(new ZoomCamera(5));
  zoom->AddRef();
  ASSERT_NE(Start(), nullptr);
  Frames({0, 40}, {}, zoom.get());
  const QJsonObject film = Finish();
  SKIP_WITHOUT_READER(film);
  // Font, its information's reserved id, text: three ids a line.
  EXPECT_EQ(DisplayList(film), "P1:3 P2:6 M1mc M2mc|M1mc M2mc|");
  const std::vector<QJsonObject> fonts = OfType(film, kDefineFont), texts = OfType(film, kDefineText);
  ASSERT_EQ(fonts.size(), 2u);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(fonts[0]["glyphs"].toArray().size(), 2);
  const std::vector<QJsonObject> infos = OfType(film, kDefineFontInfo);
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(swftest::Json(infos[1]["codeUnits"]), "[67,100]");
  EXPECT_EQ(infos[1]["fontName"].toString(), "Courier New");

  const auto *font = static_cast<const PXWFONT *>(text->GetRecord().GetOutputData(1812));
  ASSERT_NE(font, nullptr);
  const double unit = double(2.0f / 10.0f) * kSize / 2; // pixels a unit, as OpenGL holds the projection
  const double lineHeight = font->height * unit;
  const QJsonObject third = texts[1]["records"].toArray().at(0).toObject();
  EXPECT_EQ(third["offsetY"].toInt(), int(3 * lineHeight) * 20);
  EXPECT_EQ(third["fontSize"].toInt(), int(lineHeight * 20));
  const double width = font->glyphMetrics['C'].gmfCellIncX + font->glyphMetrics['d'].gmfCellIncX;
  EXPECT_NEAR(third["offsetX"].toInt(), int(-width / 2 * unit) * 20, 20);
  EXPECT_EQ(third["entries"].toArray().at(0).toObject()["advance"].toInt(),
            int(font->glyphMetrics['C'].gmfCellIncX * unit) * 20);
  // The text's own matrix puts the top line's top at the node's origin.
  const std::vector<QJsonObject> places = OfType(film, kPlace);
  ASSERT_GT(places.size(), 2u) << DisplayList(film);
  const QJsonObject move = places[2];
  EXPECT_EQ(move["matrix"].toObject()["translateX"].toInt(), 2000);
  EXPECT_EQ(move["matrix"].toObject()["translateY"].toInt(), 2000);
  EXPECT_EQ(move["matrix"].toObject()["scaleX"].toObject()["epsilons"].toInt(), 65536);
}

// A glyph of several contours starts each with a move-to of its own, and
// every contour's edges come back to its start.
TEST_F(SwfFilm, EveryContourOfAGlyphStartsWithItsOwnMoveTo) {
  Text("oB8");
  ASSERT_NE(Start(), nullptr);
  Frames({0});
  const QJsonObject film = Finish();
  SKIP_WITHOUT_READER(film);
  const std::vector<QJsonObject> fonts = OfType(film, kDefineFont);
  ASSERT_EQ(fonts.size(), 1u);
  const QJsonArray glyphs = fonts[0]["glyphs"].toArray();
  ASSERT_EQ(glyphs.size(), 3);
  const int contours[3] = {2, 3, 3};
  for (int g = 0; g < 3; ++g) {
    SCOPED_TRACE("oB8"[g]);
    int moves = 0;
    double x = 0, y = 0, startX = 0, startY = 0;
    for (const QJsonValue &value : glyphs[g].toObject()["records"].toArray()) {
      const QJsonObject record = value.toObject();
      if (record.contains("moveTo")) {
        EXPECT_TRUE(moves == 0 || (x == startX && y == startY)) << "contour " << moves << " is left open";
        ++moves;
        startX = x = record["moveTo"].toObject()["x"].toDouble();
        startY = y = record["moveTo"].toObject()["y"].toDouble();
      } else if (record.contains("delta")) {
        x += record["delta"].toObject()["x"].toDouble();
        y += record["delta"].toObject()["y"].toDouble();
      }
    }
    EXPECT_EQ(moves, contours[g]);
    EXPECT_TRUE(x == startX && y == startY) << "the last contour is left open";
  }
}

// Typed text is drawn as itself: the rendered frame shows the font codes of
// the characters (as a text of those codes shows them), and the film's font
// holds them in its code table, marked as ANSI; a character no code holds is
// in neither, and is said.
class TypedText : public SwfFilm, public ::testing::WithParamInterface<z3test::TypedCharacters> {};

TEST_P(TypedText, IsDrawnAsItselfInTheFrameAndTheFilmsFont) {
  constexpr int kW = 192, kH = 96;
  const uint8_t black[3] = {0, 0, 0};
  SetValue(*m_Scene, 1796, black);
  auto *ortho = Child<ZnCameraNode>(1793, "Ortho", m_Scene.get());
  ASSERT_NE(ortho, nullptr);
  ZnNode *text = Text(GetParam().text.c_str());
  Place(*text, 1, -2.6, 0);
  // One module renders the three texts in turn, as it renders a film's frames.
  Held<ZnRenderContext> render(dynamic_cast<ZnRenderContext *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(z3test::kHWModule, nullptr, 0))));
  ASSERT_TRUE(render && render->Create(ZnRenderFormat(kW, kH)));
  ASSERT_NE(render->GetSurface(), nullptr);
  const auto frame = [&](const std::string &string) {
    const CEBString value(string.c_str());
    SetValue(*text, 1811, &value);
    render->Render(m_Scene.get(), ortho, 0);
    return rendertest::TopDownRgb(*render->GetSurface());
  };
  const std::vector<uint8_t> typed = frame(GetParam().text), codes = frame(GetParam().codes), none = frame("");
  EXPECT_NE(codes, none) << "the text shows";
  EXPECT_TRUE(typed == codes) << "the frame shows other characters";

  const CEBString value(GetParam().text.c_str());
  SetValue(*text, 1811, &value);
  zntest::LogCapture log;
  ASSERT_NE(Start(kW, kH), nullptr);
  Frames({0}, {}, ortho);
  const QJsonObject film = Finish();
  std::u32string missing;
  pxw::FontCodes::Codes(GetParam().text, &missing);
  EXPECT_EQ(log.count(EB_LOG_WARNING, "left out of the film"), missing.empty() ? 0 : 1) << log.all();
  SKIP_WITHOUT_READER(film);
  const std::vector<QJsonObject> infos = OfType(film, kDefineFontInfo);
  ASSERT_EQ(infos.size(), 1u);
  // Each code once, in the order met.
  QJsonArray table;
  std::string met;
  for (const char code : GetParam().codes)
    if (met.find(code) == std::string::npos) {
      met += code;
      table.append(int(static_cast<unsigned char>(code)));
    }
  EXPECT_EQ(swftest::Json(infos[0]["codeUnits"]), swftest::Json(table));
  EXPECT_TRUE(infos[0]["isAnsi"].toBool());
  EXPECT_FALSE(infos[0]["isShiftJis"].toBool());
  EXPECT_EQ(OfType(film, kDefineFont)[0]["glyphs"].toArray().size(), table.size());
}

INSTANTIATE_TEST_SUITE_P(Characters, TypedText, ::testing::ValuesIn(z3test::kTypedCharacters),
                         [](const auto &info) { return std::string(info.param.name); });

// --- beside the rendered frames ------------------------------------------------

using Point = std::array<double, 2>;

// A box in pixels of the frame, y down.
struct Extent {
  double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
  void Add(const Point &p) {
    left = std::min(left, p[0]), top = std::min(top, p[1]);
    right = std::max(right, p[0]), bottom = std::max(bottom, p[1]);
  }
  void Grow(double by) { left -= by, top -= by, right += by, bottom += by; }
  bool Empty() const { return left > right; }
  double Height() const { return bottom - top; }
  // How far an edge of this box lies from the same edge of the other.
  double Off(const Extent &other) const {
    return std::max({std::abs(left - other.left), std::abs(top - other.top), std::abs(right - other.right),
                     std::abs(bottom - other.bottom)});
  }
};
std::ostream &operator<<(std::ostream &out, const Extent &b) {
  return out << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

// The pixels of a frame (RGB rows top-down) that pick takes, each covering
// its square.
Extent Pixels(const std::vector<uint8_t> &rgb, int width, int height, bool (*pick)(const uint8_t *)) {
  Extent box;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (pick(rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3)) {
        box.Add({double(x), double(y)});
        box.Add({x + 1.0, y + 1.0});
      }
  return box;
}

// A matrix as the film holds it: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Affine() = default;
  explicit Affine(const QJsonObject &m) {
    const auto fixed = [&](const char *key, double otherwise) {
      return m.contains(key) ? m[key].toObject()["epsilons"].toDouble() / 65536 : otherwise;
    };
    a = fixed("scaleX", 1), d = fixed("scaleY", 1), b = fixed("rotateSkew0", 0), c = fixed("rotateSkew1", 0);
    tx = m["translateX"].toDouble(), ty = m["translateY"].toDouble();
  }
  Point operator()(const Point &p) const { return {a * p[0] + c * p[1] + tx, b * p[0] + d * p[1] + ty}; }
  double Scale() const { return std::sqrt(std::abs(a * d - b * c)); }
};

// The points along a shape's edges, its curves sampled, each through at.
void AddOutline(const QJsonArray &records, const std::function<Point(const Point &)> &at, std::vector<Point> &out) {
  Point p{0, 0};
  const auto vector = [](const QJsonValue &v) { return Point{v["x"].toDouble(), v["y"].toDouble()}; };
  for (const QJsonValue &value : records) {
    const QJsonObject record = value.toObject();
    if (record.contains("moveTo")) {
      p = vector(record["moveTo"]);
      out.push_back(at(p));
    }
    if (!record.contains("delta"))
      continue;
    const Point d = vector(record["delta"]), end{p[0] + d[0], p[1] + d[1]};
    if (record.contains("controlDelta")) {
      const Point cd = vector(record["controlDelta"]), c{p[0] + cd[0], p[1] + cd[1]};
      for (int i = 1; i < 16; ++i) {
        const double t = i / 16.0, u = 1 - t;
        out.push_back(at({u * u * p[0] + 2 * t * u * c[0] + t * t * end[0], u * u * p[1] + 2 * t * u * c[1] + t * t * end[1]}));
      }
    }
    out.push_back(at(end));
    p = end;
  }
}

// What a character of the film shows: which object, and the points of its
// outline in its own twips (a text's glyphs laid out as its records say).
struct Character {
  std::string object;
  std::vector<Point> points;
  double halfLine = 0;
};
std::map<int, Character> Characters(const QJsonObject &film) {
  std::map<int, QJsonArray> fonts;
  std::map<int, Character> characters;
  for (const QJsonValue &value : film["tags"].toArray()) {
    const QJsonObject tag = value.toObject();
    const int type = tag["type"].toInt(), id = tag["id"].toInt();
    if (type == kDefineFont) {
      fonts[id] = tag["glyphs"].toArray();
    } else if (type == kDefineShape) {
      const QJsonObject shape = tag["shape"].toObject(), styles = shape["initialStyles"].toObject();
      Character &character = characters[id];
      const QJsonArray fills = styles["fill"].toArray();
      character.object = !fills.isEmpty() && fills[0].toObject().contains("bitmapId") ? "cell" : "sketch";
      for (const QJsonValue &line : styles["line"].toArray())
        character.halfLine = std::max(character.halfLine, line.toObject()["width"].toDouble() / 2);
      AddOutline(shape["records"].toArray(), [](const Point &p) { return p; }, character.points);
    } else if (type == kDefineText) {
      Character &character = characters[id];
      character.object = "text";
      const Affine matrix(tag["matrix"].toObject());
      int font = 0;
      double size = 0, x = 0, y = 0;
      for (const QJsonValue &entry : tag["records"].toArray()) {
        const QJsonObject record = entry.toObject();
        font = record.contains("fontId") ? record["fontId"].toInt() : font;
        size = record.contains("fontSize") ? record["fontSize"].toDouble() : size;
        x = record["offsetX"].toDouble(), y = record["offsetY"].toDouble();
        for (const QJsonValue &glyph : record["entries"].toArray()) {
          const QJsonArray records = fonts[font].at(glyph["index"].toInt()).toObject()["records"].toArray();
          AddOutline(records, [&](const Point &p) { return matrix({x + p[0] * size / 1024, y + p[1] * size / 1024}); },
                     character.points);
          x += glyph["advance"].toDouble();
        }
      }
    }
  }
  return characters;
}

// The boxes, in pixels, of what the film's display list shows of each object
// after the frame.
std::map<std::string, Extent> FilmBoxes(const QJsonObject &film, const std::map<int, Character> &characters, int frame) {
  std::map<int, std::pair<int, QJsonObject>> stage; // depth: character, matrix
  int shown = 0;
  for (const QJsonValue &value : film["tags"].toArray()) {
    const QJsonObject tag = value.toObject();
    const int type = tag["type"].toInt(), depth = tag["depth"].toInt();
    if (type == 58 && shown++ == frame)
      break;
    if (type == 54)
      stage.erase(depth);
    if (type != kPlace)
      continue;
    auto &slot = stage[depth];
    if (!tag["isUpdate"].toBool())
      slot = {tag["characterId"].toInt(), QJsonObject()};
    if (tag.contains("matrix"))
      slot.second = tag["matrix"].toObject();
  }
  std::map<std::string, Extent> boxes;
  for (const auto &[depth, slot] : stage) {
    const auto it = characters.find(slot.first);
    if (it == characters.end())
      continue;
    const Affine matrix(slot.second);
    Extent &box = boxes[it->second.object];
    for (const Point &p : it->second.points) {
      const Point twips = matrix(p);
      box.Add({twips[0] / 20, twips[1] / 20});
    }
    box.Grow(it->second.halfLine * matrix.Scale() / 20);
  }
  return boxes;
}

// The drawing's images: their rectangles and their animations' values.
struct SvgImage {
  double x = 0, y = 0, width = 0, height = 0;
  std::vector<std::vector<double>> translate, rotate;
};
std::vector<SvgImage> SvgImages(const std::filesystem::path &path) {
  QFile file(QString::fromStdString(path.string()));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  std::vector<SvgImage> images;
  const auto values = [](QStringView text) {
    std::vector<std::vector<double>> keys;
    for (QStringView key : text.split(u';')) {
      keys.emplace_back();
      for (QStringView number : key.split(u','))
        keys.back().push_back(number.toDouble());
    }
    return keys;
  };
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement) {
      const QXmlStreamAttributes attributes = xml.attributes();
      if (xml.name() == u"image")
        images.push_back({attributes.value("x").toDouble(), attributes.value("y").toDouble(),
                          attributes.value("width").toDouble(), attributes.value("height").toDouble(), {}, {}});
      else if (xml.name() == u"animateTransform" && !images.empty())
        (attributes.value("type") == u"translate" ? images.back().translate : images.back().rotate) =
            values(attributes.value("values"));
    }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return images;
}

// A scene seen through an orthographic camera of its class's defaults (the
// frame that the drawing's view box shows), about 69 pixels a unit: a cell of
// a red picture of 2 x 1 inside a dummy, a blue text in the default font and
// a filled green ellipse with a yellow edge, each keyed at three times.
// Rendered to pixels, to the film and to the drawing, each object takes in
// the film (at the first, middle and last keys) and the cell in the drawing
// (at the times that its four seconds give to the keys) the box that it takes
// in the rendered frame.
TEST_F(SwfFilm, TheFilmAndTheDrawingShowWhatTheRenderShows) {
  constexpr int kW = 384, kH = 288;
  static constexpr float kTimes[3] = {0, 400, 800};
  const uint8_t black[3] = {0, 0, 0};
  SetValue(*m_Scene, 1796, black);
  auto *ortho = Child<ZnCameraNode>(1793, "Ortho", m_Scene.get());
  ASSERT_NE(ortho, nullptr);
  const auto key = [](ZnNode *node, uint32_t logicalId, const std::array<std::array<double, 3>, 3> &values) {
    ZnInterpolator *channel = node->GetRecord().Find(logicalId);
    ASSERT_NE(channel, nullptr) << logicalId;
    for (int k = 0; k < 3; ++k)
      channel->AddC(const_cast<double *>(values[size_t(k)].data()), kTimes[k]);
  };

  ZnNode *arm = Child<ZnNode>(z3test::kDummyId, "Arm", m_Scene.get());
  ZnNode *cell = Cell(Picture(192, 96, std::array<uint8_t, 4>{255, 0, 0, 255}), 1, 0, 0, arm);
  key(cell, 1792, {{{-1.3, 0.9, 0}, {-1.0, 0.5, 0}, {-1.5, 1.1, 0}}});
  key(cell, 1793, {{{0, 0, 0}, {0, 0, 35}, {0, 0, -20}}});

  ZnNode *blue = Child<ZnNode>(kColorNodeId, "Blue", m_Scene.get());
  const uint8_t blueBytes[3] = {0, 0, 255};
  SetValue(*blue, 1796, blueBytes);
  ZnNode *text = Text("Zinkraft", 0, blue);
  key(text, 1792, {{{-1.5, -0.9, 0}, {-1.2, -1.0, 0}, {-1.4, -0.8, 0}}});
  key(text, 1793, {{{0, 0, 0}, {0, 0, 8}, {0, 0, -5}}});
  key(text, 1794, {{{0.5, 0.5, 1}, {0.6, 0.6, 1}, {0.45, 0.45, 1}}});

  ZnNode *green = Child<ZnNode>(kColorNodeId, "Green", m_Scene.get());
  const uint8_t greenBytes[3] = {0, 255, 0};
  SetValue(*green, 1796, greenBytes);
  // An ellipse of radii 1.15 and 0.76 in four cubic quarters.
  const double rx = 1.15, ry = 0.76, k = 0.5523;
  ZnNode *sketch = Sketch({{{{rx, 0}, {rx, k * ry}, {k * rx, ry}, {0, ry}}},
                           {{{0, ry}, {-k * rx, ry}, {-rx, k * ry}, {-rx, 0}}},
                           {{{-rx, 0}, {-rx, -k * ry}, {-k * rx, -ry}, {0, -ry}}},
                           {{{0, -ry}, {k * rx, -ry}, {rx, -k * ry}, {rx, 0}}}},
                          {{0, 3, 3}}, 0.03f, green);
  ASSERT_NE(sketch, nullptr);
  const uint8_t yellow[3] = {255, 255, 0};
  SetValue(*sketch, 0x5001, yellow);
  key(sketch, 1792, {{{1.2, 0.3, 0}, {1.0, 0.0, 0}, {1.3, 0.4, 0}}});
  key(sketch, 1793, {{{0, 0, 0}, {0, 0, 25}, {0, 0, 10}}});
  key(sketch, 1794, {{{1, 1, 1}, {0.8, 0.8, 1}, {1.1, 1.1, 1}}});

  // The rendered frames.
  std::vector<std::vector<uint8_t>> frames;
  {
    Held<ZnRenderContext> render(dynamic_cast<ZnRenderContext *>(
        static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(z3test::kHWModule, nullptr, 0))));
    ASSERT_TRUE(render && render->Create(ZnRenderFormat(kW, kH)));
    for (const float t : kTimes) {
      render->Render(m_Scene.get(), ortho, t);
      ASSERT_NE(render->GetSurface(), nullptr);
      frames.push_back(rendertest::TopDownRgb(*render->GetSurface()));
    }
  }
  struct Object {
    const char *name;
    bool (*pick)(const uint8_t *);
  };
  const Object objects[] = {
      {"cell", [](const uint8_t *p) { return p[0] > 128 && p[1] < 96 && p[2] < 96; }},
      {"text", [](const uint8_t *p) { return p[2] > 128 && p[0] < 96 && p[1] < 96; }},
      // The fill and its edge.
      {"sketch", [](const uint8_t *p) { return p[1] > 128 && p[2] < 96; }},
  };
  std::map<std::string, Extent> rendered[3];
  for (int f = 0; f < 3; ++f)
    for (const Object &object : objects) {
      rendered[f][object.name] = Pixels(frames[size_t(f)], kW, kH, object.pick);
      ASSERT_FALSE(rendered[f][object.name].Empty()) << object.name << " is not in rendered frame " << f;
    }

  // The film: frames every 200 ms, so that keys 0, 1, 2 are frames 0, 2, 4.
  ASSERT_NE(Start(kW, kH), nullptr);
  Frames({0, 200, 400, 600, 800}, {}, ortho);
  const QJsonObject film = Finish();
  SKIP_WITHOUT_READER(film);
  const std::map<int, Character> characters = Characters(film);
  std::map<std::string, double> worst;
  for (int f = 0; f < 3; ++f) {
    const std::map<std::string, Extent> shown = FilmBoxes(film, characters, 2 * f);
    for (const Object &object : objects) {
      SCOPED_TRACE(std::string(object.name) + " at key " + std::to_string(f));
      const auto it = shown.find(object.name);
      ASSERT_NE(it, shown.end()) << "the film does not show it";
      const Extent &expected = rendered[f][object.name];
      EXPECT_LE(it->second.Off(expected), 2.0) << "film " << it->second << ", rendered " << expected;
      worst[std::string("film ") + object.name] = std::max(worst[std::string("film ") + object.name], it->second.Off(expected));
      if (object.name == std::string("text")) {
        const double ratio = it->second.Height() / expected.Height();
        EXPECT_NEAR(ratio, 1.0, 0.05) << "film " << it->second << ", rendered " << expected;
        worst["film text height (%)"] = std::max(worst["film text height (%)"], std::abs(ratio - 1) * 100);
      }
    }
  }

  // The drawing: the view box spans the camera's frame.
  const std::filesystem::path drawing = m_Dir.path() / "Drawing.svg";
  {
    Held<ZnSceneLoader> exporter(zntest::newKitObject<ZnSceneLoader>(2067));
    ASSERT_NE(exporter, nullptr);
    ASSERT_TRUE(exporter->Save(CEBString(drawing.string().c_str()), m_Scene.get()));
  }
  EXPECT_EQ(z3test::XmlLintComplaints(drawing), "");
  const std::vector<SvgImage> images = SvgImages(drawing);
  ASSERT_EQ(images.size(), 1u);
  const SvgImage &image = images[0];
  ASSERT_EQ(image.translate.size(), 3u);
  ASSERT_EQ(image.rotate.size(), 3u);
  for (int f = 0; f < 3; ++f) {
    const std::vector<double> &t = image.translate[size_t(f)], &r = image.rotate[size_t(f)];
    ASSERT_EQ(t.size(), 2u);
    ASSERT_EQ(r.size(), 3u);
    const double angle = r[0] * M_PI / 180, cx = r[1], cy = r[2];
    Extent box;
    for (const Point &corner : {Point{image.x, image.y}, Point{image.x + image.width, image.y},
                                Point{image.x, image.y + image.height},
                                Point{image.x + image.width, image.y + image.height}}) {
      const double dx = corner[0] - cx, dy = corner[1] - cy;
      const double x = cx + dx * std::cos(angle) - dy * std::sin(angle) + t[0];
      const double y = cy + dx * std::sin(angle) + dy * std::cos(angle) + t[1];
      box.Add({(x + 2.79) / 5.58 * kW, (y + 2.1) / 4.2 * kH});
    }
    const Extent &expected = rendered[f]["cell"];
    EXPECT_LE(box.Off(expected), 2.0) << "key " << f << ": drawing " << box << ", rendered " << expected;
    worst["drawing cell"] = std::max(worst["drawing cell"], box.Off(expected));
  }
  for (const auto &[what, distance] : worst)
    std::printf("[ worst ] %s: %.2f off the rendered frame\n", what.c_str(), distance);
}

// --- mends ---------------------------------------------------------------------

// A line of more than 127 characters goes on in further records, each
// placed where the glyphs before it end; an offset past its 16 bits is held
// at the bound and said.
TEST_F(SwfFilm, ALongLineTakesRecordsOf127Glyphs) {
  struct Case {
    double half; // of the camera's view: 5 pixels a unit, then 20
    bool clamped;
  };
  for (const Case c : {Case{20, false}, Case{5, true}}) {
    SCOPED_TRACE(c.half);
    ZnNode *text = Text(std::string(300, 'x').c_str());
    Held<ZnCameraNode> zoom(new ZoomCamera(c.half));
    zoom->AddRef();
    ASSERT_NE(Start(), nullptr);
    zntest::LogCapture log;
    Frames({0}, {}, zoom.get());
    EXPECT_EQ(log.contains("SWF cannot hold"), c.clamped) << log.all();
    const QJsonObject film = Finish();
    SKIP_WITHOUT_READER(film);
    const std::vector<QJsonObject> texts = OfType(film, kDefineText);
    ASSERT_EQ(texts.size(), 1u);
    const QJsonArray records = texts[0]["records"].toArray();
    ASSERT_EQ(records.size(), 3);
    const int advance = records[0].toObject()["entries"].toArray().at(0).toObject()["advance"].toInt();
    EXPECT_GT(advance, 0);
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(records[r].toObject()["entries"].toArray().size(), r < 2 ? 127 : 46) << r;
      EXPECT_EQ(records[r].toObject()["offsetX"].toInt(), std::min(127 * r * advance, 32767)) << r;
      // Only the first record names the font; the others go on in it.
      EXPECT_EQ(records[r].toObject()["fontId"].toInt(), r == 0 ? 1 : 0) << r;
    }
    text->SetParentT(nullptr);
    std::filesystem::remove(Path());
  }
}

// Not a number or a value past its field is clamped, said once per node,
// and the film is still written and read.
TEST_F(SwfFilm, ANotANumberScaleIsClampedAndSaidOnce) {
  ZnNode *cell = Cell(Picture(8, 8), 10);
  const double scale[3] = {std::nan(""), 1e12, 1};
  SetValue(*cell, 1794, scale);
  ASSERT_NE(Start(), nullptr);
  zntest::LogCapture log;
  Frames({0, 40});
  EXPECT_EQ(log.count(0, "SWF cannot hold"), 1) << log.all();
  EXPECT_TRUE(log.contains("[ZnxAnimationCell Cell]")) << log.all();
  const QJsonObject film = Finish();
  SKIP_WITHOUT_READER(film);
  const std::vector<QJsonObject> places = OfType(film, kPlace);
  ASSERT_GT(places.size(), 1u) << DisplayList(film);
  const QJsonObject matrix = places[1]["matrix"].toObject();
  EXPECT_EQ(matrix["scaleX"].toObject()["epsilons"].toInt(), 0);
  EXPECT_EQ(matrix["scaleY"].toObject()["epsilons"].toInt(), (1 << 30) - 1);
}

// A stage wider than the 15-bit fields parses.
TEST_F(SwfFilm, ALargeStageParses) {
  Cell(Picture(8, 8), 10);
  ASSERT_NE(Start(1024, 1024), nullptr);
  Frames({0});
  const QJsonObject film = Finish();
  SKIP_WITHOUT_READER(film);
  EXPECT_EQ(swftest::Json(film["header"].toObject()["frameSize"]),
            R"({"xMax":20480,"xMin":0,"yMax":20480,"yMin":0})");
}

} // namespace
