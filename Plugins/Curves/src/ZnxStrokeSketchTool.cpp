/*
 * Turns a mouse stroke into a chain of cubic Bezier segments in the selected sketch. A press maps
 * the point into the sketch, starts an edit and marks the stroke new; drags add samples and refit.
 * Cut ends the current segment some samples back and starts the next from its end point, sharing
 * that point. reserved1 and reserved2 of a segment hold the first and last sample index it spans.
 * A release on the stroke's start closes the curve.
 */
#include "ZnxStrokeSketchTool.h"

#include <cmath>
#include <numbers>

#include "CEBRegistry.h"
#include "ZnCurveFit.h"
#include "ZnxSketch.h"
#include "ZnxSketchGeometry.h"
#include "pxwInput.h"

namespace {

using namespace znx::sketchtool;

// Turns the handle about the joint, keeping its distance, until it lies
// opposite the fixed handle. Nothing when either direction is zero or the
// angle is 0 or undefined.
void TurnOpposite(const double *joint, const double *fixed, double *turned) {
  // u runs from the joint to the fixed handle and w to the turned one. Example: u (1, 0) and w (0,
  // 1) give dot 0 and angle pi/2; the cross product is 1, so w turns by +pi/2 to (-1, 0), opposite
  // u.
  const double ux = fixed[0] - joint[0], uy = fixed[1] - joint[1];
  const double wx = turned[0] - joint[0], wy = turned[1] - joint[1];
  const double ul = std::hypot(ux, uy), wl = std::hypot(wx, wy);
  if (ul == 0.0 || wl == 0.0)
    return;
  const double dot = (ux * wx + uy * wy) / (ul * wl);
  const double angle = std::numbers::pi - std::acos(dot);
  // Rounding can put dot just outside -1..1, which makes acos NaN; an angle of 0 means the handle
  // is already opposite.
  if (!std::isfinite(angle) || angle == 0.0)
    return;
  const double turn = (ux * wy - uy * wx) >= 0.0 ? angle : -angle;
  const double c = std::cos(turn), s = std::sin(turn);
  turned[0] = joint[0] + c * wx - s * wy;
  turned[1] = joint[1] + s * wx + c * wy;
}

} // namespace

ZnxStrokeSketchTool::ZnxStrokeSketchTool() {
  CEBRegistry::SetDefaultb("SketchToolCloseContinuous", true);
  // The preference is kept as a pointer and read at each Close, where a null pointer counts as
  // true.
  m_pCloseContinuous = static_cast<const bool *>(CEBRegistry::Get("SketchToolCloseContinuous"));
}

int32_t ZnxStrokeSketchTool::LastSegment() const { return Sketch().m_Beziers.GetSize() - 1; }

bool ZnxStrokeSketchTool::OnMouse(uint32_t flags, double x, double y) {
  if (flags & m_LeftPressed) {
    // A press without the release of the last stroke keeps what was drawn.
    if (m_Edit.StillValid())
      End();
    ZnxSketch *sketch = SelectedSketch();
    double at[2];
    if (!sketch || !MapToSketch(*sketch, x, y, at))
      return false;
    // Segments after this index belong to the new stroke; CurrentSegment, OnStart and Close count
    // from it.
    m_LastBezierBefore = sketch->m_Beziers.GetSize() - 1;
    m_Edit.Begin(sketch);
    m_SamplesX.clear();
    m_SamplesY.clear();
    OnPress();
    AddSample(at);
    // Marks the stroke new, so that CurrentSegment creates its first segment and curve.
    m_NewStroke = true;
    Fit();
    m_Edit.Touched();
    return true;
  }
  if ((flags & m_LeftDown) && m_Edit) {
    if (!m_Edit.StillValid())
      return true;
    double at[2];
    // A point off the plane (seen edge-on) is no sample.
    if (MapToSketch(Sketch(), x, y, at) && AddSample(at)) {
      Fit();
      m_Edit.Touched();
    }
    // The hand cursor shows while the pointer is over the stroke's start, where a release would
    // close the curve.
    if (OnStart(x, y))
      pxwMouseSetCursorFromResource(nullptr, kHandCursor);
    else
      pxwMouseResetCursor();
    return true;
  }
  if (flags & m_LeftReleased) {
    if (m_Edit.StillValid()) {
      if (OnStart(x, y))
        Close();
      if (HasCtrl(flags) && LastSegment() > m_LastBezierBefore)
        Sketch().m_Curves.GetAt(Sketch().m_Curves.GetSize() - 1)->flags |= SSketchCurve::Filled;
      End();
    }
    pxwMouseResetCursor();
    return true;
  }
  return false;
}

