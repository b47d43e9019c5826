/*
 * Turns the glyphs of a logical font into OpenGL display lists and into native-layout glyph
 * outlines, reading the first fontconfig match that FreeType opens. Both paths choose a symbol or
 * Unicode character map and compute a horizontal scale from the asked width. Each outline then
 * gets the match's matrix and emboldening. buildGlyphOutlines flattens unscaled outlines into
 * em-unit polylines and tessellates them with GLU, compiling one list per code. glyphOutline
 * scales one glyph to the asked height and serialises its lines and quadratic splines as polygon
 * records.
 */
#include "glx/GlyphOutlines.h"

#include "glx/FontMatch.h"
#include "pxwFont.h"
#include "pxwFontCodes.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <GL/glu.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

namespace pxw {

namespace {

// Only the low byte of code reaches the code table, whose character is then looked up in the face.
char32_t toUnicode(unsigned code) { return FontCodes::Character(static_cast<unsigned char>(code)); }

// Deleters let unique_ptr release the FreeType library, faces and the GLU tessellator on every
// return path.
struct LibraryDeleter {
  void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct FaceDeleter {
  void operator()(FT_Face f) const { FT_Done_Face(f); }
};
struct TessDeleter {
  void operator()(GLUtesselator *t) const { gluDeleteTess(t); }
};
using Library = std::unique_ptr<FT_LibraryRec_, LibraryDeleter>;
using Face = std::unique_ptr<FT_FaceRec_, FaceDeleter>;
using Tessellator = std::unique_ptr<GLUtesselator, TessDeleter>;

using Point = std::array<GLdouble, 3>;
using Contour = std::vector<Point>;

// Turns a glyph outline into closed polylines in em units. Curves are split
// until they stray at most one design unit from their chords.
class Flattener {
public:
  // scale converts design units to em units: 1 / units_per_EM.
  explicit Flattener(double scale) : m_scale(scale) {}

  // The walk runs through the four callbacks with this object as user data, and a failed walk
  // empties the result. A contour ending back on its start loses that duplicate point, and
  // contours left with fewer than 3 points, which enclose nothing, are removed. The contours are
  // moved out, so each Flattener is run once.
  std::vector<Contour> run(FT_Outline &outline) {
    m_contours.clear();
    FT_Outline_Funcs funcs{};
    funcs.move_to = &Flattener::moveTo;
    funcs.line_to = &Flattener::lineTo;
    funcs.conic_to = &Flattener::conicTo;
    funcs.cubic_to = &Flattener::cubicTo;
    if (FT_Outline_Decompose(&outline, &funcs, this) != 0)
      m_contours.clear();
    for (Contour &c : m_contours)
      if (c.size() > 1 && c.front() == c.back())
        c.pop_back();
    std::erase_if(m_contours, [](const Contour &c) { return c.size() < 3; });
    return std::move(m_contours);
  }

private:
  static Flattener &self(void *user) { return *static_cast<Flattener *>(user); }

  void add(double x, double y) { m_contours.back().push_back({x * m_scale, y * m_scale, 0.0}); }

  // Opens a contour and records the pen, which later curves need as their first point.
  static int moveTo(const FT_Vector *to, void *user) {
    Flattener &f = self(user);
    f.m_contours.emplace_back();
    f.m_x = to->x, f.m_y = to->y;
    f.add(f.m_x, f.m_y);
    return 0;
  }

  static int lineTo(const FT_Vector *to, void *user) {
    Flattener &f = self(user);
    // A segment before any move_to has no contour; returning nonzero stops FT_Outline_Decompose,
    // which run then treats as failure.
    if (f.m_contours.empty())
      return 1;
    f.m_x = to->x, f.m_y = to->y;
    f.add(f.m_x, f.m_y);
    return 0;
  }

  // Picks the chord count for a stray of at most one unit, n >= sqrt(bend), where bend is the
  // stray of a single chord, capped at 64. E.g. bend 100 gives 10, and bend 0 (a straight curve)
  // gives 1.
  static int segments(double bend) {
    return std::clamp(static_cast<int>(std::ceil(std::sqrt(bend))), 1, 64);
  }

