/*
 * Draws a sketch and keeps its control points, working only through the ZnxSketch that owns it:
 * segments and curves are the sketch's own arrays, and points are two-double blocks whose x and y
 * addresses sit as two entries in the sketch's control-point array. Each segment is evaluated per
 * coordinate in power form. Outlines are quad strips of vertex pairs set off sideways by the edge
 * width, and fills are polygons sampled at fixed steps of t and handed to the tessellator. Every
 * point helper does nothing when the sketch has no control-point array.
 */
#include "ZnxSketchGeometry.h"

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <vector>

#include "ZnxSketch.h"
#include "internal/SketchPoint.h"
#include "internal/SketchTessellator.h"
#include "pxwDrawState.h"

namespace {

using namespace znx::sketch;

// One coordinate of a segment in power form.
struct Cubic {
  // At(t) = a·t³ + b·t² + c·t + d, by Horner's rule; for example p0..p3 = 0, 1, 2, 3 gives a = 0,
  // b = 0, c = 3, d = 0, so At(t) = 3t, a straight line.
  double a, b, c, d;
  Cubic(double p0, double p1, double p2, double p3)
      : a(3.0 * (p1 - p2) + p3 - p0), b(3.0 * (p0 - 2.0 * p1 + p2)), c(3.0 * (p1 - p0)), d(p0) {}
  double At(double t) const { return ((a * t + b) * t + c) * t + d; }
  // The derivative 3a·t² + 2b·t + c, whose x and y together give the tangent direction at t.
  double Slope(double t) const { return (3.0 * a * t + 2.0 * b) * t + c; }
};

struct Segment {
  Cubic x, y;
  explicit Segment(const SSketchBezier &bezier)
      : x(bezier.points[0][0], bezier.points[1][0], bezier.points[2][0], bezier.points[3][0]),
        y(bezier.points[0][1], bezier.points[1][1], bezier.points[2][1], bezier.points[3][1]) {}
};

// The fill takes t = 0, 0.02, … below 1, about 50 samples per segment; the buffer holds 52 per
// segment and the loop also stops when it is full.
constexpr int kFillSamplesPerSegment = 52;
constexpr float kStep = 0.02f;

// The outline's two vertices at t: the curve's point moved by width to
// either side of its direction.
void EmitPair(const Segment &segment, double t, double width) {
  const double px = segment.x.At(t);
  const double py = segment.y.At(t);
  double dx = segment.x.Slope(t);
  double dy = segment.y.Slope(t);
  // A zero tangent leaves dx and dy at 0, so both vertices fall on the curve point and the strip
  // has no width there.
  if (dx != 0.0 || dy != 0.0) {
    const double scale = width / std::sqrt(dx * dx + dy * dy);
    dx *= scale;
    dy *= scale;
  }
  // (dy, −dx) is the unit tangent turned a quarter, times width; e.g. tangent (2, 0) and width 1
  // give scale 0.5, dx = 1, dy = 0, so the vertices are (px, py − 1) and (px, py + 1): the outline
  // spans twice width.
  glVertex2d(px + dy, py - dx);
  glVertex2d(px - dy, py + dx);
}

} // namespace

// The tessellator is prepared here, once, before any Fill can use it.
ZnxSketchGeometry::ZnxSketchGeometry(ZnxSketch *sketch) : m_pSketch(sketch) { PrepareTessellator(); }

ZnxSketchGeometry::~ZnxSketchGeometry() = default;

CEBPtrArray<double> *ZnxSketchGeometry::Points() const { return m_pSketch->GetControlPoints(); }

CEBArray<SSketchBezier> *ZnxSketchGeometry::GetBeziers() { return &m_pSketch->m_Beziers; }

CEBArray<SSketchCurve> *ZnxSketchGeometry::GetCurves() { return &m_pSketch->m_Curves; }