bool ZnxStrokeSketchTool::AddSample(const double at[2]) {
  // A repeated sample would give a window without length.
  if (!m_SamplesX.empty() && m_SamplesX.back() == at[0] && m_SamplesY.back() == at[1])
    return false;
  m_SamplesX.push_back(at[0]);
  m_SamplesY.push_back(at[1]);
  return true;
}

void ZnxStrokeSketchTool::End() {
  m_Edit.Finish("Draw sketch");
  m_SamplesX.clear();
  m_SamplesY.clear();
}

// Example: reserved1 10, reserved2 20 and k 3 give count 11, start 10, a 0, b 10, which become
// count 14, start 7, a 3, b 13 after 3 leading samples are added; a segment starting at sample 0
// gets none.
ZnxStrokeSketchTool::Window ZnxStrokeSketchTool::WindowOf(const SSketchBezier &segment, uint32_t k) {
  const auto first = static_cast<uint32_t>(segment.reserved1), last = static_cast<uint32_t>(segment.reserved2);
  Window window{last - first + 1, first, 0, last - first};
  if (first != 0) {
    const uint32_t before = std::min(k, first);
    window.count += before;
    window.start -= before;
    window.a += before;
    window.b += before;
  }
  return window;
}

SSketchBezier *ZnxStrokeSketchTool::CurrentSegment() {
  ZnxSketch &sketch = Sketch();
  const auto newest = static_cast<int32_t>(m_SamplesX.size() - 1);
  // An ongoing stroke extends its last segment to the newest sample; the result is null when the
  // stroke has no segment.
  if (!m_NewStroke) {
    if (LastSegment() <= m_LastBezierBefore)
      return nullptr;
    SSketchBezier *segment = sketch.m_Beziers.GetAt(LastSegment());
    segment->reserved2 = newest;
    return segment;
  }
  m_NewStroke = false;
  if (sketch.m_Beziers.GetSize() >= ZnxSketch::m_MaxBeziers)
    return nullptr;
  CEBPtrArray<double> &points = *sketch.GetControlPoints();
  SSketchBezier segment{{}, 0, newest};
  const double origin[2] = {0.0, 0.0};
  // Four new points at the origin, each taken as the entry two from the end after AddPoint.
  for (double *&point : segment.points) {
    sketch.GetGeometry()->AddPoint(origin);
    point = points.GetAt(points.GetSize() - 2);
  }
  sketch.m_Beziers.AddLast(&segment);
  const auto index = static_cast<uint16_t>(m_LastBezierBefore + 1);
  // The new curve spans only this segment; Cut raises its last index.
  const SSketchCurve curve{index, index, 0};
  sketch.m_Curves.AddLast(&curve);
  return sketch.m_Beziers.GetAt(LastSegment());
}

void ZnxStrokeSketchTool::FitPlain(SSketchBezier &segment, const Window &window) {
  m_Parameters.resize(window.count);
  const double *x = m_SamplesX.data() + window.start, *y = m_SamplesY.data() + window.start;
  // Chord-length parameters over the window, with a and b giving the window positions of the
  // segment's own samples; the segment's points are passed to GetBezier and written back.
  ApproxChordLength(x, y, window.count, window.a, window.b, m_Parameters.data());
  const double *values[2] = {x, y};
  double p[4][2];
  for (int i = 0; i < 4; ++i) {
    p[i][0] = segment.points[i][0];
    p[i][1] = segment.points[i][1];
  }
  GetBezier(2, m_Parameters.data(), values, window.count, p[0], p[1], p[2], p[3]);
  for (int i = 0; i < 4; ++i) {
    segment.points[i][0] = p[i][0];
    segment.points[i][1] = p[i][1];
  }
}

double ZnxStrokeSketchTool::Error(const SSketchBezier &segment, const Window &window) const {
  // On the parameters of the last fit, which was on this window.
  const double *x = m_SamplesX.data() + window.start, *y = m_SamplesY.data() + window.start;
  const double *const *p = segment.points;
  const double ex = GetBezierError(m_Parameters.data(), x, window.count, p[0][0], p[1][0], p[2][0], p[3][0]);
  const double ey = GetBezierError(m_Parameters.data(), y, window.count, p[0][1], p[1][1], p[2][1], p[3][1]);
  // The x and y errors are averaged over both coordinates and all window samples. m_Parameters
  // must come from a FitPlain on this same window.
  return (ex + ey) / (2.0 * window.count);
}