  static int conicTo(const FT_Vector *c, const FT_Vector *to, void *user) {
    Flattener &f = self(user);
    if (f.m_contours.empty())
      return 1;
    const double x0 = f.m_x, y0 = f.m_y;
    const double x1 = c->x, y1 = c->y, x2 = to->x, y2 = to->y;
    // A quadratic strays |p0 - 2 p1 + p2| / (8 n^2) from n chords.
    const int n = segments(std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2) / 8.0);
    // Emits the n chord ends at t = i / n; the start is already on the contour. E.g. p0 (0,0), p1
    // (400,800), p2 (800,0) gives a second difference of 1600, bend 200 and n = 15.
    for (int i = 1; i <= n; ++i) {
      const double t = static_cast<double>(i) / n, u = 1.0 - t;
      f.add(u * u * x0 + 2 * u * t * x1 + t * t * x2, u * u * y0 + 2 * u * t * y1 + t * t * y2);
    }
    f.m_x = x2, f.m_y = y2;
    return 0;
  }

  static int cubicTo(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user) {
    Flattener &f = self(user);
    if (f.m_contours.empty())
      return 1;
    const double x0 = f.m_x, y0 = f.m_y, x1 = c1->x, y1 = c1->y;
    const double x2 = c2->x, y2 = c2->y, x3 = to->x, y3 = to->y;
    // A cubic strays at most 3 L / (4 n^2), L its largest second difference.
    const double bend = std::max(std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2),
                                 std::hypot(x1 - 2 * x2 + x3, y1 - 2 * y2 + y3));
    // E.g. a largest second difference of 1200 gives 900 and 30 segments.
    const int n = segments(0.75 * bend);
    for (int i = 1; i <= n; ++i) {
      const double t = static_cast<double>(i) / n, u = 1.0 - t;
      const double a = u * u * u, b = 3 * u * u * t, cc = 3 * u * t * t, d = t * t * t;
      f.add(a * x0 + b * x1 + cc * x2 + d * x3, a * y0 + b * y1 + cc * y2 + d * y3);
    }
    f.m_x = x3, f.m_y = y3;
    return 0;
  }

  double m_scale;
  // The pen, kept in unscaled design units because the curve formulas take raw control points.
  double m_x = 0.0, m_y = 0.0;
  std::vector<Contour> m_contours;
};

// Vertices the tessellator makes where outlines cross; they must live until
// the polygon ends.
struct TessPolygon {
  // A deque keeps earlier elements in place on push_back, so pointers already handed to the
  // tessellator stay valid.
  std::deque<Point> extra;
};

// The callbacks emit straight into GL, so tessellating inside glNewList records the primitives
// into that list.
void onBegin(GLenum type) { glBegin(type); }
void onVertex(void *vertex) { glVertex3dv(static_cast<const GLdouble *>(vertex)); }
void onEnd() { glEnd(); }
// A crossing gets a new vertex with the given coordinates only; weights and neighbour data go
// unused because vertices carry nothing else.
void onCombine(const GLdouble coords[3], void *[4], const GLfloat[4], void **out, void *polygon) {
  auto *p = static_cast<TessPolygon *>(polygon);
  p->extra.push_back({coords[0], coords[1], coords[2]});
  *out = p->extra.back().data();
}

// Null when GLU gives no tessellator; callbacks are set once and reused for every glyph.
Tessellator makeTessellator() {
  Tessellator tess(gluNewTess());
  if (!tess)
    return tess;
  GLUtesselator *t = tess.get();
  gluTessCallback(t, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&onBegin));
  gluTessCallback(t, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(&onVertex));
  gluTessCallback(t, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&onEnd));
  gluTessCallback(t, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&onCombine));
  // Glyphs lie in the plane z = 0 and face the viewer.
  gluTessNormal(t, 0.0, 0.0, 1.0);
  return tess;
}

