/*
 * Tests how pxwCreateFont builds display lists and em-unit glyph metrics for a logical font and
 * shares them through the current context's font cache. Fonts that pxwCompareFont finds equal
 * reuse one cache entry, whose use count pxwDeleteFont lowers; the lists are deleted when the
 * count reaches 0. When the cache is full, a new font still gets lists, but they are left to the
 * caller. Other tests check the metrics of known faces, face fallback and naming, and the pixels
 * the lists draw into the fixture's pbuffer. The last test has a compatible context rebuild the
 * cached fonts in a GL context that shares nothing.
 */
#include "PxwFixture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Builds a zero-filled font with fixed precision, quality and pitch values, so tests differ only
// in face, style, weight and height. Each name is copied one byte short of its field, so the zero
// fill leaves a terminator.
PXWFONT makeFont(std::string_view face, std::string_view style = "Regular", int32_t weight = 400,
                 int32_t height = 36) {
  PXWFONT font{};
  font.logFont.lfHeight = height;
  font.logFont.lfWeight = weight;
  font.logFont.lfOutPrecision = 3;
  font.logFont.lfClipPrecision = 2;
  font.logFont.lfQuality = 1;
  font.logFont.lfPitchAndFamily = 0x22;
  face.copy(font.logFont.lfFaceName, sizeof font.logFont.lfFaceName - 1);
  style.copy(font.styleName, sizeof font.styleName - 1);
  return font;
}

class PxwFontTest : public PxwFixture {
protected:
  void TearDown() override {
    // Lists of fonts the cache never took are the test's to delete.
    for (GLuint base : m_uncached)
      glDeleteLists(base, 256);
    PxwFixture::TearDown();
  }

  // Lit pixels of code drawn at the origin, scaled to `size` pixels per em,
  // into the fixture's 128 x 128 pbuffer.
  std::vector<unsigned char> draw(const PXWFONT &font, unsigned char code, float size) {
    // An orthographic projection in pixel units over the whole 128 x 128 buffer, so one unit is
    // one pixel and the glyph origin lands at (20, 20).
    glViewport(0, 0, 128, 128);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 128, 0, 128, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glTranslatef(20.0f, 20.0f, 0.0f);
    // The lists draw in em units, so scaling by size gives size pixels per em.
    glScalef(size, size, 1.0f);
    glColor3f(1, 1, 1);
    // With this base, the byte code selects list listBase + code.
    glListBase(font.listBase);
    glCallLists(1, GL_UNSIGNED_BYTE, &code);
    glFinish();
    std::vector<unsigned char> red(128 * 128);
    // Alignment 1 keeps each row read back tightly packed at 128 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 128, 128, GL_RED, GL_UNSIGNED_BYTE, red.data());
    return red;
  }

  std::vector<GLuint> m_uncached;
};

// Equal fonts get the same lists, height and metrics from one cache entry with a use count of 2.
TEST_F(PxwFontTest, EqualFontsShareOneSetOfListsUntilTheLastDelete) {
  PXWFONT first = makeFont("Arial", "Bold", 700);
  PXWFONT second = makeFont("Arial", "Bold", 700);
  pxwCreateFont(&first);
  ASSERT_NE(first.listBase, 0u);
  pxwCreateFont(&second);

  EXPECT_EQ(second.listBase, first.listBase);
  EXPECT_FLOAT_EQ(second.height, first.height);
  EXPECT_EQ(std::memcmp(second.glyphMetrics, first.glyphMetrics, sizeof first.glyphMetrics), 0);
  ASSERT_EQ(m_context->fontCount, 1);
  EXPECT_EQ(m_context->fontUseCounts[0], 2);

  // pxwDeleteFont returns the use count left. At 1 the lists are kept; at 0 they are deleted along
  // with the entry; a font no longer cached gives -1.
  EXPECT_EQ(pxwDeleteFont(&second), 1);
  EXPECT_TRUE(glIsList(first.listBase + 'A'));
  EXPECT_EQ(pxwDeleteFont(&first), 0);
  EXPECT_FALSE(glIsList(first.listBase + 'A'));
  EXPECT_EQ(m_context->fontCount, 0);
  EXPECT_EQ(pxwDeleteFont(&first), -1);
}

