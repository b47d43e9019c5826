/*
 * Resolves a Windows-style logical font to font files through fontconfig. A query pattern is built
 * from the face name, generic family, weight, slant and pitch, then given fontconfig's configured
 * and default substitutions. The best match supplies the file, face index, names, transform matrix
 * and emboldening flag. The lookup runs with and without the face name, and distinct results are
 * kept in that order.
 */
#include "glx/FontMatch.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace pxw {

namespace {

// Lets unique_ptr release fontconfig patterns, so every early return frees both the query and the
// match.
struct PatternDeleter {
  void operator()(FcPattern *p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// Windows pitch-and-family bits: the family in the high nibble, the pitch
// in the low two bits.
constexpr uint8_t kFixedPitch = 1;
// Families without a case fall back on the pitch bits, so 0x01 gives monospace and 0x00 or 0x02
// gives sans-serif.
const char *genericFamily(uint8_t pitchAndFamily) {
  switch (pitchAndFamily & 0xf0) {
  case 0x10:
    return "serif";
  case 0x30:
    return "monospace";
  case 0x40:
    return "cursive";
  case 0x50:
    return "fantasy";
  default:
    return (pitchAndFamily & 3) == kFixedPitch ? "monospace" : "sans-serif";
  }
}

Pattern makePattern(const LOGFONTA &lf, bool withFace) {
  Pattern pattern(FcPatternCreate());
  if (!pattern)
    return pattern;
  // The face name field need not be terminated, so its length is capped at the array size.
  const std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
  if (withFace && !face.empty())
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(face.c_str()));
  // Added after the face name, the generic family ranks below it and stands in when the name
  // matches nothing.
  FcPatternAddString(pattern.get(), FC_FAMILY,
                     reinterpret_cast<const FcChar8 *>(genericFamily(lf.lfPitchAndFamily)));
  // Windows weights are the OpenType scale; 0 means "don't care".
  if (lf.lfWeight > 0)
    FcPatternAddDouble(pattern.get(), FC_WEIGHT,
                       FcWeightFromOpenTypeDouble(std::clamp(lf.lfWeight, 1, 1000)));
  FcPatternAddInteger(pattern.get(), FC_SLANT, lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if ((lf.lfPitchAndFamily & 3) == kFixedPitch)
    FcPatternAddInteger(pattern.get(), FC_SPACING, FC_MONO);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  // Configuration substitutions run before default ones, and both must run before matching.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  return pattern;
}

bool resolve(const FcPattern *wanted, FontFile &out) {
  FcResult result = FcResultNoMatch;
  // The match is a new pattern owned here; strings read from it point into it, so each is copied
  // into out before it is destroyed.
  Pattern match(FcFontMatch(nullptr, const_cast<FcPattern *>(wanted), &result));
  if (!match)
    return false;
  FcChar8 *file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file)
    return false;
  out.path = reinterpret_cast<const char *>(file);
  for (auto [object, name] : {std::pair{FC_FAMILY, &out.family}, std::pair{FC_STYLE, &out.style}}) {
    FcChar8 *text = nullptr;
    if (FcPatternGetString(match.get(), object, 0, &text) == FcResultMatch && text)
      *name = reinterpret_cast<const char *>(text);
  }
  int index = 0;
  if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) == FcResultMatch)
    out.index = index;
  FcMatrix *matrix = nullptr;
  if (FcPatternGetMatrix(match.get(), FC_MATRIX, 0, &matrix) == FcResultMatch && matrix) {
    out.matrix[0] = matrix->xx;
    out.matrix[1] = matrix->xy;
    out.matrix[2] = matrix->yx;
    out.matrix[3] = matrix->yy;
  }
  FcBool embolden = FcFalse;
  if (FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &embolden) == FcResultMatch)
    out.embolden = embolden == FcTrue;
  return true;
}

} // namespace

std::vector<FontFile> matchFont(const LOGFONTA &logFont) {
  std::vector<FontFile> files;
  if (!FcInit())
    return files;
  // Two passes, face name first, then generic only. A result with the same path and index as an
  // earlier one is skipped, so the list holds zero, one or two files; it holds one when the face
  // name resolves to the default face anyway.
  for (const bool withFace : {true, false}) {
    const Pattern pattern = makePattern(logFont, withFace);
    FontFile file;
    if (pattern && resolve(pattern.get(), file) &&
        std::none_of(files.begin(), files.end(), [&](const FontFile &f) {
          return f.path == file.path && f.index == file.index;
        }))
      files.push_back(std::move(file));
  }
  return files;
}

} // namespace pxw
