// The animation cell, dummy, text and the two cell shaders as classes: their
// entries, default records and round trips through node text; the dummy's
// axes and the cell's pivot, shader and placement.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CEBStream.h"
#include "ZnKernel.h"
#include "Zinkraft3Kit.h"
#include "kit/GlFeedback.h"
#include "kit/KernelKit.h"
#include "kit/LogCapture.h"
#include "kit/TestPaths.h"

namespace {

using zntest::FeedbackPrimitive;
using zntest::Held;

using z3test::kCellId;
using z3test::kDummyId;
using z3test::kGradientId;
using z3test::kTextId;
using z3test::kTextureId;

// Placement channels shared by the dummy and text records: translation, rotation and scale with no
// keys, scale's data 1, 1, 1, and Visible with one key at frame 0. The records are compared as
// whole strings, so every tab and space here must match the default stream byte for byte.
#define PLACEMENT                                                                                                   \
  "ZnxBasicF64Interpolator {\tName { \"Translation\" }\tLogicalId { 1792 }\tInput { \"F64\", 3 }"                  \
  "\tOutput { \"F64\", 3 }\tData { 0, 0, 0 }\tKeyframeList {} }"                                                    \
  "ZnxBasicF64Interpolator {\tName { \"Rotation\" }\tLogicalId { 1793 }\tInput { \"F64\", 3 }"                     \
  "\tOutput { \"F64\", 3 }\tData { 0, 0, 0 }\tKeyframeList {} }"                                                    \
  "ZnxBasicF64Interpolator {\tName { \"Scale\" }\tLogicalId { 1794 }\tInput { \"F64\", 3 }"                        \
  "\tOutput { \"F64\", 3 }\tData { 1, 1, 1 }\tKeyframeList {} }"                                                    \
  "ZnxStaticInterpolator {\tName { \"Visible\" }\tLogicalId { 1814 }\tInput { \"BOOL\", 1 }"                       \
  "\tOutput { \"BOOL\", 1 }\tData { \"Yes\" }\tKeyframeList {ZnKeyframe {\t\t\tInput { \"BOOL\", 1 }"              \
  "\t\t\tFrame { 0.0 }\t\t\tData { \"Yes\" } } } }"
// The pivot point channel, logical id 1810, zero with no keys. Both cell shader records begin with
// it.
#define PIVOT                                                                                                       \
  "ZnxStaticInterpolator {\tName { \"Pivot point\" }\tLogicalId { 1810 }\tInput { \"F64\", 3 }"                     \
  "\tOutput { \"F64\", 3 }\tData { 0, 0, 0 }\tKeyframeList {} }"

// The records as the design gives them piece by piece.
const char kDummyRecord[] = "Record {" PLACEMENT "}";
// Channel order matters because the comparison covers the whole text: the string, the two
// alignments, the placement, then the font.
const char kTextRecord[] =
    "Record {ZnxConstantInterpolator {\tName { \"Text\" }\tLogicalId { 1811 }\tInput { \"STRING\", 1 }"
    "\tOutput { \"STRING\", 1 }\tData { \"\" }\tKeyframeList {} }"
    "ZnxStaticInterpolator {\tName { \"Horizontal Alignment\" }\tLogicalId { 2052 }\tInput { \"U8\", 1 }"
    "\tOutput { \"U8\", 1 }\tData { 0 }\tKeyframeList {} }"
    "ZnxStaticInterpolator {\tName { \"Vertical Alignment\" }\tLogicalId { 2053 }\tInput { \"U8\", 1 }"
    "\tOutput { \"U8\", 1 }\tData { 0 }\tKeyframeList {} }" PLACEMENT
    "ZnxStaticInterpolator {\tName { \"Font\" }\tLogicalId { 1812 }\tInput { \"FONT\", 1 }\tOutput { \"FONT\", 1 }"
    "\tData { Font { 10, 0, 0, 0, 400, 0, 0, 0, 1, 2, 1, 0, 0, \"Courier New\", \"Regular\" } }\tKeyframeList {} }"
    "}";
// The image channel carries no Data entry, only its input, output and an empty keyframe list.
const char kTextureRecord[] =
    "Record {" PIVOT "ZnxStaticInterpolatorSignaler {\tName { \"Image\" }\tLogicalId { 1805 }"
    "\tInput { \"ZnImage\", 1 }\tOutput { \"ZnImage\", 1 }\tKeyframeList {} }}";
// The count 3 is also keyed at frame 0. Three separator channels, logical ids 2176 to 2178, follow
// it.
const char kGradientRecord[] =
    "Record {" PIVOT "ZnxStaticInterpolatorSignaler {\tName { \"Count\" }\tLogicalId { 2051 }\tInput { \"U32\", 1 }"
    "\tOutput { \"U32\", 1 }\tData { 3 }\tKeyframeList {ZnKeyframe {\t\t\tInput { \"U32\", 1 }\t\t\tFrame { 0.0 }"
    "\t\t\tData { 3 } } } }"
    "ZnxColorInterpolator {\tName { \"Separator Color 0\" }\tLogicalId { 2176 }\tInput { \"U8\", 4 }"
    "\tOutput { \"F32\", 4 }\tData { 255, 255, 255, 255 }\tKeyframeList { } }"
    "ZnxLinearInterpolator {\tName { \"Separator Position 1\" }\tLogicalId { 2177 }\tInput { \"F32\", 1 }"
    "\tOutput { \"F32\", 1 }\tData { 1.0 }\tKeyframeList {} }"
    "ZnxColorInterpolator {\tName { \"Separator Color 1\" }\tLogicalId { 2178 }\tInput { \"U8\", 4 }"
    "\tOutput { \"F32\", 4 }\tData { 255, 255, 255, 255 }\tKeyframeList { } }}";

// Reads in binary so line endings reach the comparison unchanged. A file that cannot be opened
// yields an empty string.
std::string FileText(const char *name) {
  std::ifstream file(zntest::dataDir() / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// A null stream gives an empty string. Otherwise the stream is read from position 0 for its full
// size and rewound afterwards, so the entry's default stream is left at its start for the next
// reader.
std::string StreamText(CEBStream *stream) {
  std::string text;
  if (!stream)
    return text;
  stream->SetPosition(0);
  text.resize(static_cast<std::size_t>(stream->GetSize()));
  stream->Read(text.data(), static_cast<int32_t>(text.size()));
  stream->SetPosition(0);
  // A string stream holds the text's terminator.
  if (!text.empty() && text.back() == '\0')
    text.pop_back();
  return text;
}

// Yields an empty handle when the id makes nothing, or makes an object that is not a T.
template <class T> Held<T> Make(uint32_t id) {
  return Held<T>(dynamic_cast<T *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(id, nullptr, 0))));
}

struct ClassCase {
  uint32_t id;
  const char *className;
  std::string record;
};

class CellClass : public ::testing::TestWithParam<ClassCase> {};

// Three checks in turn. The repository entry names the class and holds the expected default
// record. A new object reports the same id. Its written text, read into a fresh object, writes
// back identically.
TEST_P(CellClass, NamesItsClassMakesAnObjectFromItsDefaultRecordAndWritesItBackUnchanged) {
  const ClassCase &c = GetParam();
  CEBRepositoryEntry *entry = CEBRepository::GetEntry(c.id);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(std::string(entry->GetClassNameA().GetView()), c.className);
  EXPECT_EQ(StreamText(entry->GetDefaultStream()), c.record);

  // The capture starts after the entry checks, so only warnings from creating, writing and reading
  // the objects are counted.
  zntest::LogCapture log;
  Held<ZnUnknown> object = Make<ZnUnknown>(c.id);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetClassId(), c.id);
  const std::string written = zntest::Written(*object);
  // Gone first, so that the copy takes its name unchanged.
  object.reset();
  Held<ZnUnknown> again(z3test::ReadInstance<ZnUnknown>(c.id, written));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(zntest::Written(*again), written);
  // A new object is sound: nothing to warn about.
  EXPECT_EQ(log.count(EB_LOG_WARNING), 0) << log.all();
}