// pxwCompareFont ignores the built results (list base, height and metrics) and any bytes after a
// name's terminator. Any LOGFONT field or the style name makes two fonts differ.
TEST_F(PxwFontTest, EqualityCoversEveryFieldAndNamesOnlyUpToTheirEnd) {
  const PXWFONT base = makeFont("Arial");
  PXWFONT same = base;
  same.listBase = 99;
  same.height = 5.0f;
  same.glyphMetrics[65].gmfCellIncX = 3.0f;
  // Bytes after a name's terminator take no part.
  same.logFont.lfFaceName[20] = 'x';
  same.styleName[30] = 'y';
  EXPECT_TRUE(pxwCompareFont(&base, &same));

  const auto differs = [&](auto change) {
    PXWFONT other = base;
    change(other);
    return !pxwCompareFont(&base, &other);
  };
  EXPECT_TRUE(differs([](PXWFONT &f) { f.logFont.lfHeight = 12; }));
  EXPECT_TRUE(differs([](PXWFONT &f) { f.logFont.lfOrientation = 900; }));
  EXPECT_TRUE(differs([](PXWFONT &f) { f.logFont.lfItalic = 1; }));
  EXPECT_TRUE(differs([](PXWFONT &f) { f.logFont.lfPitchAndFamily = 0x12; }));
  // Face names compare case-sensitively.
  EXPECT_TRUE(differs([](PXWFONT &f) { f.logFont.lfFaceName[0] = 'a'; })); // "arial"
  EXPECT_TRUE(differs([](PXWFONT &f) { std::strcpy(f.styleName, "Bold"); }));
}

// Because the comparison is case-sensitive, the cache holds two entries with two list bases.
TEST_F(PxwFontTest, FacesDifferingInCaseAreCachedApart) {
  PXWFONT upper = makeFont("Arial");
  PXWFONT lower = makeFont("arial");
  pxwCreateFont(&upper);
  pxwCreateFont(&lower);
  EXPECT_NE(upper.listBase, lower.listBase);
  EXPECT_EQ(m_context->fontCount, 2);
}

TEST_F(PxwFontTest, AFontBeyondAFullCacheIsBuiltButNotCached) {
  // Heights 10 to 41 make 32 distinct fonts, which fills the cache's capacity of 32.
  for (int32_t i = 0; i < 32; ++i) {
    PXWFONT font = makeFont("DejaVu Sans", "Book", 400, 10 + i);
    pxwCreateFont(&font);
  }
  ASSERT_EQ(m_context->fontCount, 32);
  PXWFONT extra = makeFont("DejaVu Sans", "Book", 400, 100);
  // The 33rd font is still built, but its lists belong to no entry. TearDown deletes them, and
  // pxwDeleteFont reports -1.
  pxwCreateFont(&extra);
  m_uncached.push_back(extra.listBase);

  EXPECT_NE(extra.listBase, 0u);
  for (int32_t i = 0; i < 32; ++i)
    EXPECT_NE(m_context->fontCache[i].listBase, extra.listBase);
  EXPECT_GT(extra.height, 0.0f);
  EXPECT_EQ(pxwDeleteFont(&extra), -1);
  EXPECT_EQ(m_context->fontCount, 32);
}

// Deleting the first entry moves b (use count 2) and c down one slot. The next new font is
// appended after them, at index 2.
TEST_F(PxwFontTest, DeletingAnEntryMovesTheLaterOnesDown) {
  PXWFONT a = makeFont("Arial"), b = makeFont("Courier New"), c = makeFont("Times New Roman");
  pxwCreateFont(&a);
  pxwCreateFont(&b);
  PXWFONT b2 = b;
  pxwCreateFont(&b2);
  pxwCreateFont(&c);
  ASSERT_EQ(m_context->fontCount, 3);

  pxwDeleteFont(&a);
  ASSERT_EQ(m_context->fontCount, 2);
  EXPECT_TRUE(pxwCompareFont(&m_context->fontCache[0], &b));
  EXPECT_EQ(m_context->fontUseCounts[0], 2);
  EXPECT_TRUE(pxwCompareFont(&m_context->fontCache[1], &c));
  EXPECT_EQ(m_context->fontUseCounts[1], 1);

  PXWFONT d = makeFont("Arial", "Italic");
  d.logFont.lfItalic = 1;
  pxwCreateFont(&d);
  ASSERT_EQ(m_context->fontCount, 3);
  EXPECT_TRUE(pxwCompareFont(&m_context->fontCache[2], &d));
  EXPECT_EQ(m_context->fontUseCounts[2], 1);
}

