/*
 * Implements one-drag shape tools over a shared mouse handler. A left press opens an edit on the
 * selected sketch, remembers the press point and the index of the first new segment, and lets the
 * subclass Create its points, segments and curve. Each drag move maps the pointer onto the sketch
 * plane and calls Reshape. The release runs OnRelease, may set the fill flag and finishes the
 * edit. Subclasses move points only through Set, on segments looked up by index, while the polygon
 * also grows its curve one vertex at a time.
 */
#include "ZnxShapeSketchTools.h"

#include <cmath>

#include "ZnxSketch.h"
#include "ZnxSketchGeometry.h"
#include "pxwInput.h"

namespace {

using namespace znx::sketchtool;

bool HasRoom(const ZnxSketch &sketch, int32_t more) {
  // Counts the segments about to be added against the sketch's limit; with 3 segments and a limit
  // of 4, the box tools (4 more) are refused.
  return sketch.m_Beziers.GetSize() + more <= ZnxSketch::m_MaxBeziers;
}

} // namespace

bool ZnxShapeSketchTool::OnMouse(uint32_t flags, double x, double y) {
  if (flags & m_LeftPressed) {
    // A press without the release of the last drag keeps what was drawn.
    if (m_Edit.StillValid())
      m_Edit.Finish("Draw sketch");
    ZnxSketch *sketch = SelectedSketch();
    double at[2];
    // Nothing is begun when no sketch is selected, the press is off the plane or the shape would
    // pass the segment limit, and the press is then not consumed.
    if (!sketch || !MapToSketch(*sketch, x, y, at) || !HasRoom(*sketch, SegmentCount()))
      return false;
    m_Edit.Begin(sketch);
    m_PressX = at[0];
    m_PressY = at[1];
    // Segments before this index belong to earlier curves; Segment(i) and AddCurve count from
    // here.
    m_FirstSegment = sketch->m_Beziers.GetSize();
    Create();
    m_Edit.Touched();
    return true;
  }
  if ((flags & m_LeftDown) && m_Edit) {
    // The edit has ended elsewhere; the move is still consumed, so no other handler sees it.
    if (!m_Edit.StillValid())
      return true;
    double at[2];
    // A point off the plane (seen edge-on) leaves the shape as it was.
    if (MapToSketch(*m_Edit.Sketch(), x, y, at)) {
      Reshape(flags, at[0], at[1], x, y);
      m_Edit.Touched();
    }
    return true;
  }
  if (flags & m_LeftReleased) {
    if (!m_Edit.StillValid()) {
      OnIdleRelease();
      return true;
    }
    OnRelease(x, y);
    // Ctrl held at release marks a fillable shape's curve as filled; the line tool is not
    // fillable.
    if (Fillable() && HasCtrl(flags))
      Curve().flags |= SSketchCurve::Filled;
    m_Edit.Finish("Draw sketch");
    return true;
  }
  return false;
}

void ZnxShapeSketchTool::NewPoints(double **out, int count) {
  ZnxSketch &sketch = *m_Edit.Sketch();
  CEBPtrArray<double> &points = *sketch.GetControlPoints();
  const double at[2] = {m_PressX, m_PressY};
  for (int i = 0; i < count; ++i) {
    sketch.GetGeometry()->AddPoint(at);
    // Each AddPoint grows the array, and the entry two from its end is taken as the new point's
    // address.
    out[i] = points.GetAt(points.GetSize() - 2);
  }
}

void ZnxShapeSketchTool::AddSegment(double *p0, double *p1, double *p2, double *p3) {
  // The two trailing fields start at zero and are written back unchanged when the sketch is saved.
  const SSketchBezier bezier{{p0, p1, p2, p3}, 0, 0};
  m_Edit.Sketch()->m_Beziers.AddLast(&bezier);
}

void ZnxShapeSketchTool::AddCurve(uint8_t flags) {
  ZnxSketch &sketch = *m_Edit.Sketch();
  // The curve runs from the segment count at the press to the current last segment, so it covers
  // exactly the segments added since.
  const SSketchCurve curve{static_cast<uint16_t>(m_FirstSegment),
                           static_cast<uint16_t>(sketch.m_Beziers.GetSize() - 1), flags};
  sketch.m_Curves.AddLast(&curve);
}

SSketchBezier &ZnxShapeSketchTool::Segment(int32_t i) { return *m_Edit.Sketch()->m_Beziers.GetAt(m_FirstSegment + i); }

SSketchCurve &ZnxShapeSketchTool::Curve() {
  ZnxSketch &sketch = *m_Edit.Sketch();
  return *sketch.m_Curves.GetAt(sketch.m_Curves.GetSize() - 1);
}

// --- Line -------------------------------------------------------------------

void ZnxLineSketchTool::Create() {
  double *p[4];
  NewPoints(p, 4);
  AddSegment(p[0], p[1], p[2], p[3]);
  AddCurve(0);
}

void ZnxLineSketchTool::Reshape(uint32_t, double x, double y, double, double) {
  // Both handles sit on the midpoint, which keeps the segment straight: press (0, 0) and pointer
  // (4, 2) put them at (2, 1).
  const double mx = (m_PressX + x) / 2, my = (m_PressY + y) / 2;
  double *const *points = Segment(0).points;
  Set(points[1], mx, my);
  Set(points[2], mx, my);
  Set(points[3], x, y);
}

// --- Rectangle and ellipse --------------------------------------------------

