/*
 * Test support for the Curves plug-in: a global environment starts the kernel, the editor widgets
 * and a GL context once, and the functions below make sketches, fill them with curves, key their
 * control points and read them back. Build writes each point through the sketch's geometry, then
 * links Bezier segments to those points, with neighbouring segments sharing one anchor pointer.
 * InvariantErrors walks the same point list, segments and curve ranges to check the rules Build
 * sets up. Curves, PointOf and Entries turn the result into short text or numbers that tests
 * compare.
 */
#include "CurvesKit.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>

#include "CEBFactoryPluginMgr.h"
#include "CEBRepository.h"
#include "TrellisStart.h"
#include "ZnKernel.h"
#include "kit/KernelEnvironment.h"
#include "kit/LogCapture.h"
#include "kit/NodeKit.h"
#include "kit/NodeText.h"
#include "kit/TestPaths.h"

namespace curvestest {

namespace {

// gtest runs this environment's setup before any test. The chained && skips the remaining setup
// steps once one of them fails.
zntest::KernelEnvironment *const g_pEnvironment =
    static_cast<zntest::KernelEnvironment *>(::testing::AddGlobalTestEnvironment(new zntest::KernelEnvironment(
        "Curves", {"ZnKernel_Basics", "Zinkraft3_Basics", "Curves"}, [] {
          // The UI kernel and the editor widgets, for the sheets' forms.
          const auto editor = zntest::binDir() / "Plugins" / "designer" / "Trellis_Basics.so";
          return zntest::registerKernelTestClasses() && zntest::registerNodeTestClasses() &&
                 trellisInitialize(nullptr, nullptr) && CEBFactoryPluginMgr::Load(CEBString(editor.string().c_str()));
        })));

} // namespace

zntest::GlxContext &Context() { return g_pEnvironment->context(); }

// Gives null for a null object or for any other class, so callers test the result instead of
// casting blindly.
ZnxSketch *AsSketch(void *object) {
  auto *factoryObject = static_cast<CEBFactoryObject *>(object);
  if (!factoryObject || factoryObject->GetClassId() != ZnxSketch::m_ClassId)
    return nullptr;
  return static_cast<ZnxSketch *>(factoryObject);
}

zntest::Held<ZnxSketch> NewSketch(const char *name) {
  // The kernel's log is captured so that a failed creation prints what was logged; the helper then
  // still returns, holding null.
  zntest::LogCapture log;
  void *object = CEBRepository::CreateInstance(ZnxSketch::m_ClassId, nullptr, 0);
  ZnxSketch *sketch = AsSketch(object);
  EXPECT_NE(sketch, nullptr) << log.all();
  if (sketch && name)
    sketch->SetName(name);
  return zntest::Held<ZnxSketch>(sketch);
}

zntest::Held<ZnxSketch> ReadSketch(const std::string &text) {
  return zntest::Held<ZnxSketch>(AsSketch(zntest::ReadInstanceRaw(ZnxSketch::m_ClassId, text)));
}

// Each spec gives n anchors: n - 1 segments if open, n if closed. The handles sit at a third and
// two thirds of each chord, the first raised by bend and the second lowered by it; for anchors (0,
// 0) and (10, 0) with bend 0 they land at (10/3, 0) and (20/3, 0).
void Build(ZnxSketch &sketch, const std::vector<CurveSpec> &curves) {
  ZnxSketchGeometry &geometry = *sketch.GetGeometry();
  CEBPtrArray<double> &points = *sketch.GetControlPoints();
  const auto add = [&](double x, double y) {
    const double xy[2] = {x, y};
    geometry.AddPoint(xy);
    // The list holds two entries per point, x then y, so the entry two from the end is the new
    // point's x.
    return points.GetAt(points.GetSize() - 2);
  };
  for (const CurveSpec &spec : curves) {
    const bool closed = spec.flags & SSketchCurve::Closed;
    const std::size_t n = spec.anchors.size();
    const std::size_t segments = closed ? n : n - 1;
    const uint16_t first = static_cast<uint16_t>(sketch.m_Beziers.GetSize());
    double *start = add(spec.anchors[0].first, spec.anchors[0].second);
    double *curveStart = start;
    for (std::size_t s = 0; s < segments; ++s) {
      const auto [x0, y0] = spec.anchors[s];
      const auto [x3, y3] = spec.anchors[(s + 1) % n];
      SSketchBezier bezier{};
      bezier.points[0] = start;
      bezier.points[1] = add(x0 + (x3 - x0) / 3, y0 + (y3 - y0) / 3 + spec.bend);
      bezier.points[2] = add(x0 + 2 * (x3 - x0) / 3, y0 + 2 * (y3 - y0) / 3 - spec.bend);
      // The closing segment reuses the curve's first anchor rather than adding a point. For
      // ClosedOne, n = 1 gives one segment, both handles at (5, 5), and points[0] == points[3].
      bezier.points[3] = closed && s + 1 == segments ? curveStart : add(x3, y3);
      sketch.m_Beziers.AddLast(&bezier);
      start = bezier.points[3];
    }
    // The range is inclusive, so last is the index of the segment just added.
    const SSketchCurve curve{first, static_cast<uint16_t>(sketch.m_Beziers.GetSize() - 1), spec.flags};
    sketch.m_Curves.AddLast(&curve);
  }
}

ZnInterpolator *ControlPoints(ZnxSketch &sketch) { return sketch.GetRecord().Find(ZnxSketch::m_ControlPointsId); }

// A failed ASSERT returns only from this helper; the calling test keeps running, marked as failed.
void StoreShape(ZnxSketch &sketch, float time) {
  ZnInterpolator *channel = ControlPoints(sketch);
  ASSERT_NE(channel, nullptr);
  ASSERT_NE(channel->AddC(sketch.GetControlPoints(), time), nullptr);
}

CurveSpec OpenThree() { return {{{0, 0}, {10, 0}, {20, 10}, {30, 0}}, 0}; }
CurveSpec ClosedFour() { return {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, SSketchCurve::Closed | SSketchCurve::Filled}; }
CurveSpec ClosedOne() { return {{{5, 5}}, SSketchCurve::Closed}; }

std::string InvariantErrors(ZnxSketch &sketch) {
  std::ostringstream errors;
  const CEBPtrArray<double> *points = sketch.GetControlPoints();
  if (!points)
    return "no control points";
  std::map<const double *, int> listed;
  // Only x entries are counted, one per point, so a point listed twice is caught here.
  for (int32_t i = 0; i + 1 < points->GetSize(); i += 2) {
    if (points->GetAt(i + 1) != points->GetAt(i) + 1)
      errors << "entry " << i + 1 << " is not the y of entry " << i << "; ";
    if (++listed[points->GetAt(i)] > 1)
      errors << "point at entry " << i << " is listed twice; ";
  }
  if (points->GetSize() % 2)
    errors << "odd entry count; ";
  const int32_t segments = sketch.m_Beziers.GetSize();
  std::map<const double *, int32_t> owner; // point -> curve
  std::set<int32_t> covered;
  for (int32_t c = 0; c < sketch.m_Curves.GetSize(); ++c) {
    const SSketchCurve &curve = *sketch.m_Curves.GetAt(c);
    if (curve.first > curve.last || curve.last >= segments) {
      errors << "curve " << c << " has range " << curve.first << "-" << curve.last << "; ";
      continue;
    }
    for (int32_t s = curve.first; s <= curve.last; ++s) {
      if (!covered.insert(s).second)
        errors << "segment " << s << " is in two curves; ";
      const SSketchBezier &bezier = *sketch.m_Beziers.GetAt(s);
      // Within one curve, each segment must end on the very point the next one starts with.
      if (s < curve.last && bezier.points[3] != sketch.m_Beziers.GetAt(s + 1)->points[0])
        errors << "joint " << s << "/" << s + 1 << " is not shared; ";
      for (double *point : bezier.points) {
        if (!listed.count(point))
          errors << "a point of segment " << s << " is not listed; ";
        // Points shared inside one curve (joints, a closed curve's start) are allowed; a point
        // reached from two curves is reported.
        const auto [it, added] = owner.emplace(point, c);
        if (!added && it->second != c)
          errors << "a point of segment " << s << " is shared with curve " << it->second << "; ";
      }
    }
  }
  // A segment in two curves was already reported, so a smaller set means some segment belongs to
  // no curve.
  if (static_cast<int32_t>(covered.size()) != segments)
    errors << "a segment is in no curve; ";
  for (const auto &[point, count] : listed)
    if (!owner.count(point))
      errors << "a listed point is in no segment; ";
  return errors.str();
}

// Prints each curve as first-last/flags, joined by spaces, e.g. "0-3/0 4-7/2".
std::string Curves(ZnxSketch &sketch) {
  std::string text;
  for (const SSketchCurve &curve : sketch.m_Curves)
    text += (text.empty() ? "" : " ") + std::to_string(curve.first) + "-" + std::to_string(curve.last) + "/" +
            std::to_string(curve.flags);
  return text;
}

std::pair<double, double> PointOf(ZnxSketch &sketch, int32_t segment, int index) {
  const double *p = sketch.m_Beziers.GetAt(segment)->points[index];
  return {p[0], p[1]};
}

// -1 marks a sketch without a control point list, distinct from an empty one.
int32_t Entries(ZnxSketch &sketch) {
  return sketch.GetControlPoints() ? sketch.GetControlPoints()->GetSize() : -1;
}

} // namespace curvestest
