// The text node: its layout of lines, alignment and selection frame, drawn
// with a font whose glyphs are points with chosen advances, and a real font.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CEBRepository.h"
#include "CEBString.h"
#include "ZnKernel.h"
#include "TypedCharacters.h"
#include "Zinkraft3Kit.h"
#include "kit/GlFeedback.h"
#include "kit/KernelKit.h"
#include "kit/LogCapture.h"
#include "pxwFont.h"
#include "pxwFontCodes.h"

namespace {

using zntest::FeedbackPrimitive;
using zntest::Held;

using z3test::kTextId;
constexpr uint32_t kFontId = 1812;
// Line height and advances of the fixture font, in units (16 pixels each):
// 'A' 8 pixels, 'B' 4, and byte 0xE9 of the upper half 12; any other 2.
constexpr float kLineHeight = 0.5f;

// 256 lists, each a point at the glyph's origin in the colour (code / 255,
// 0, 0), then its advance.
class PointFont {
public:
  PointFont() {
    std::memset(&m_Font, 0, sizeof m_Font);
    m_Font.listBase = glGenLists(256);
    m_Font.height = kLineHeight;
    std::strcpy(m_Font.logFont.lfFaceName, "Point fixture");
    for (int c = 0; c < 256; ++c) {
      const float advance = c == 'A' ? 0.5f : c == 'B' ? 0.25f : c == 0xE9 ? 0.75f : 0.125f;
      m_Font.glyphMetrics[c].gmfCellIncX = advance;
      glNewList(m_Font.listBase + c, GL_COMPILE);
      glPushAttrib(GL_CURRENT_BIT);
      glColor3ub(GLubyte(c), 0, 0);
      glBegin(GL_POINTS);
      glVertex2f(0, 0);
      glEnd();
      glPopAttrib();
      glTranslatef(advance, 0, 0);
      glEndList();
    }
  }
  ~PointFont() { glDeleteLists(m_Font.listBase, 256); }
  PointFont(const PointFont &) = delete;
  PointFont &operator=(const PointFont &) = delete;
  const PXWFONT &font() const { return m_Font; }

private:
  PXWFONT m_Font;
};

class Text : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(z3test::Context().makeCurrent());
    z3test::UnitView();
    text.reset(dynamic_cast<ZnNode *>(
        static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kTextId, nullptr, 0))));
    ASSERT_NE(text, nullptr);
  }

  void Set(const std::string &value, uint8_t horizontal, uint8_t vertical) {
    const CEBString string(value.c_str());
    z3test::SetChannelValue(*text, 1811, &string);
    z3test::SetChannelValue(*text, 2052, &horizontal);
    z3test::SetChannelValue(*text, 2053, &vertical);
    text->OnUpdate(0, 0);
  }

  // What the node draws with the fixture in place of its built font.
  std::vector<FeedbackPrimitive> DrawWithFixture(uint32_t flags) {
    auto *output = static_cast<PXWFONT *>(text->GetRecord().Find(kFontId)->GetOutputData());
    PXWFONT kept;
    std::memcpy(&kept, output, sizeof kept);
    std::memcpy(output, &fixture.font(), sizeof kept);
    auto drawn = zntest::recordFeedback([&] { text->OnDraw(flags); });
    std::memcpy(output, &kept, sizeof kept);
    return drawn;
  }

  Held<ZnNode> text;
  PointFont fixture;
};

struct LayoutCase {
  const char *text;
  uint8_t horizontal, vertical;
  const char *points;
};

class TextLayout : public Text, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(TextLayout, PlacesEachGlyphAsTheAlignmentAndNewlinesSay) {
  Set(GetParam().text, GetParam().horizontal, GetParam().vertical);
  const auto drawn = DrawWithFixture(0x1);
  EXPECT_EQ(zntest::describe(drawn), GetParam().points);
}

// The origin is pixel (32, 32); a line height is 8 pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextLayout,
    ::testing::Values(
        // Top: the first line's base one line height down.
        LayoutCase{"AB", 0, 0, "P(32,24) P(40,24)"}, LayoutCase{"AB", 1, 0, "P(26,24) P(34,24)"},
        LayoutCase{"AB", 2, 0, "P(20,24) P(28,24)"},
        // Bottom: one line height up per newline; each line aligned alone.
        LayoutCase{"A\nB", 0, 2, "P(32,40) P(32,32)"}, LayoutCase{"A\nB", 2, 1, "P(24,34) P(28,26)"},
        // Leading, inner and trailing newlines are empty lines.
        LayoutCase{"\nA", 0, 0, "P(32,16)"}, LayoutCase{"A\n\nB", 0, 0, "P(32,24) P(32,8)"},
        LayoutCase{"A\n", 0, 2, "P(32,40)"},
        // Bytes of the upper half index their own advances.
        LayoutCase{"\xE9" "B", 2, 0, "P(16,24) P(28,24)"}));