// Test names drop the first three characters of the class name, e.g. ZnxDummy becomes Dummy. The
// cell's record comes from AnimationCellRecord.txt in the test data rather than from a literal.
INSTANTIATE_TEST_SUITE_P(Classes, CellClass,
                         ::testing::Values(ClassCase{kCellId, "ZnxAnimationCell", FileText("AnimationCellRecord.txt")},
                                           ClassCase{kDummyId, "ZnxDummy", kDummyRecord},
                                           ClassCase{kTextId, "ZnxText", kTextRecord},
                                           ClassCase{kTextureId, "ZnxTextureCellShader", kTextureRecord},
                                           ClassCase{kGradientId, "ZnxGradientCellShader", kGradientRecord}),
                         [](const ::testing::TestParamInfo<ClassCase> &info) {
                           return std::string(info.param.className).substr(3);
                         });

// --- Dummy -------------------------------------------------------------------

struct AxesCase {
  // Stored as the DummyVisualization registry value before drawing.
  uint8_t visualization;
  bool visible;
  // Passed unchanged to OnDraw.
  uint32_t flags;
  int lines;    // segments drawn
  float alpha;  // of the x axis; 0 when the flags set no colour
};

class DummyAxes : public ::testing::TestWithParam<AxesCase> {
protected:
  // Each case draws into the shared test context through the unit view, where one unit is 16
  // pixels about the centre (32, 32).
  void SetUp() override {
    ASSERT_TRUE(z3test::Context().makeCurrent());
    z3test::UnitView();
  }
  // Clears the registry value so no later test inherits a visualization set here.
  void TearDown() override { CEBRegistry::Clear("DummyVisualization", 0); }
};