// Contours must outlive gluTessEndPolygon, since GLU keeps the vertex pointers until then. Each
// point serves both as coordinates and as the vertex data onVertex receives. Empty glyphs such as
// space make no GL calls.
void tessellate(GLUtesselator *tess, const std::vector<Contour> &contours, bool evenOdd) {
  if (contours.empty())
    return;
  // Even-odd fill in the outline maps to the odd winding rule, otherwise nonzero.
  gluTessProperty(tess, GLU_TESS_WINDING_RULE,
                  evenOdd ? GLU_TESS_WINDING_ODD : GLU_TESS_WINDING_NONZERO);
  TessPolygon polygon;
  gluTessBeginPolygon(tess, &polygon);
  for (const Contour &contour : contours) {
    gluTessBeginContour(tess);
    for (const Point &p : contour)
      gluTessVertex(tess, const_cast<GLdouble *>(p.data()), const_cast<GLdouble *>(p.data()));
    gluTessEndContour(tess);
  }
  gluTessEndPolygon(tess);
}

// Null for a file that won't open, a face without outlines, or zero units per em, which would make
// scale divide by zero; the unique_ptr then closes the face.
Face openFace(FT_Library library, const FontFile &file) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0)
    return nullptr;
  Face owned(face);
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
    return nullptr;
  return owned;
}

// The first font matching the logical font that opens, with its file; null
// when none does.
Face openMatchedFace(FT_Library library, const LOGFONTA &logFont, FontFile &chosen) {
  for (FontFile &file : matchFont(logFont)) {
    if (Face face = openFace(library, file)) {
      chosen = std::move(file);
      return face;
    }
  }
  return nullptr;
}

// Symbol fonts place their glyphs at U+F000 + code.
bool selectSymbolMap(FT_Face face, uint8_t charSet) {
  constexpr uint8_t kSymbolCharset = 2;
  // A face already on a Unicode map keeps it unless the symbol charset is asked for. Otherwise it
  // switches to the MS symbol map, and the result says whether codes go through U+F000 + code.
  const bool hasUnicode = face->charmap && face->charmap->encoding == FT_ENCODING_UNICODE;
  if (hasUnicode && charSet != kSymbolCharset)
    return false;
  return FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;
}

// Embolden strength in design units, e.g. 2048 units per em gives 85.
FT_Pos emboldenStrength(FT_Face face) { return face->units_per_EM / 24; }

// The horizontal scale that gives the font the asked average character
// width at the asked height, as the logical font's width means it: 1 when
// no width is asked (or no height to measure it against). A positive height
// is the cell height (ascent plus descent), a negative one the em height.
double widthScale(FT_Face face, const LOGFONTA &logFont) {
  if (logFont.lfWidth == 0 || logFont.lfHeight == 0)
    return 1.0;
  const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  double average = os2 ? os2->xAvgCharWidth : 0.0;
  if (average <= 0.0) {
    // No stored average: that of the printable ASCII glyphs the face has.
    double sum = 0.0;
    int count = 0;
    // Glyphs load unscaled, so advances are in design units like xAvgCharWidth.
    for (char32_t code = 0x20; code < 0x7F; ++code) {
      const FT_UInt index = FT_Get_Char_Index(face, code);
      if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0) {
        sum += static_cast<double>(face->glyph->metrics.horiAdvance);
        ++count;
      }
    }
    average = count > 0 ? sum / count : 0.0;
  }
  // The cell prefers the Windows ascent plus descent, else FreeType's ascender minus its negative
  // descender.
  double cell = os2 ? double(os2->usWinAscent) + double(os2->usWinDescent) : 0.0;
  if (cell <= 0.0)
    cell = double(face->ascender) - double(face->descender);
  if (average <= 0.0 || cell <= 0.0)
    return 1.0;
  // E.g. lfHeight 24 with a 2400-unit cell at 2048 units per em gives an em of 20.48, and with an
  // average of 1000 units and lfWidth 10 the scale is 10 * 2048 / (1000 * 20.48) = 1.0. lfHeight
  // -20 gives an em of 20 and a scale of 1.024.
  const double em = logFont.lfHeight < 0 ? -double(logFont.lfHeight)
                                         : double(logFont.lfHeight) * face->units_per_EM / cell;
  return std::abs(double(logFont.lfWidth)) * face->units_per_EM / (average * em);
}