bool ZnxSketchGeometry::IsCurve(long c) const {
  const CEBArray<SSketchCurve> &curves = m_pSketch->m_Curves;
  if (c < 0 || c >= curves.GetSize())
    return false;
  const SSketchCurve *curve = curves.GetAt(static_cast<int32_t>(c));
  // A curve is drawable only when its range is non-empty and ends inside the segment array.
  return curve->first <= curve->last && curve->last < m_pSketch->m_Beziers.GetSize();
}

bool ZnxSketchGeometry::IsSegment(long s) const { return s >= 0 && s < m_pSketch->m_Beziers.GetSize(); }

// --- Points ------------------------------------------------------------------

void ZnxSketchGeometry::AddPoint(const double xy[2]) {
  if (CEBPtrArray<double> *points = Points()) {
    double *point = znx::sketch::NewPoint();
    point[0] = xy[0];
    point[1] = xy[1];
    AppendPoint(*points, point);
  }
}

void ZnxSketchGeometry::AddPointCopy(CEBPtrArray<double> *from, long entry) {
  // Both the x entry and the y entry after it must exist; the new point copies their values into a
  // block of its own.
  if (!from || entry < 0 || entry + 1 >= from->GetSize())
    return;
  const double xy[2] = {*from->GetAt(static_cast<int32_t>(entry)), *from->GetAt(static_cast<int32_t>(entry + 1))};
  AddPoint(xy);
}

void ZnxSketchGeometry::NewPoint(double **table, long i) {
  const double origin[2] = {0.0, 0.0};
  NewPointAt(table, i, origin);
}

void ZnxSketchGeometry::NewPointAt(double **table, long i, const double xy[2]) {
  CEBPtrArray<double> *points = Points();
  if (!points)
    return;
  double *point = znx::sketch::NewPoint();
  point[0] = xy[0];
  point[1] = xy[1];
  AppendPoint(*points, point);
  // table[i] is left unchanged when the sketch has no control-point array.
  table[i] = point;
}

void ZnxSketchGeometry::RemovePointAt(long entry) {
  CEBPtrArray<double> *points = Points();
  if (!points || entry < 0 || entry + 1 >= points->GetSize())
    return;
  // The block is freed through its x address; the y entry (entry + 1) goes first so that entry's
  // index stays valid for the second removal.
  FreePoint(points->GetAt(static_cast<int32_t>(entry)));
  points->RemoveAt(static_cast<int32_t>(entry) + 1);
  points->RemoveAt(static_cast<int32_t>(entry));
}

void ZnxSketchGeometry::RemovePoint(double **table, long i) {
  CEBPtrArray<double> *points = Points();
  double *point = table[i];
  if (!points || !point)
    return;
  // The x address is found first; the y address (point + 1) is searched only after that removal,
  // because removing shifts the later entries.
  const int32_t x = points->FindFirst(point);
  if (x < 0)
    return;
  points->RemoveAt(x);
  const int32_t y = points->FindFirst(point + 1);
  if (y >= 0)
    points->RemoveAt(y);
  // table[i] still holds the freed address, so callers overwrite or drop it right after.
  FreePoint(point);
}

void ZnxSketchGeometry::RemovePointIfPresent(double **table, long i) {
  CEBPtrArray<double> *points = Points();
  if (!points || !table[i])
    return;
  const int32_t x = points->FindFirst(table[i]);
  // The y entry is taken to follow the x entry, as RemovePointAt removes both by position.
  if (x >= 0)
    RemovePointAt(x);
}

// --- Length ------------------------------------------------------------------

double ZnxSketchGeometry::SegmentLength(const SSketchBezier &bezier) const {
  const Segment segment(bezier);
  double length = 0.0;
  double px = bezier.points[0][0];
  double py = bezier.points[0][1];
  // A polyline of 100 chords: t = 0.01 … 0.99, then a last chord to the end point; a straight
  // segment from (0,0) to (3,0) with evenly placed handles gives 3.
  for (int k = 1; k < 100; ++k) {
    const double t = k * 0.01;
    const double x = segment.x.At(t);
    const double y = segment.y.At(t);
    length += std::hypot(x - px, y - py);
    px = x;
    py = y;
  }
  return length + std::hypot(bezier.points[3][0] - px, bezier.points[3][1] - py);
}