TEST_P(DummyAxes, FollowTheVisualizationAndVisibility) {
  const AxesCase &c = GetParam();
  Held<ZnNode> dummy = Make<ZnNode>(kDummyId);
  ASSERT_NE(dummy, nullptr);
  const bool visible = c.visible;
  // The Visible value is set, and the dummy updated at time 0, before the visualization is stored
  // and the draw runs.
  z3test::SetChannelValue(*dummy, 1814, &visible);
  dummy->OnUpdate(0, 0);
  CEBRegistry::Setu8("DummyVisualization", 0, c.visualization);
  // A grey current colour at alpha 0.5 lets the test tell the axes' own colours from the caller's,
  // and check that the caller's colour is put back.
  glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
  float width = 0;
  const auto lines = zntest::ofKind(zntest::recordFeedback([&] { dummy->OnDraw(c.flags); }), FeedbackPrimitive::Line);
  glGetFloatv(GL_LINE_WIDTH, &width);
  ASSERT_EQ(static_cast<int>(lines.size()), c.lines) << zntest::describe(lines);
  EXPECT_EQ(width, 1.0f) << "the line width is restored";
  if (!c.lines)
    return;
  // Unit axes from the origin: x to the right, y up, z towards the eye.
  EXPECT_EQ(zntest::describe(lines), "L(32,32)-(48,32) L(32,32)-(32,48) L(32,32)-(32,32)");
  // Vertex 1 of each line is its far end, where the axis colour is read.
  const zntest::FeedbackVertex &x = lines[0].vertices[1];
  const zntest::FeedbackVertex &y = lines[1].vertices[1];
  // Only the picking case draws lines with alpha 0; it sets no colour of its own.
  if (c.alpha == 0) {
    EXPECT_FLOAT_EQ(x.r, 0.5f) << "picking keeps the current colour";
    return;
  }
  EXPECT_FLOAT_EQ(x.r, 1);
  EXPECT_FLOAT_EQ(x.g, 0);
  EXPECT_FLOAT_EQ(y.g, 1);
  EXPECT_FLOAT_EQ(lines[2].vertices[1].b, 1);
  EXPECT_FLOAT_EQ(x.a, c.alpha);
  GLfloat current[4];
  glGetFloatv(GL_CURRENT_COLOR, current);
  EXPECT_FLOAT_EQ(current[0], 0.5f) << "the colour is restored";
}