void buildGlyph(FT_Face face, const FontFile &file, double xScale, bool symbol, unsigned code, GLuint list,
                GLUtesselator *tess, GLYPHMETRICSFLOAT &metrics) {
  // NO_SCALE loads keep the outline in design units, so scale turns every measure into em units.
  const double scale = 1.0 / face->units_per_EM;
  const char32_t wanted = symbol ? 0xF000 + code : toUnicode(code);
  // Codes the face lacks get its missing-glyph shape, as Windows draws them.
  FT_UInt index = FT_Get_Char_Index(face, wanted);
  // A symbol face may also map the plain code.
  if (symbol && index == 0)
    index = FT_Get_Char_Index(face, code);
  const FT_Int32 flags = FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP;
  // If the glyph fails to load, glyph 0 is tried unless it was already the one asked for; bitmaps
  // and other non-outline results count as not loaded.
  bool loaded = FT_Load_Glyph(face, index, flags) == 0 ||
                (index != 0 && FT_Load_Glyph(face, 0, flags) == 0);
  loaded = loaded && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE;

  // Metrics are zeroed first, so an unloaded glyph reports zeros and still gets a list that draws
  // nothing and moves nothing.
  metrics = GLYPHMETRICSFLOAT{};
  std::vector<Contour> contours;
  bool evenOdd = false;
  double advanceX = 0.0, advanceY = 0.0;
  if (loaded) {
    FT_GlyphSlot slot = face->glyph;
    FT_Outline &outline = slot->outline;
    // The width's scale narrows or widens the slanted glyph: it multiplies
    // the matrix's x row.
    const double xx = file.matrix[0] * xScale, xy = file.matrix[1] * xScale;
    // FT_Matrix holds 16.16 fixed point: 1.0 becomes 65536 and 1.024 becomes 67109.
    const FT_Matrix matrix{static_cast<FT_Fixed>(std::lround(xx * 65536.0)),
                           static_cast<FT_Fixed>(std::lround(xy * 65536.0)),
                           static_cast<FT_Fixed>(std::lround(file.matrix[2] * 65536.0)),
                           static_cast<FT_Fixed>(std::lround(file.matrix[3] * 65536.0))};
    double advance = static_cast<double>(slot->metrics.horiAdvance);
    // Emboldening widens the outline, so the advance grows by the same strength; empty outlines
    // are left alone.
    if (file.embolden && outline.n_points > 0) {
      FT_Outline_Embolden(&outline, emboldenStrength(face));
      advance += static_cast<double>(emboldenStrength(face));
    }
    FT_Outline_Transform(&outline, &matrix);
    // The advance vector (advance, 0) through the matrix gives xx and yx times the advance, so a
    // matrix with a yx term also moves the pen vertically.
    advanceX = (xx * advance) * scale;
    advanceY = (file.matrix[2] * advance) * scale;
    // The black box and origin come from the transformed outline; the origin is its top-left
    // corner, xMin and yMax.
    if (outline.n_points > 0) {
      FT_BBox box{};
      FT_Outline_Get_BBox(&outline, &box);
      metrics.gmfBlackBoxX = static_cast<float>((box.xMax - box.xMin) * scale);
      metrics.gmfBlackBoxY = static_cast<float>((box.yMax - box.yMin) * scale);
      metrics.gmfptGlyphOrigin.x = static_cast<float>(box.xMin * scale);
      metrics.gmfptGlyphOrigin.y = static_cast<float>(box.yMax * scale);
    }
    metrics.gmfCellIncX = static_cast<float>(advanceX);
    metrics.gmfCellIncY = static_cast<float>(advanceY);
    evenOdd = (outline.flags & FT_OUTLINE_EVEN_ODD_FILL) != 0;
    contours = Flattener(scale).run(outline);
  }

  // The list draws the glyph, then translates by the advance, so calling consecutive lists lays
  // text along the baseline; it compiles into the GL context current now.
  glNewList(list, GL_COMPILE);
  tessellate(tess, contours, evenOdd);
  glTranslatef(static_cast<GLfloat>(advanceX), static_cast<GLfloat>(advanceY), 0.0f);
  glEndList();
}

} // namespace