// The lists called are those of the characters' font codes, and the widths
// that align the line are theirs; a character no code holds is left out and
// said once, naming the node.
class TypedText : public Text, public ::testing::WithParamInterface<z3test::TypedCharacters> {};

TEST_P(TypedText, CallsTheListsOfItsCodes) {
  text->SetName("Typed");
  Set(GetParam().text, 2, 0);
  zntest::LogCapture log;
  for (int draw = 0; draw < 2; ++draw) {
    const auto drawn = DrawWithFixture(0x1);
    std::string codes;
    for (const FeedbackPrimitive &point : drawn)
      codes += char(std::lround(point.vertices.at(0).r * 255));
    EXPECT_EQ(codes, GetParam().codes);
    // Right-aligned: the last glyph's advance ends at the origin.
    ASSERT_FALSE(drawn.empty());
    const auto last = static_cast<unsigned char>(GetParam().codes.back());
    EXPECT_NEAR(drawn.back().vertices[0].x + fixture.font().glyphMetrics[last].gmfCellIncX * 16, 32, 0.01);
  }
  std::u32string missing;
  pxw::FontCodes::Codes(GetParam().text, &missing);
  EXPECT_EQ(log.count(EB_LOG_WARNING, "[ZnxText Typed] the fonts have no code for"), missing.empty() ? 0 : 1)
      << log.all();
}

INSTANTIATE_TEST_SUITE_P(Characters, TypedText, ::testing::ValuesIn(z3test::kTypedCharacters),
                         [](const auto &info) { return std::string(info.param.name); });

// A text changed between draws is drawn as it is now, in place of the old
// one's codes, and a text that leaves a character out is said again when
// it comes back.
TEST_F(Text, DrawsTheTextAsItIsAtEachDraw) {
  text->SetName("Typed");
  zntest::LogCapture log;
  for (const char *typed : {"A\xC5\x82", "AB", "BA", "A\xC5\x82"}) {
    Set(typed, 0, 0);
    for (int draw = 0; draw < 2; ++draw) {
      std::string codes;
      for (const FeedbackPrimitive &point : DrawWithFixture(0x1))
        codes += char(std::lround(point.vertices.at(0).r * 255));
      EXPECT_EQ(codes, pxw::FontCodes::Codes(typed)) << typed;
    }
  }
  EXPECT_EQ(log.count(EB_LOG_WARNING, "[ZnxText Typed] the fonts have no code for"), 2) << log.all();
}

struct FrameCase {
  const char *text;
  uint8_t horizontal, vertical;
  const char *loop;
  const char *crossCentre;
};

class TextFrame : public Text, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(TextFrame, SurroundsTheLinesWithACrossAtItsCentre) {
  Set(GetParam().text, GetParam().horizontal, GetParam().vertical);
  const auto lines = zntest::ofKind(DrawWithFixture(0x8), FeedbackPrimitive::Line);
  ASSERT_EQ(lines.size(), 6u) << zntest::describe(lines);
  EXPECT_EQ(zntest::describe(std::vector<FeedbackPrimitive>(lines.begin(), lines.begin() + 4)), GetParam().loop);
  const auto &arm = lines[4].vertices;
  EXPECT_EQ(zntest::describe(FeedbackPrimitive{FeedbackPrimitive::Point,
                                               {{(arm[0].x + arm[1].x) / 2, arm[0].y, 0, 0, 0, 0, 0}}}),
            GetParam().crossCentre);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFrame,
    ::testing::Values(
        // An empty text: a square of 1.5 line heights.
        FrameCase{"", 0, 0, "L(32,32)-(32,20) L(32,20)-(44,20) L(44,20)-(44,32) L(44,32)-(32,32)", "P(38,26)"},
        // The widest line and one more line height per newline, centred.
        FrameCase{"AB\nB", 1, 1, "L(26,42)-(26,22) L(26,22)-(38,22) L(38,22)-(38,42) L(38,42)-(26,42)", "P(32,32)"},
        FrameCase{"AB", 2, 2, "L(20,40)-(20,28) L(20,28)-(32,28) L(32,28)-(32,40) L(32,40)-(20,40)", "P(26,34)"}));

