/*
 * Builds display lists of glyph outlines for a font and shares them through a per-context cache
 * keyed by the whole LOGFONTA plus the style name. pxwCreateFont either reuses a cached entry's
 * list base, height and metrics and raises its use count, or builds new lists and caches them
 * while room remains. pxwDeleteFont drops one use and frees the lists and the slot once none
 * remain. fontCache and fontUseCounts are indexed by the same slot and move in step. The outline
 * and face queries work on a bare LOGFONTA without touching the cache.
 */
#include "pxwFont.h"

#include "pxwContext.h"

#include "glx/GlyphOutlines.h"

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>
#include <cstring>
#include <iterator>

namespace {

// Every font covers codes 0 to 255, one list each, counting up from its base.
constexpr GLsizei kGlyphs = 256;

// The line height: the tallest black box and a tenth more.
float lineHeight(const GLYPHMETRICSFLOAT *metrics) {
  float height = 0.0f;
  for (int i = 0; i < kGlyphs; ++i)
    height = std::max(height, metrics[i].gmfBlackBoxY);
  // After a failed build all metrics are zeroed, so the height is 0.
  return height * 1.1f;
}

// Builds the lists at the font's base (a new base when generating); a build
// that fails leaves base 0 and no lists.
void buildOutlines(PXWFONT &font, bool generate) {
  if (generate)
    font.listBase = glGenLists(kGlyphs);
  // glGenLists returns 0 when it cannot reserve the range, so the build is skipped.
  if (font.listBase != 0 &&
      !pxw::buildGlyphOutlines(font.logFont, font.listBase, font.glyphMetrics)) {
    glDeleteLists(font.listBase, kGlyphs);
    font.listBase = 0;
  }
  if (font.listBase == 0)
    std::fill(std::begin(font.glyphMetrics), std::end(font.glyphMetrics), GLYPHMETRICSFLOAT{});
  font.height = lineHeight(font.glyphMetrics);
}

// The first cached font equal to font, or -1.
int32_t findCached(const PXWCONTEXT *c, const PXWFONT *font) {
  for (int32_t i = 0; i < c->fontCount; ++i)
    if (pxwCompareFont(&c->fontCache[i], font))
      return i;
  return -1;
}

// Compares at most the array size, so names that fill the whole array without a terminator still
// compare.
bool sameName(const char *a, const char *b, size_t size) { return std::strncmp(a, b, size) == 0; }

} // namespace

bool pxwCompareFont(const PXWFONT *a, const PXWFONT *b) {
  // Two nulls are equal; a null and a font are not.
  if (!a || !b)
    return a == b;
  const LOGFONTA &x = a->logFont, &y = b->logFont;
  return x.lfHeight == y.lfHeight && x.lfWidth == y.lfWidth &&
         x.lfEscapement == y.lfEscapement && x.lfOrientation == y.lfOrientation &&
         x.lfWeight == y.lfWeight && x.lfItalic == y.lfItalic &&
         x.lfUnderline == y.lfUnderline && x.lfStrikeOut == y.lfStrikeOut &&
         x.lfCharSet == y.lfCharSet && x.lfOutPrecision == y.lfOutPrecision &&
         x.lfClipPrecision == y.lfClipPrecision && x.lfQuality == y.lfQuality &&
         x.lfPitchAndFamily == y.lfPitchAndFamily &&
         sameName(x.lfFaceName, y.lfFaceName, sizeof x.lfFaceName) &&
         sameName(a->styleName, b->styleName, sizeof a->styleName);
}

void pxwCreateFont(PXWFONT *font) {
  if (!font)
    return;
  PXWCONTEXT *c = pxwGetCurrentContext();
  if (c) {
    const int32_t slot = findCached(c, font);
    if (slot >= 0) {
      const PXWFONT &cached = c->fontCache[slot];
      font->listBase = cached.listBase;
      font->height = cached.height;
      std::copy(std::begin(cached.glyphMetrics), std::end(cached.glyphMetrics),
                std::begin(font->glyphMetrics));
      ++c->fontUseCounts[slot];
      return;
    }
  }
  buildOutlines(*font, true);
  // Without a context, or with a full cache, the font is complete but unshared.
  if (c && c->fontCount < c->fontCacheCapacity) {
    c->fontCache[c->fontCount] = *font;
    c->fontUseCounts[c->fontCount] = 1;
    ++c->fontCount;
  }
}

void pxwReCreateFont(PXWFONT *font) {
  // A font that never got lists has no base to rebuild at.
  if (font && font->listBase != 0)
    buildOutlines(*font, false);
}

int32_t pxwDeleteFont(PXWFONT *font) {
  PXWCONTEXT *c = pxwGetCurrentContext();
  if (!c || !font)
    return -1;
  const int32_t slot = findCached(c, font);
  if (slot < 0)
    return -1;
  int32_t &uses = c->fontUseCounts[slot];
  // An entry kept with no uses (its lists were gone) stays at zero.
  if (uses > 0)
    --uses;
  if (uses > 0)
    return uses;
  const GLuint base = c->fontCache[slot].listBase;
  if (!glIsList(base))
    return 0;
  glDeleteLists(base, kGlyphs);
  // Later entries and their counts shift down one slot together, so the two arrays stay aligned.
  std::move(c->fontCache + slot + 1, c->fontCache + c->fontCount, c->fontCache + slot);
  std::move(c->fontUseCounts + slot + 1, c->fontUseCounts + c->fontCount,
            c->fontUseCounts + slot);
  --c->fontCount;
  return 0;
}

uint32_t pxwGetGlyphOutline(const LOGFONTA *logFont, uint32_t code, uint32_t size, void *buffer) {
  std::vector<unsigned char> outline;
  // Only single-byte codes have outlines. UINT32_MAX marks every failure, including an outline too
  // large to report.
  if (!logFont || code > 255 || !pxw::glyphOutline(*logFont, code, outline) || outline.size() >= UINT32_MAX)
    return UINT32_MAX;
  // A null buffer or a zero size asks for the byte count only.
  if (!buffer || size == 0)
    return uint32_t(outline.size());
  if (size < outline.size())
    return UINT32_MAX;
  std::copy(outline.begin(), outline.end(), static_cast<unsigned char *>(buffer));
  return uint32_t(outline.size());
}

bool pxwGetFontFace(const LOGFONTA *logFont, char *family, uint32_t familySize, char *style, uint32_t styleSize) {
  if (!family || familySize == 0 || !style || styleSize == 0)
    return false;
  family[0] = style[0] = '\0';
  pxw::FontFile face;
  // Both names must fit with their terminator; otherwise both stay empty and false is returned.
  if (!logFont || !pxw::drawnFace(*logFont, face) || face.family.size() >= familySize ||
      face.style.size() >= styleSize)
    return false;
  std::copy(face.family.begin(), face.family.end(), family);
  family[face.family.size()] = '\0';
  std::copy(face.style.begin(), face.style.end(), style);
  style[face.style.size()] = '\0';
  return true;
}