namespace {

// Collects FreeType's contours as native polygons: lines run together,
// every conic one quadratic spline of its control and end, every cubic two
// quadratics of its halves. Points are 26.6 pixels until written.
class NativeOutline {
public:
  // True when FreeType walked the whole outline; a segment before any move_to aborts the walk.
  bool run(FT_Outline &outline) {
    FT_Outline_Funcs funcs{};
    funcs.move_to = &NativeOutline::moveTo;
    funcs.line_to = &NativeOutline::lineTo;
    funcs.conic_to = &NativeOutline::conicTo;
    funcs.cubic_to = &NativeOutline::cubicTo;
    return FT_Outline_Decompose(&outline, &funcs, this) == 0;
  }

  // Appends one record per contour: a header with the record's byte size and start point, then
  // each curve as its type and point count followed by its points. memcpy writes into the byte
  // buffer without assuming any alignment at the record's offset.
  void write(std::vector<unsigned char> &out) {
    for (Polygon &polygon : m_polygons) {
      // FreeType closes every contour with a line back to its start; the
      // native layout leaves the closing to its reader.
      if (!polygon.curves.empty() && polygon.curves.back().type == PXW_TT_PRIM_LINE &&
          polygon.curves.back().points.back() == polygon.start) {
        // E.g. a square from (0,0) through (1,0), (1,1) and (0,1) back to (0,0) is one line curve
        // of four points, stored as three.
        polygon.curves.back().points.pop_back();
        if (polygon.curves.back().points.empty())
          polygon.curves.pop_back();
      }
      if (polygon.curves.empty())
        continue;
      const size_t at = out.size();
      // The size is summed before writing so the buffer grows once per polygon; each curve takes
      // its head plus its points.
      uint32_t bytes = sizeof(PXWPOLYGONHEADER);
      for (const Curve &curve : polygon.curves)
        bytes += uint32_t(offsetof(PXWPOLYCURVE, apfx) + curve.points.size() * sizeof(PXWPOINTFX));
      out.resize(at + bytes);
      unsigned char *p = out.data() + at;
      const PXWPOLYGONHEADER header{bytes, PXW_TT_POLYGON_TYPE, fixed(polygon.start)};
      std::memcpy(p, &header, sizeof header);
      p += sizeof header;
      for (const Curve &curve : polygon.curves) {
        const uint16_t head[2] = {curve.type, uint16_t(curve.points.size())};
        std::memcpy(p, head, sizeof head);
        p += sizeof head;
        for (const Point26 &point : curve.points) {
          const PXWPOINTFX fx = fixed(point);
          std::memcpy(p, &fx, sizeof fx);
          p += sizeof fx;
        }
      }
    }
  }

private:
  using Point26 = std::array<FT_Pos, 2>;
  struct Curve {
    uint16_t type;
    std::vector<Point26> points;
  };
  struct Polygon {
    Point26 start;
    std::vector<Curve> curves;
  };

  // Multiplying by 1024 turns 6 fraction bits into 16; clamping to the int32 range divided by 1024
  // first keeps the product inside int32.
  static PXWPOINTFX fixed(const Point26 &p) {
    const auto clamp = [](FT_Pos v) {
      return int32_t(std::clamp<FT_Pos>(v, INT32_MIN / 1024, INT32_MAX / 1024) * 1024);
    };
    return {clamp(p[0]), clamp(p[1])};
  }
  static NativeOutline &self(void *user) { return *static_cast<NativeOutline *>(user); }