TEST_F(PxwFontTest, MetricsAreInEmUnitsAndTheHeightIsATenthAboveTheTallestGlyph) {
  PXWFONT font = makeFont("Arial");
  pxwCreateFont(&font);
  ASSERT_NE(font.listBase, 0u);

  // The font height is the tallest black box among all the glyph metrics, times 1.1.
  float tallest = 0.0f;
  for (const GLYPHMETRICSFLOAT &m : font.glyphMetrics)
    tallest = std::max(tallest, m.gmfBlackBoxY);
  EXPECT_FLOAT_EQ(font.height, tallest * 1.1f);

  // "Arial" comes out metric-compatible: its 'A' advances 1366/2048 em.
  const GLYPHMETRICSFLOAT &a = font.glyphMetrics['A'];
  EXPECT_NEAR(a.gmfCellIncX, 1366.0f / 2048.0f, 1e-4f);
  EXPECT_EQ(a.gmfCellIncY, 0.0f);
  EXPECT_GT(a.gmfBlackBoxY, 0.6f);
  EXPECT_LT(a.gmfBlackBoxY, 0.8f);
  EXPECT_NEAR(a.gmfptGlyphOrigin.y, a.gmfBlackBoxY, 0.02f); // stands on the baseline

  // A space advances but has no black box.
  const GLYPHMETRICSFLOAT &space = font.glyphMetrics[' '];
  EXPECT_GT(space.gmfCellIncX, 0.2f);
  EXPECT_EQ(space.gmfBlackBoxX, 0.0f);
  // Windows-1252 codes reach their Unicode glyphs: 0x80 is the euro sign.
  EXPECT_GT(font.glyphMetrics[0x80].gmfBlackBoxX, 0.3f);
  EXPECT_GT(font.glyphMetrics[0xE9].gmfBlackBoxY, font.glyphMetrics['e'].gmfBlackBoxY);
}

// Every sampled glyph of the fixed-pitch face advances as far as 'M'. A weight of 700 gives 'l' a
// wider black box than 400 does.
TEST_F(PxwFontTest, FixedPitchFacesKeepOneAdvanceAndBoldIsWider) {
  PXWFONT mono = makeFont("Courier New");
  pxwCreateFont(&mono);
  for (const unsigned char c : {'i', 'W', 'm', '.'})
    EXPECT_FLOAT_EQ(mono.glyphMetrics[c].gmfCellIncX, mono.glyphMetrics['M'].gmfCellIncX) << c;

  PXWFONT regular = makeFont("Arial"), bold = makeFont("Arial", "Bold", 700);
  pxwCreateFont(&regular);
  pxwCreateFont(&bold);
  EXPECT_GT(bold.glyphMetrics['l'].gmfBlackBoxX, regular.glyphMetrics['l'].gmfBlackBoxX);
}