double ZnxSketchGeometry::GetCurveLength(long curve) {
  if (!IsCurve(curve))
    return 0.0;
  const SSketchCurve &c = *m_pSketch->m_Curves.GetAt(static_cast<int32_t>(curve));
  double length = 0.0;
  // Sums the segments first..last; an invalid curve measures 0.
  for (int32_t s = c.first; s <= c.last; ++s)
    length += SegmentLength(*m_pSketch->m_Beziers.GetAt(s));
  return length;
}

// --- Drawing -----------------------------------------------------------------

void ZnxSketchGeometry::Draw(uint32_t flags) {
  if (!(flags & 0x7))
    return;
  const float *widthValue = m_pSketch->GetEdgeWidth();
  // Without a width channel the width is 0, so the outline collapses onto the curve.
  const double width = widthValue ? *widthValue : 0.0;
  pxwPushColor();
  float current[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // The current colour is the fill colour, and its alpha is reused for the outline; the push and
  // pop restore it afterwards.
  glGetFloatv(GL_CURRENT_COLOR, current);
  for (int32_t c = 0; c < m_pSketch->m_Curves.GetSize(); ++c) {
    if (!IsCurve(c))
      continue;
    const SSketchCurve &curve = *m_pSketch->m_Curves.GetAt(c);
    // Filled before the outline, so the outline is drawn over the fill.
    if (curve.flags & SSketchCurve::Filled)
      Fill(curve, current);
    const float *edge = m_pSketch->GetEdgeColor();
    // The edge colour with the current alpha; black when the sketch has no colour channel.
    pxwColor4f(edge ? edge[0] : 0.0f, edge ? edge[1] : 0.0f, edge ? edge[2] : 0.0f, current[3]);
    Outline(curve, width);
  }
  pxwPopColor();
}

void ZnxSketchGeometry::Fill(const SSketchCurve &curve, const float color[4]) {
  pxwColor4fv(color);
  const int segments = curve.last - curve.first + 1;
  // Sized once: the tessellator keeps the addresses until the polygon ends.
  std::vector<std::array<double, 3>> samples(static_cast<std::size_t>(segments) * kFillSamplesPerSegment);
  std::size_t count = 0;
  for (int32_t s = curve.first; s <= curve.last; ++s) {
    const Segment segment(*m_pSketch->m_Beziers.GetAt(s));
    for (float t = 0.0f; t < 1.0f && count < samples.size(); t += kStep)
      samples[count++] = {segment.x.At(t), segment.y.At(t), 0.0};
  }
  // Only the count samples written are passed; the polygon closes from the last sample back to the
  // first, so the curve's final end point is not sampled.
  FillPolygon(reinterpret_cast<const double(*)[3]>(samples.data()), static_cast<int>(count));
}

void ZnxSketchGeometry::Outline(const SSketchCurve &curve, double width) {
  // One strip runs through the whole curve; each segment's t = 0 pair repeats the previous
  // segment's end, and the loop stops below t = 1 so that only the last segment emits its t = 1
  // pair.
  glBegin(GL_QUAD_STRIP);
  for (int32_t s = curve.first; s <= curve.last; ++s) {
    const Segment segment(*m_pSketch->m_Beziers.GetAt(s));
    EmitPair(segment, 0.0, width);
    for (float t = kStep; t < 0.99999f; t += kStep)
      EmitPair(segment, t, width);
  }
  EmitPair(Segment(*m_pSketch->m_Beziers.GetAt(curve.last)), 1.0, width);
  glEnd();
}