TEST_F(Text, SelectedItDrawsTheFrameThenTheText) {
  Set("A", 0, 0);
  const auto drawn = DrawWithFixture(0x9);
  ASSERT_EQ(drawn.size(), 7u) << zntest::describe(drawn);
  EXPECT_EQ(drawn.back().kind, FeedbackPrimitive::Point);
}

TEST_F(Text, AnInvisibleTextOrAnUnbuiltFontDrawsNothing) {
  Set("AB", 0, 0);
  auto *output = static_cast<PXWFONT *>(text->GetRecord().Find(kFontId)->GetOutputData());
  const uint32_t base = output->listBase;
  output->listBase = 0;
  EXPECT_TRUE(zntest::recordFeedback([&] { text->OnDraw(0x9); }).empty());
  output->listBase = base;

  const bool hidden = false;
  z3test::SetChannelValue(*text, 1814, &hidden);
  text->OnUpdate(0, 0);
  EXPECT_TRUE(DrawWithFixture(0x9).empty());
}

TEST_F(Text, ARealFontLightsPixels) {
  Set("W", 0, 2);
  ASSERT_NE(static_cast<PXWFONT *>(text->GetRecord().Find(kFontId)->GetOutputData())->listBase, 0u)
      << "the default font is built";
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor4f(1, 1, 1, 1);
  text->OnDraw(0x1);
  glFinish();
  std::vector<unsigned char> pixels(64 * 64 * 4);
  glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  int lit = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 4)
    lit += pixels[i] > 128 ? 1 : 0;
  EXPECT_GT(lit, 20);
}

TEST_F(Text, PickingHitsTheBoxesOfTheLines) {
  Set("AB\nB", 1, 0);
  // Line one 12 pixels wide centred, its base 8 pixels down; line two 4
  // wide, 8 further down: each box reaches 2 pixels below its base and 6
  // above.
  EXPECT_EQ(zntest::describe(DrawWithFixture(0x2)),
            "F(26,22)(38,22)(26,30) F(38,22)(38,30)(26,30) F(30,14)(34,14)(30,22) F(34,14)(34,22)(30,22)");

  // The real font's lines are picked (its lists in selection mode are not
  // drawn).
  Set("Picked text", 1, 1);
  std::vector<GLuint> hits(64);
  glSelectBuffer(static_cast<GLsizei>(hits.size()), hits.data());
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(7);
  text->OnDraw(0x2);
  glPopName();
  EXPECT_EQ(glRenderMode(GL_RENDER), 1);
  EXPECT_EQ(hits[3], 7u);
}

// A damaged record: the node draws with what is usable and warns once per
// unusable channel.
TEST_F(Text, WrongOrMissingChannelsAreUnusedWithAWarning) {
  zntest::LogCapture log;
  Held<ZnNode> damaged(z3test::ReadInstance<ZnNode>(
      kTextId, "Name { \"Damaged\" } Record { "
               "ZnxConstantInterpolator { Name { \"Text\" } LogicalId { 1811 } Input { \"F64\", 1 } "
               "Output { \"F64\", 1 } Data { 1 } KeyframeList { } } "
               "ZnxBasicF64Interpolator { Name { \"Translation\" } LogicalId { 1792 } Input { \"F64\", 2 } "
               "Output { \"F64\", 2 } Data { 5, 5 } KeyframeList { } } }"));
  ASSERT_NE(damaged, nullptr);
  EXPECT_EQ(log.count(EB_LOG_WARNING, "[ZnxText Damaged] channel 1811"), 1) << log.all();
  EXPECT_EQ(log.count(EB_LOG_WARNING, "[ZnxText Damaged] channel 1792"), 1) << log.all();
  damaged->OnUpdate(0, 0);
  glPushMatrix();
  damaged->OnTransform(0x4);
  GLdouble matrix[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, matrix);
  glPopMatrix();
  EXPECT_EQ(matrix[12], 0.0) << "the unusable translation counts as none";
  // No font: nothing, also selected.
  EXPECT_TRUE(zntest::recordFeedback([&] { damaged->OnDraw(0xF); }).empty());
}

} // namespace