void ZnxBoxSketchTool::Create() {
  double *p[12];
  NewPoints(p, 12);
  for (int s = 0; s < 4; ++s)
    AddSegment(p[3 * s], p[3 * s + 1], p[3 * s + 2], s == 3 ? p[0] : p[3 * s + 3]);
  AddCurve(SSketchCurve::Closed);
}

void ZnxBoxSketchTool::Reshape(uint32_t flags, double x, double y, double, double) {
  const double x0 = m_PressX, y0 = m_PressY;
  if (HasShift(flags)) {
    // A square of the smaller side, towards the pointer.
    const double dx = x - x0, dy = y - y0;
    if (std::fabs(dx) > std::fabs(dy))
      x = dx * dy > 0 ? x0 + dy : x0 - dy;
    else
      y = dx * dy > 0 ? y0 + dx : y0 - dx;
  }
  Place(x0, y0, x, y);
}

void ZnxRectangleSketchTool::Place(double x0, double y0, double x1, double y1) {
  const double corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int s = 0; s < 4; ++s) {
    // Only points 0 to 2 are set here. Point 3 is the next segment's point 0 and gets its corner
    // on the next pass. Handles on the edge's midpoint keep the edges straight.
    const double *a = corners[s], *b = corners[(s + 1) % 4];
    double *const *points = Segment(s).points;
    Set(points[0], a[0], a[1]);
    Set(points[1], (a[0] + b[0]) / 2, (a[1] + b[1]) / 2);
    Set(points[2], (a[0] + b[0]) / 2, (a[1] + b[1]) / 2);
  }
}

void ZnxEllipseSketchTool::Place(double x0, double y0, double x1, double y1) {
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // 0.55 of each radius from the axis point.
  const double hx = 0.225 * (x1 - x0), hy = 0.225 * (y1 - y0);
  const double arcs[4][3][2] = {
      {{cx, y0}, {x1 - hx, y0}, {x1, y0 + hy}},
      {{x1, cy}, {x1, y1 - hy}, {x1 - hx, y1}},
      {{cx, y1}, {x0 + hx, y1}, {x0, y1 - hy}},
      {{x0, cy}, {x0, y0 + hy}, {x0 + hx, y0}},
  };
  // Each arc's end is the next arc's start.
  for (int s = 0; s < 4; ++s)
    for (int i = 0; i < 3; ++i)
      Set(Segment(s).points[i], arcs[s][i][0], arcs[s][i][1]);
}

// --- Polygon ----------------------------------------------------------------

bool ZnxPolygonSketchTool::OnKey(uint32_t flags, uint32_t key) {
  if ((flags & m_KeyPressed) && m_Edit && (key == kKeyV || key == kKeyShiftV))
    m_AddVertex = true;
  return false;
}

void ZnxPolygonSketchTool::Create() {
  // Clears a V pressed before this shape existed.
  m_AddVertex = false;
  double *p[4];
  NewPoints(p, 4);
  AddSegment(p[0], p[1], p[2], p[3]);
  AddCurve(SSketchCurve::Closed);
}

void ZnxPolygonSketchTool::Reshape(uint32_t, double x, double y, double wx, double wy) {
  ZnxSketch &sketch = *m_Edit.Sketch();
  SSketchBezier &last = *sketch.m_Beziers.GetAt(sketch.m_Beziers.GetSize() - 1);
  Set(last.points[1], (m_PressX + x) / 2, (m_PressY + y) / 2);
  Set(last.points[2], (m_PressX + x) / 2, (m_PressY + y) / 2);
  Set(last.points[3], x, y);
  // The vertex is fixed at the pointer, which becomes the new press point, so later moves draw the
  // new edge from it.
  if (m_AddVertex && HasRoom(sketch, 1)) {
    m_PressX = x;
    m_PressY = y;
    double *p[3];
    NewPoints(p, 3);
    // The array may have moved its records.
    AddSegment(sketch.m_Beziers.GetAt(sketch.m_Beziers.GetSize() - 1)->points[3], p[0], p[1], p[2]);
    // The existing curve grows to cover the new segment; no second curve record is added.
    ++Curve().last;
    m_AddVertex = false;
  }
  // The hand cursor shows while the pointer is over the start point, where a release would close
  // the polygon.
  if (OnStart(wx, wy))
    pxwMouseSetCursorFromResource(nullptr, kHandCursor);
  else
    pxwMouseResetCursor();
}

bool ZnxPolygonSketchTool::OnStart(double wx, double wy) {
  ZnxSketch &sketch = *m_Edit.Sketch();
  return HitsPoint(sketch, sketch.m_Beziers.GetAt(Curve().first)->points[0], wx, wy);
}

void ZnxPolygonSketchTool::OnRelease(double wx, double wy) {
  if (OnStart(wx, wy)) {
    ZnxSketch &sketch = *m_Edit.Sketch();
    SSketchBezier &last = *sketch.m_Beziers.GetAt(sketch.m_Beziers.GetSize() - 1);
    double *start = sketch.m_Beziers.GetAt(Curve().first)->points[0];
    // If the end is not already the start point, the separate end point is removed and the end is
    // pointed at the start point.
    if (last.points[3] != start) {
      sketch.GetGeometry()->RemovePoint(last.points, SSketchBezier::End);
      last.points[3] = start;
    }
    // The handles are reset to the closing edge's midpoint so that the edge stays straight.
    const double mx = (last.points[0][0] + start[0]) / 2, my = (last.points[0][1] + start[1]) / 2;
    Set(last.points[1], mx, my);
    Set(last.points[2], mx, my);
  }
  m_AddVertex = false;
  pxwMouseResetCursor();
}

void ZnxPolygonSketchTool::OnIdleRelease() { pxwMouseResetCursor(); }