void ZnxStrokeSketchTool::SmoothJoint(const SSketchBezier &previous, SSketchBezier &next) const {
  // Only a joint where the next segment starts at the previous one's end point (the same address)
  // is smoothed, and only when SmoothsJoints allows it.
  if (previous.points[3] != next.points[0] || !SmoothsJoints())
    return;
  TurnOpposite(next.points[0], previous.points[2], next.points[1]);
}

void ZnxStrokeSketchTool::SmoothWithPrevious(int32_t s) {
  if (s >= 1)
    SmoothJoint(*Sketch().m_Beziers.GetAt(s - 1), *Sketch().m_Beziers.GetAt(s));
}

bool ZnxStrokeSketchTool::Cut(uint32_t back, uint32_t k) {
  ZnxSketch &sketch = Sketch();
  const int32_t s = LastSegment();
  SSketchBezier *current = sketch.m_Beziers.GetAt(s);
  // The sketch's segment limit, or a cut that would leave the segment no
  // samples to span.
  if (sketch.m_Beziers.GetSize() >= ZnxSketch::m_MaxBeziers ||
      current->reserved2 - static_cast<int32_t>(back) <= current->reserved1)
    return false;
  // Example: reserved1 0, reserved2 30, back 5 and k 3: reserved2 becomes 25, and the refit covers
  // samples 0 to 28, the span plus 3 trailing samples.
  current->reserved2 -= static_cast<int32_t>(back);
  Window window = WindowOf(*current, k);
  window.count += k;
  FitPlain(*current, window);
  if (sketch.m_Beziers.GetSize() > 1)
    SmoothWithPrevious(s);

  CEBPtrArray<double> &points = *sketch.GetControlPoints();
  const double origin[2] = {0.0, 0.0};
  // The new segment shares the current end point and spans from the cut sample to the newest; only
  // its other three points are created.
  SSketchBezier next{{current->points[3]}, current->reserved2, static_cast<int32_t>(m_SamplesX.size() - 1)};
  for (int i = 1; i < 4; ++i) {
    sketch.GetGeometry()->AddPoint(origin);
    next.points[i] = points.GetAt(points.GetSize() - 2);
  }
  sketch.m_Beziers.AddLast(&next);
  SSketchBezier &added = *sketch.m_Beziers.GetAt(s + 1);
  const auto first = static_cast<uint32_t>(added.reserved1), last = static_cast<uint32_t>(added.reserved2);
  // With first 25, k 3 and newest 35, the fit gets 3 leading samples: count 14 from sample 22, a
  // 3, b 13.
  const uint32_t before = std::min(k, first);
  const uint32_t count = last - first + before + 1;
  FitPlain(added, {count, first - before, before, count - 1});
  SmoothJoint(*sketch.m_Beziers.GetAt(s), added);
  ++sketch.m_Curves.GetAt(sketch.m_Curves.GetSize() - 1)->last;
  return true;
}

bool ZnxStrokeSketchTool::OnStart(double wx, double wy) {
  if (LastSegment() <= m_LastBezierBefore)
    return false;
  // True when the window point hits the first point of the stroke's first segment; false while the
  // stroke has no segment.
  return HitsPoint(Sketch(), Sketch().m_Beziers.GetAt(m_LastBezierBefore + 1)->points[0], wx, wy);
}

void ZnxStrokeSketchTool::Close() {
  ZnxSketch &sketch = Sketch();
  SSketchBezier &last = *sketch.m_Beziers.GetAt(LastSegment());
  SSketchBezier &first = *sketch.m_Beziers.GetAt(m_LastBezierBefore + 1);
  // A separate end point is removed, and the last segment ends on the first segment's start point,
  // shared by address.
  if (last.points[3] != first.points[0]) {
    sketch.GetGeometry()->RemovePoint(last.points, SSketchBezier::End);
    last.points[3] = first.points[0];
  }
  sketch.m_Curves.GetAt(sketch.m_Curves.GetSize() - 1)->flags |= SSketchCurve::Closed;
  // Continuity turns the last incoming handle opposite the first outgoing handle, about the shared
  // point.
  if (!m_pCloseContinuous || *m_pCloseContinuous)
    TurnOpposite(first.points[0], first.points[1], last.points[2]);
}
