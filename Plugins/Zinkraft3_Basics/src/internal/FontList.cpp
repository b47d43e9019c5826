/*
 * Lists outline fonts through fontconfig for the text sheet. List builds a pattern (outline fonts,
 * and one family when given) and an object set, then hands them to FcFontList; each fontconfig
 * object is held by a unique_ptr whose deleter calls the matching destroy function. StringOf reads
 * the first string value of an object. Families keeps its sorted, de-duplicated names in function
 * statics tied to the current configuration. Faces turns each font that a family heads into a Face
 * with an OpenType weight, and Styles reduces those faces to their sorted style names.
 */
#include "internal/FontList.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace znx::fonts {

namespace {

// A length in bytes (std::string::size), not in characters.
constexpr size_t kFaceNameBytes = 31;

struct PatternFree {
  void operator()(FcPattern *p) const { FcPatternDestroy(p); }
};
struct ObjectSetFree {
  void operator()(FcObjectSet *s) const { FcObjectSetDestroy(s); }
};
struct FontSetFree {
  void operator()(FcFontSet *s) const { FcFontSetDestroy(s); }
};

// The outline fonts (of the family, when given) with the objects asked for.
std::unique_ptr<FcFontSet, FontSetFree> List(const std::string *family, std::initializer_list<const char *> objects) {
  // Without a loaded configuration there is nothing to list: null, which the callers read as no
  // fonts.
  if (!FcInit())
    return nullptr;
  std::unique_ptr<FcPattern, PatternFree> pattern(FcPatternCreate());
  if (!pattern)
    return nullptr;
  // Outline fonts only, so bitmap-only fonts never reach any list.
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  if (family)
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(family->c_str()));
  std::unique_ptr<FcObjectSet, ObjectSetFree> set(FcObjectSetCreate());
  if (!set)
    return nullptr;
  for (const char *object : objects)
    FcObjectSetAdd(set.get(), object);
  // A null configuration makes FcFontList use the current one; a null result reads as no fonts in
  // the callers' checks.
  return std::unique_ptr<FcFontSet, FontSetFree>(FcFontList(nullptr, pattern.get(), set.get()));
}

std::string StringOf(FcPattern *font, const char *object) {
  FcChar8 *text = nullptr;
  // Index 0 takes the first value only, so a font with several family names answers its first; no
  // match or a null text gives the empty string.
  return FcPatternGetString(font, object, 0, &text) == FcResultMatch && text
             ? std::string(reinterpret_cast<const char *>(text))
             : std::string();
}

} // namespace

std::vector<std::string> Families() {
  // Listing every font takes long: the list is kept until fontconfig reads
  // its configuration again (a new current configuration).
  static FcConfig *listedFor = nullptr;
  static std::vector<std::string> families;
  if (!FcInit())
    return {};
  // Lists again when the configuration pointer has changed or the last listing found nothing; an
  // empty list is never kept, so a system without fonts lists anew on each call.
  if (FcConfig *current = FcConfigGetCurrent(); current != listedFor || families.empty()) {
    std::set<std::string> names;
    // The std::set orders names by bytes and drops the duplicates that fonts of several files or
    // styles bring.
    if (auto fonts = List(nullptr, {FC_FAMILY}))
      for (int i = 0; i < fonts->nfont; ++i)
        if (std::string name = StringOf(fonts->fonts[i], FC_FAMILY); !name.empty() && name.size() <= kFaceNameBytes)
          names.insert(std::move(name));
    families.assign(names.begin(), names.end());
    listedFor = current;
  }
  // The caller gets a copy, so a later relisting does not change a list it already holds.
  return families;
}

std::vector<Face> Faces(const std::string &family) {
  std::vector<Face> faces;
  // Unlike Families, nothing is kept here: each call asks fontconfig again.
  auto fonts = List(&family, {FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_SPACING});
  for (int i = 0; fonts && i < fonts->nfont; ++i) {
    FcPattern *font = fonts->fonts[i];
    // A pattern of the family lists fonts with it among their names: only
    // the ones it heads are the family's own.
    if (StringOf(font, FC_FAMILY) != family)
      continue;
    Face face;
    face.style = StringOf(font, FC_STYLE);
    // The weight is tried as a double, then as an integer; with neither, the regular weight
    // stands.
    double weight = FC_WEIGHT_REGULAR;
    if (FcPatternGetDouble(font, FC_WEIGHT, 0, &weight) != FcResultMatch) {
      int whole = FC_WEIGHT_REGULAR;
      if (FcPatternGetInteger(font, FC_WEIGHT, 0, &whole) == FcResultMatch)
        weight = whole;
    }
    // From fontconfig's weight scale to OpenType's, held to 1..1000: FC_WEIGHT_REGULAR (80) gives
    // 400 and FC_WEIGHT_BOLD (200) gives 700.
    face.weight = std::clamp(int(std::lround(FcWeightToOpenTypeDouble(weight))), 1, 1000);
    int slant = FC_SLANT_ROMAN;
    // Any slant but roman, oblique included, counts as italic; a font without a slant is upright.
    face.italic = FcPatternGetInteger(font, FC_SLANT, 0, &slant) == FcResultMatch && slant != FC_SLANT_ROMAN;
    int spacing = FC_PROPORTIONAL;
    // Only FC_MONO marks a face mono; dual-width and charcell fonts count as proportional.
    face.mono = FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch && spacing == FC_MONO;
    // A face without a style name is left out, so it never reaches Styles.
    if (!face.style.empty())
      faces.push_back(face);
  }
  return faces;
}

// Built on Faces, so each call lists the family anew; the set merges styles that several files
// repeat.
std::vector<std::string> Styles(const std::string &family) {
  std::set<std::string> styles;
  for (const Face &face : Faces(family))
    styles.insert(face.style);
  return {styles.begin(), styles.end()};
}

} // namespace znx::fonts