TEST_F(PxwFontTest, AWidthScalesTheOutlinesAcrossOnly) {
  // A fixed-pitch face's average width is its one advance: at an em height
  // (negative) of 40, a width of 12 gives every glyph 12/40 em.
  PXWFONT mono = makeFont("Courier New", "Regular", 400, -40);
  mono.logFont.lfWidth = 12;
  pxwCreateFont(&mono);
  ASSERT_NE(mono.listBase, 0u);
  for (const unsigned char c : {'i', 'W', 'm'})
    EXPECT_NEAR(mono.glyphMetrics[c].gmfCellIncX, 12.0f / 40.0f, 1e-4f) << c;

  // The labels' font: height 36 (a cell height), width 15. The glyphs come
  // out narrower, their heights and baselines untouched; the scale follows
  // the width (a negative width is its size).
  PXWFONT plain = makeFont("Arial"), narrow = makeFont("Arial"), wide = makeFont("Arial");
  // The check below expects the advances at width -30 to be 30/15 = 2 times those at width 15.
  narrow.logFont.lfWidth = 15;
  wide.logFont.lfWidth = -30;
  for (PXWFONT *font : {&plain, &narrow, &wide})
    pxwCreateFont(font);
  for (const unsigned char c : {'A', 'g', 'W'}) {
    const GLYPHMETRICSFLOAT &p = plain.glyphMetrics[c], &n = narrow.glyphMetrics[c], &w = wide.glyphMetrics[c];
    EXPECT_LT(n.gmfCellIncX, 0.9f * p.gmfCellIncX) << c;
    EXPECT_LT(n.gmfBlackBoxX, 0.9f * p.gmfBlackBoxX) << c;
    // Only the horizontal direction changes: black-box heights, baselines and the font height
    // match the plain font.
    EXPECT_FLOAT_EQ(n.gmfBlackBoxY, p.gmfBlackBoxY) << c;
    EXPECT_FLOAT_EQ(n.gmfptGlyphOrigin.y, p.gmfptGlyphOrigin.y) << c;
    EXPECT_NEAR(w.gmfCellIncX, 2.0f * n.gmfCellIncX, 1e-4f) << c;
  }
  EXPECT_FLOAT_EQ(narrow.height, plain.height);
}

TEST_F(PxwFontTest, AnUnknownFaceFallsBackToADefaultFace) {
  // Unknown, not UTF-8, and filling the whole field without a terminator.
  for (const std::string_view face :
       {"No Such Face Qzx", "Caf\xE9 \xFF\x80", "0123456789abcdefghijklmnopqrstuvwxyz"}) {
    // The face is copied with the whole field size, so the longest name leaves no terminator.
    PXWFONT font = makeFont("");
    face.copy(font.logFont.lfFaceName, sizeof font.logFont.lfFaceName);
    pxwCreateFont(&font);
    EXPECT_NE(font.listBase, 0u) << face;
    EXPECT_GT(font.glyphMetrics['A'].gmfCellIncX, 0.3f) << face;
    EXPECT_GT(font.height, 0.5f) << face;
  }
  // The three faces differ, so each one got its own cache entry.
  EXPECT_EQ(m_context->fontCount, 3);
}

// The face named is the one the outlines come from: asked for by its own
// names, it gives the same outlines as the logical font it was named for.
TEST_F(PxwFontTest, TheDrawnFaceIsNamedByFamilyAndStyle) {
  const auto outline = [](const LOGFONTA &logFont) {
    // Called with no buffer, it returns the size needed, or UINT32_MAX, which is taken here as an
    // empty outline.
    const uint32_t size = pxwGetGlyphOutline(&logFont, 'g', 0, nullptr);
    std::vector<unsigned char> bytes(size == UINT32_MAX ? 0 : size);
    pxwGetGlyphOutline(&logFont, 'g', uint32_t(bytes.size()), bytes.data());
    return bytes;
  };
  char family[32], style[32];
  PXWFONT bold = makeFont("DejaVu Sans", "Whatever", 700);
  // Weight 700 selects the Bold style, whatever styleName says.
  ASSERT_TRUE(pxwGetFontFace(&bold.logFont, family, sizeof family, style, sizeof style));
  EXPECT_STREQ(family, "DejaVu Sans");
  EXPECT_STREQ(style, "Bold");

  PXWFONT unknown = makeFont("No Such Face Qzx");
  ASSERT_TRUE(pxwGetFontFace(&unknown.logFont, family, sizeof family, style, sizeof style));
  // Asked for by name, the family that the unknown face fell back to must give the same 'g'
  // outline.
  PXWFONT named = makeFont(family);
  const std::vector<unsigned char> drawn = outline(unknown.logFont);
  EXPECT_FALSE(drawn.empty());
  EXPECT_EQ(outline(named.logFont), drawn) << family << " " << style;

  // A name that does not fit its buffer gives none.
  char small[4] = "abc";
  // When the family buffer is too small, pxwGetFontFace fails and leaves the buffer as an empty
  // string.
  EXPECT_FALSE(pxwGetFontFace(&bold.logFont, small, sizeof small, style, sizeof style));
  EXPECT_STREQ(small, "");
}