  // join extends a last curve of the same type, so consecutive lines merge into one line curve;
  // join false always starts a new curve. m_last tracks the pen for cubicTo.
  void add(uint16_t type, const Point26 &p, bool join) {
    std::vector<Curve> &curves = m_polygons.back().curves;
    if (!join || curves.empty() || curves.back().type != type)
      curves.push_back({type, {}});
    curves.back().points.push_back(p);
    m_last = p;
  }

  // Starts a polygon at the pen; the start point goes in the header, not in a curve.
  static int moveTo(const FT_Vector *to, void *user) {
    NativeOutline &o = self(user);
    o.m_polygons.push_back({{to->x, to->y}, {}});
    o.m_last = {to->x, to->y};
    return 0;
  }
  static int lineTo(const FT_Vector *to, void *user) {
    NativeOutline &o = self(user);
    if (o.m_polygons.empty())
      return 1;
    o.add(PXW_TT_PRIM_LINE, {to->x, to->y}, true);
    return 0;
  }
  static int conicTo(const FT_Vector *c, const FT_Vector *to, void *user) {
    NativeOutline &o = self(user);
    if (o.m_polygons.empty())
      return 1;
    // The control starts a new spline curve and the end joins it, so each conic becomes a curve of
    // two points.
    o.add(PXW_TT_PRIM_QSPLINE, {c->x, c->y}, false);
    o.add(PXW_TT_PRIM_QSPLINE, {to->x, to->y}, true);
    return 0;
  }
  static int cubicTo(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user) {
    NativeOutline &o = self(user);
    if (o.m_polygons.empty())
      return 1;
    // Halves at t = 0.5; each quadratic's control is where its end tangents meet,
    // taken as (3 (p1 + p2) - p0 - p3) / 4 of the half.
    const double p0[2] = {double(o.m_last[0]), double(o.m_last[1])};
    const double p1[2] = {double(c1->x), double(c1->y)}, p2[2] = {double(c2->x), double(c2->y)};
    const double p3[2] = {double(to->x), double(to->y)};
    double a[2], b[2], m[2], l2[2], r1[2];
    // Splits per axis by midpoints: a, l2 and m are the left half's controls and midpoint, r1 and
    // c the right half's, and b is then overwritten with c for the right half. E.g. 0, 0, 64, 64
    // gives a 0, l2 16, m 32, r1 48, c 64.
    for (int k = 0; k < 2; ++k) {
      a[k] = (p0[k] + p1[k]) / 2, b[k] = (p1[k] + p2[k]) / 2;
      const double c = (p2[k] + p3[k]) / 2;
      l2[k] = (a[k] + b[k]) / 2, r1[k] = (b[k] + c) / 2, m[k] = (l2[k] + r1[k]) / 2;
      b[k] = c;
    }
    const auto pos = [](double v) { return FT_Pos(std::lround(v)); };
    // With those values the controls are (3 * 16 - 0 - 32) / 4 = 4 and (3 * 112 - 32 - 64) / 4 =
    // 60.
    o.add(PXW_TT_PRIM_QSPLINE,
          {pos((3 * (a[0] + l2[0]) - p0[0] - m[0]) / 4), pos((3 * (a[1] + l2[1]) - p0[1] - m[1]) / 4)}, false);
    o.add(PXW_TT_PRIM_QSPLINE, {pos(m[0]), pos(m[1])}, true);
    o.add(PXW_TT_PRIM_QSPLINE,
          {pos((3 * (r1[0] + b[0]) - m[0] - p3[0]) / 4), pos((3 * (r1[1] + b[1]) - m[1] - p3[1]) / 4)}, false);
    o.add(PXW_TT_PRIM_QSPLINE, {to->x, to->y}, true);
    return 0;
  }

  std::vector<Polygon> m_polygons;
  Point26 m_last{0, 0};
};

} // namespace

// Reports which file a logical font would be drawn from. The returned face dies at the end of the
// return statement, before the library it came from.
bool drawnFace(const LOGFONTA &logFont, FontFile &face) {
  FT_Library raw = nullptr;
  if (FT_Init_FreeType(&raw) != 0)
    return false;
  const Library library(raw);
  return openMatchedFace(library.get(), logFont, face) != nullptr;
}