// Where lines are drawn, flags 0x1 give the x axis alpha 0.8, and any flag set that includes 0x8
// gives 1.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DummyAxes,
    ::testing::Values(
        // Rendering to files never shows them; picking always hits them.
        AxesCase{2, true, 0x4, 0, 0}, AxesCase{0, false, 0x2, 3, 0}, AxesCase{3, true, 0x6, 0, 0},
        // 0: never.
        AxesCase{0, true, 0x1, 0, 0}, AxesCase{0, true, 0x8, 0, 0},
        // 1: while visible.
        AxesCase{1, true, 0x1, 3, 0.8f}, AxesCase{1, true, 0x8, 3, 1.0f}, AxesCase{1, false, 0x1, 0, 0},
        AxesCase{1, false, 0x8, 0, 0},
        // 2: always.
        AxesCase{2, false, 0x1, 3, 0.8f}, AxesCase{2, false, 0x8, 3, 1.0f},
        // 3: only selected, opaque; the highlight decides before the plain draw.
        AxesCase{3, true, 0x1, 0, 0}, AxesCase{3, false, 0x8, 3, 1.0f}, AxesCase{3, true, 0x9, 3, 1.0f}));

// columnsLit clears to black, draws white with smoothing off so coverage is whole pixels, and
// counts the columns x 26 to 37 of row 40 whose red or green is lit. The y axis at x 32 crosses
// that row.
TEST(Dummy, PickLinesAreWiderThanTheHighlight) {
  ASSERT_TRUE(z3test::Context().makeCurrent());
  z3test::UnitView();
  Held<ZnNode> dummy = Make<ZnNode>(kDummyId);
  ASSERT_NE(dummy, nullptr);
  dummy->OnUpdate(0, 0);
  auto columnsLit = [&](uint32_t flags) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_LINE_SMOOTH);
    glColor4f(1, 1, 1, 1);
    dummy->OnDraw(flags);
    glFinish();
    int lit = 0;
    // Across the y axis, halfway up it.
    for (int x = 26; x < 38; ++x)
      lit += z3test::Pixel(x, 40)[0] > 0 || z3test::Pixel(x, 40)[1] > 0 ? 1 : 0;
    return lit;
  };
  EXPECT_EQ(columnsLit(0x2), 4);
  EXPECT_LE(columnsLit(0x8), 2);
}

// --- Animation cell --------------------------------------------------------

class Cell : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(z3test::Context().makeCurrent());
    z3test::UnitView();
  }
};

// With no shader channel value, the cell records no primitive for any of these flag sets, the
// selected ones 0x8 and 0x9 included.
TEST_F(Cell, WithoutAShaderDrawsNothingAlsoSelected) {
  Held<ZnNode> cell = Make<ZnNode>(kCellId);
  ASSERT_NE(cell, nullptr);
  cell->OnUpdate(0, 0);
  for (uint32_t flags : {0x1u, 0x2u, 0x4u, 0x8u, 0x9u})
    EXPECT_TRUE(zntest::recordFeedback([&] { cell->OnDraw(flags); }).empty()) << flags;
}

// A cell text without a pivot point, its shader referred to by name.
std::string OldCell(const char *shader) {
  // The shader's name goes in as the string Data of channel 1798.
  return std::string("Name { \"Old\" } Record { ZnxConstantInterpolator { Name { \"Shader\" } LogicalId { 1798 } "
                     "Input { \"ZnShader\", 1 } Output { \"ZnShader\", 1 } Data { \"") +
         shader + "\" } KeyframeList { } } }";
}

// The gradient is named Gradient and given a pivot, so the first cell, which names it, can take
// that pivot. The second names a shader that does not exist and gets zeros.
TEST_F(Cell, AnOldCellTakesItsShadersPivotAsAConstantOrZeros) {
  Held<ZnShader> shader = Make<ZnShader>(kGradientId);
  ASSERT_NE(shader, nullptr);
  shader->SetName("Gradient");
  const double pivot[3] = {0.25, -0.5, 1};
  z3test::SetChannelValue(*shader, 1810, pivot);

  struct Case {
    const char *shader;
    std::vector<double> pivot;
  } cases[] = {{"Gradient", {0.25, -0.5, 1}}, {"Nobody", {0, 0, 0}}};
  for (const Case &c : cases) {
    Held<ZnNode> cell(z3test::ReadInstance<ZnNode>(kCellId, OldCell(c.shader)));
    ASSERT_NE(cell, nullptr);
    ZnInterpolator *channel = cell->GetRecord().Find(1810);
    ASSERT_NE(channel, nullptr) << c.shader;
    // Keyed at 0 and held whatever the time.
    double value[3];
    channel->EvaluateOutput(5000, value);
    EXPECT_EQ(std::vector<double>(value, value + 3), c.pivot) << c.shader;
    // Saved with the cell.
    EXPECT_NE(zntest::Written(*cell).find("\"Pivot point\""), std::string::npos);
  }
}