TEST_F(PxwFontTest, ListsDrawFilledGlyphsWithHolesAndAdvanceByTheMetrics) {
  PXWFONT font = makeFont("Arial");
  pxwCreateFont(&font);
  ASSERT_NE(font.listBase, 0u);

  // Draws 'O' at 80 pixels per em and finds the bounding box of the pixels brighter than half
  // (above 127).
  const float size = 80.0f;
  const std::vector<unsigned char> o = draw(font, 'O', size);
  const GLYPHMETRICSFLOAT &m = font.glyphMetrics['O'];
  int left = 128, right = -1, bottom = 128, top = -1;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      if (o[y * 128 + x] > 127) {
        left = std::min(left, x), right = std::max(right, x);
        bottom = std::min(bottom, y), top = std::max(top, y);
      }
  ASSERT_GE(right, 0) << "nothing drawn";
  // Each edge must sit within 1.5 pixels of the metrics, scaled by size and offset by 20. Origin x
  // is the left edge and origin y the top; the black box extends right and down. The +1 turns the
  // last lit pixel into an edge.
  EXPECT_NEAR(left, 20 + m.gmfptGlyphOrigin.x * size, 1.5);
  EXPECT_NEAR(right + 1, 20 + (m.gmfptGlyphOrigin.x + m.gmfBlackBoxX) * size, 1.5);
  EXPECT_NEAR(top + 1, 20 + m.gmfptGlyphOrigin.y * size, 1.5);
  EXPECT_NEAR(bottom, 20 + (m.gmfptGlyphOrigin.y - m.gmfBlackBoxY) * size, 1.5);
  // The counter of the O stays empty, its ring is filled.
  const int cx = (left + right) / 2, cy = (bottom + top) / 2;
  EXPECT_EQ(o[cy * 128 + cx], 0);
  // Two pixels inside the left edge lies on the ring.
  EXPECT_GT(o[cy * 128 + left + 2], 127);

  // Each list ends by moving to the next character.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glListBase(font.listBase);
  glCallLists(3, GL_UNSIGNED_BYTE, "AVa");
  GLfloat matrix[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
  // Starting from the identity, only the advances move the matrix, so its x translation is the sum
  // of the three advances.
  EXPECT_NEAR(matrix[12],
              font.glyphMetrics['A'].gmfCellIncX + font.glyphMetrics['V'].gmfCellIncX +
                  font.glyphMetrics['a'].gmfCellIncX,
              1e-5);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PxwFontTest, ACompatibleContextRebuildsTheFontsInAnotherGlContext) {
  PXWFONT font = makeFont("Arial");
  pxwCreateFont(&font);
  PXWFONT again = font;
  pxwCreateFont(&again);
  ASSERT_NE(font.listBase, 0u);

  zntest::GlxContext other(32, 32); // shares nothing with the fixture's context
  ASSERT_TRUE(other.ok());
  // The fixture's lists are not visible in this GL context.
  EXPECT_FALSE(glIsList(font.listBase));
  // The copy keeps the model's list bases and use counts and rebuilds the lists in the GL context
  // that is now current.
  PXWCONTEXT *copy = pxwCreateCompatibleContext(m_context);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->fontCount, 1);
  EXPECT_EQ(copy->fontUseCounts[0], 2);
  EXPECT_EQ(copy->fontCache[0].listBase, font.listBase);
  EXPECT_TRUE(glIsList(font.listBase + 'A'));
  EXPECT_FLOAT_EQ(copy->fontCache[0].height, font.height);

  // The copy's fonts are handed out there as the model's are here.
  pxwMakeCurrent(copy);
  PXWFONT there = makeFont("Arial");
  pxwCreateFont(&there);
  EXPECT_EQ(there.listBase, font.listBase);
  EXPECT_EQ(copy->fontUseCounts[0], 3);
  // Restores the fixture's context and its GL context before teardown.
  pxwMakeCurrent(m_context);
  pxwDeleteContext(copy);
  ASSERT_TRUE(m_gl.makeCurrent());
}

} // namespace