bool glyphOutline(const LOGFONTA &logFont, unsigned code, std::vector<unsigned char> &out) {
  // out is cleared first, so every false return leaves it empty.
  out.clear();
  FT_Library raw = nullptr;
  if (FT_Init_FreeType(&raw) != 0)
    return false;
  // library is declared before face, so the face is released first.
  const Library library(raw);
  FontFile chosen;
  const Face face = openMatchedFace(library.get(), logFont, chosen);
  if (!face)
    return false;
  const bool symbol = selectSymbolMap(face.get(), logFont.lfCharSet);
  const double xScale = widthScale(face.get(), logFont);
  // The height rule of the logical font: a positive height is the cell.
  double cell = 0.0;
  if (const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face.get(), FT_SFNT_OS2)))
    cell = double(os2->usWinAscent) + double(os2->usWinDescent);
  if (cell <= 0.0)
    cell = double(face->ascender) - double(face->descender);
  // Height 0 is taken as 16; a positive height converts from cell to em, e.g. 24 with a 2400-unit
  // cell at 2048 units per em gives 20.48.
  const double height = logFont.lfHeight == 0 ? 16.0 : std::abs(double(logFont.lfHeight));
  const double em = logFont.lfHeight < 0 || cell <= 0.0 ? height : height * face->units_per_EM / cell;
  // Sizes outside 1 to 16384 are refused. At 72 dpi a point is a pixel, so the outline comes out
  // in 26.6 pixels, e.g. an em of 20.48 is set as 1311.
  if (!(em >= 1.0 && em <= 16384.0) ||
      FT_Set_Char_Size(face.get(), 0, FT_F26Dot6(std::lround(em * 64.0)), 72, 72) != 0)
    return false;

  const char32_t wanted = symbol ? 0xF000 + code : toUnicode(code);
  FT_UInt index = FT_Get_Char_Index(face.get(), wanted);
  if (symbol && index == 0)
    index = FT_Get_Char_Index(face.get(), code);
  // With hinting off, the outline is not grid-fitted to the pixel size.
  const FT_Int32 flags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
  if (FT_Load_Glyph(face.get(), index, flags) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return false;
  FT_Outline &outline = face->glyph->outline;
  if (chosen.embolden && outline.n_points > 0)
    FT_Outline_Embolden(&outline, FT_Pos(std::lround(em * 64.0 / 24.0)));
  const FT_Matrix matrix{FT_Fixed(std::lround(chosen.matrix[0] * xScale * 65536.0)),
                         FT_Fixed(std::lround(chosen.matrix[1] * xScale * 65536.0)),
                         FT_Fixed(std::lround(chosen.matrix[2] * 65536.0)),
                         FT_Fixed(std::lround(chosen.matrix[3] * 65536.0))};
  FT_Outline_Transform(&outline, &matrix);
  NativeOutline native;
  if (!native.run(outline))
    return false;
  native.write(out);
  return true;
}

// Compiles lists listBase through listBase + 255, one per byte code, and fills metrics[code] for
// each, so metrics must hold 256 entries. It returns false, with no lists made, when FreeType, the
// face or the tessellator is missing.
bool buildGlyphOutlines(const LOGFONTA &logFont, GLuint listBase, GLYPHMETRICSFLOAT *metrics) {
  FT_Library raw = nullptr;
  if (FT_Init_FreeType(&raw) != 0)
    return false;
  const Library library(raw);
  FontFile chosen;
  const Face face = openMatchedFace(library.get(), logFont, chosen);
  if (!face)
    return false;
  const Tessellator tess = makeTessellator();
  if (!tess)
    return false;

  const bool symbol = selectSymbolMap(face.get(), logFont.lfCharSet);
  const double xScale = widthScale(face.get(), logFont);
  for (unsigned code = 0; code < 256; ++code)
    buildGlyph(face.get(), chosen, xScale, symbol, code, listBase + code, tess.get(), metrics[code]);
  return true;
}

} // namespace pxw