TEST_F(Cell, DrawsItsShaderUnderItsPlacementAndMarksThePivotWhenSelected) {
  // The shader is declared first, so the cell, which holds a raw pointer to it in channel 1798, is
  // destroyed before it.
  Held<ZnShader> shader = Make<ZnShader>(kGradientId);
  Held<ZnNode> cell = Make<ZnNode>(kCellId);
  ASSERT_NE(shader, nullptr);
  ASSERT_NE(cell, nullptr);
  ZnShader *raw = shader.get();
  z3test::SetChannelValue(*cell, 1798, &raw);
  // In the unit view, translation -0.5 puts the pivot mark at pixel 32 - 8 = 24. The square's x
  // edges fall at -1 and 1, pixels 16 and 48, and its y edges at -0.5 and 1.5, pixels 24 and 56.
  const double translation[3] = {-0.5, 0, 0}, scale[3] = {2, 2, 1}, pivot[3] = {0.25, 0.25, 0};
  z3test::SetChannelValue(*cell, 1792, translation);
  z3test::SetChannelValue(*cell, 1794, scale);
  z3test::SetChannelValue(*cell, 1810, pivot);
  cell->OnUpdate(0, 0);

  // The transform pass runs before the draw. glLoadIdentity afterwards returns the model-view to
  // identity for what follows.
  cell->OnTransform(0x4);
  glColor3f(1, 0, 0);
  const auto drawn = zntest::recordFeedback([&] { cell->OnDraw(0x8); });
  glLoadIdentity();
  // The pivot mark, blue, at the translation; the unit square scaled by 2
  // about the origin that the pivot moved by 0.5, 0.5.
  ASSERT_FALSE(drawn.empty());
  ASSERT_EQ(drawn[0].kind, FeedbackPrimitive::Point);
  EXPECT_EQ(zntest::describe(drawn[0]), "P(24,32)");
  EXPECT_FLOAT_EQ(drawn[0].vertices[0].b, 1);
  EXPECT_FLOAT_EQ(drawn[0].vertices[0].r, 0);
  // Then the shader's outline in the highlight's red: 2 x 2 units centred
  // at 0, 0.5.
  const auto lines = zntest::ofKind(drawn, FeedbackPrimitive::Line);
  ASSERT_EQ(lines.size(), 6u) << zntest::describe(drawn);
  EXPECT_EQ(zntest::describe(lines[0]), "L(16,24)-(16,56)");
  EXPECT_FLOAT_EQ(lines[0].vertices[0].r, 1);

  const bool hidden = false;
  // A cell made invisible and updated draws nothing, even with the selected flags 0x9.
  z3test::SetChannelValue(*cell, 1814, &hidden);
  cell->OnUpdate(0, 0);
  EXPECT_TRUE(zntest::recordFeedback([&] { cell->OnDraw(0x9); }).empty());
}

TEST_F(Cell, UpdatingACellUpdatesItsShader) {
  Held<ZnShader> shader = Make<ZnShader>(kGradientId);
  Held<ZnNode> cell = Make<ZnNode>(kCellId);
  ZnShader *raw = shader.get();
  z3test::SetChannelValue(*cell, 1798, &raw);
  ZnInterpolator *count = shader->GetRecord().Find(2051);
  ASSERT_NE(count, nullptr);
  const uint32_t three = 3;
  // The count is keyed 3 at time 0 and 0 at time 1000. Updating only the cell at 1000 must move
  // the shader's output to 0.
  count->AddC(const_cast<uint32_t *>(&three), 0);
  const uint32_t none = 0;
  count->AddC(const_cast<uint32_t *>(&none), 1000);
  cell->OnUpdate(1000, 0);
  EXPECT_EQ(*static_cast<uint32_t *>(count->GetOutputData()), 0u);
}

} // namespace
