// "Animate sketch" on a sketch of 1,000 segments (125 closed curves of 8):
// (a) the left-press pick, (b) the overlay's drawing, (c) one drag step of a
// handle with all three constraints on; and "Add point" with its undo on
// 10,000 segments. On a GLX pbuffer.
//
// Run from the build tree under an X display, e.g.
//   LP_NUM_THREADS=2 LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a bench/BezierToolBench
// The plug-ins are found in $ZN_BIN_DIR/Plugins, else in bin/Plugins.

#include "GlWorld.h"
#include "kit/GlxContext.h"
#include "kit/PluginKit.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "CEBRegistry.h"
#include "ZnKernel.h"
#include "ZnxBezierTool.h"
#include "ZnxSketch.h"
#include "ZnxSketchGeometry.h"
#include "pxwContext.h"

namespace {

using Clock = std::chrono::steady_clock;

// A press sets both the pressed flag and the held flag, a move sets only the held flag, and a
// release sets the released flag alone.
constexpr uint32_t kPress = ZnTool::m_LeftPressed | ZnTool::m_LeftDown, kMove = ZnTool::m_LeftDown,
                   kRelease = ZnTool::m_LeftReleased;

// Returns null when creation fails or the object reports another class id, so the cast happens
// only on a match.
template <class T> T *Make(uint32_t classId) {
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, nullptr, 0));
  return object && object->GetClassId() == classId ? static_cast<T *>(object) : nullptr;
}

double *AddPoint(ZnxSketch &s, double x, double y) {
  const double xy[2] = {x, y};
  s.GetGeometry()->AddPoint(xy);
  // Returns the control-point entry at GetSize() - 2; the segments keep these pointers as their
  // points.
  return s.GetControlPoints()->GetAt(s.GetControlPoints()->GetSize() - 2);
}

// A closed curve of 8 segments round (cx, cy).
void AddRound(ZnxSketch &s, double cx, double cy, double r) {
  // Segment indices are stored as uint16_t, and the large sketch's 10,000 segments fit within that
  // range.
  const auto first = static_cast<uint16_t>(s.m_Beziers.GetSize());
  double *start = AddPoint(s, cx + r, cy), *curveStart = start;
  for (int i = 0; i < 8; ++i) {
    // Anchors step by pi/4, giving eight per turn. Handles sit 0.25 rad inside each arc at 1.1 r,
    // outside the anchor circle.
    const double a0 = M_PI / 4 * i, a1 = M_PI / 4 * (i + 1), k = 1.1 * r;
    SSketchBezier b{};
    b.points[0] = start;
    b.points[1] = AddPoint(s, cx + k * std::cos(a0 + 0.25), cy + k * std::sin(a0 + 0.25));
    b.points[2] = AddPoint(s, cx + k * std::cos(a1 - 0.25), cy + k * std::sin(a1 - 0.25));
    // The last segment ends on the first anchor, so one round adds 1 + 7 * 3 + 2 = 24 points.
    b.points[3] = i == 7 ? curveStart : AddPoint(s, cx + r * std::cos(a1), cy + r * std::sin(a1));
    s.m_Beziers.AddLast(&b);
    start = b.points[3];
  }
  const SSketchCurve curve{first, static_cast<uint16_t>(s.m_Beziers.GetSize() - 1), SSketchCurve::Closed};
  s.m_Curves.AddLast(&curve);
}

struct World {
  std::unique_ptr<zntest::GlxContext> gl;
  ZnxSketch *sketch = nullptr;
  ZnxSketch *big = nullptr;
  ZnxBezierTool *tool = nullptr;
  const char *error = nullptr;

  World() {
    gl = std::make_unique<zntest::GlxContext>(1280, 720);
    // Start returns an error text, or null on success.
    if ((error = glworld::Start(*gl)))
      return;
    if (!zntest::loadPlugin("ZnKernel_Basics") || !zntest::loadPlugin("Curves")) {
      error = "the plug-ins did not load";
      return;
    }
    sketch = Make<ZnxSketch>(ZnxSketch::m_ClassId);
    big = Make<ZnxSketch>(ZnxSketch::m_ClassId);
    tool = Make<ZnxBezierTool>(ZnxBezierTool::m_ClassId);
    if (!sketch || !big || !tool) {
      error = "no sketch or tool class";
      return;
    }
    // 25 columns of 5 rounds.
    for (int c = 0; c < 125; ++c)
      AddRound(*sketch, 40 + (c % 25) * 50, 100 + (c / 25) * 120, 20);
    // 10,000 segments: a large round and 1,249 small ones.
    AddRound(*big, 640, 360, 60);
    // c starts at 1 because the large round is the first: 1,250 rounds of 8 make 10,000 segments.
    for (int c = 1; c < 1250; ++c)
      AddRound(*big, 10 + (c % 50) * 25, 20 + (c / 50) * 28, 9);
    // Keyed at 0, as a sketch read from a file is.
    for (ZnxSketch *s : {sketch, big}) {
      s->GetRecord().Find(ZnxSketch::m_ControlPointsId)->AddC(s->GetControlPoints(), 0);
      // With an identity local matrix and glOrtho over 0..1280 by 0..720, sketch coordinates equal
      // pixel coordinates.
      s->OnUpdate(0, 0);
      s->GetLocalMatrix()->IdentityMatrix();
    }
    ZnContext::GetTimeMgr()->SetRange(0, 1000);
    glViewport(0, 0, 1280, 720);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1280, 0, 720, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    ZnContext::OnContextChangedEmitSignal();
    glworld::PrintRenderer();
  }
};

World &world() {
  // World is built once, by whichever benchmark runs first, and every later benchmark shares it.
  static World w;
  return w;
}

// The first anchor of the last round: every earlier curve is drawn before.
constexpr double kLastX = 40 + 24 * 50 + 20, kLastY = 100 + 4 * 120;

void BM_LeftPressPick(benchmark::State &state) {
  World &w = world();
  if (!glworld::Ready(state, w.error))
    return;
  ZnContext::GetSelectionMgr()->ReplaceNodes(w.sketch);
  for (auto _ : state) {
    w.tool->Pick(kLastX, kLastY);
    benchmark::DoNotOptimize(w.tool->GetSegment());
  }
  // Records which segment the pick found.
  state.counters["segment"] = double(w.tool->GetSegment());
}

void BM_OverlayDraw(benchmark::State &state) {
  World &w = world();
  if (!glworld::Ready(state, w.error))
    return;
  ZnContext::GetSelectionMgr()->ReplaceNodes(w.sketch);
  for (auto _ : state) {
    w.tool->OnDraw(0);
    // glFinish makes the timing include the GL work itself, which real time measures.
    glFinish();
  }
}

void BM_DragStepAllConstraints(benchmark::State &state) {
  World &w = world();
  if (!glworld::Ready(state, w.error))
    return;
  for (const char *key : {"BezierToolConstrainContinuity", "BezierToolConstrainTension", "BezierToolConstrainBias"})
    CEBRegistry::Setb(key, 3, true);
  ZnContext::GetSelectionMgr()->ReplaceNodes(w.sketch);
  // The first handle of the last round's first segment.
  const double *handle = w.sketch->m_Beziers.GetAt(1000 - 8)->points[1];
  // Pressing once before the loop makes every timed iteration a pure drag step.
  w.tool->OnMouse(kPress, handle[0], handle[1]);
  int i = 0;
  for (auto _ : state) {
    ++i;
    // The handle moves on a circle of radius 10, 0.01 rad per step, so no step repeats its
    // position.
    w.tool->OnMouse(kMove, kLastX + 10 * std::cos(i * 0.01), kLastY + 10 * std::sin(i * 0.01));
  }
  state.counters["handle"] = double(w.tool->GetPointIndex());
  w.tool->OnMouse(kRelease, kLastX, kLastY);
  // Releasing first ends the drag; clearing the history then drops what the drag recorded.
  ZnContext::GetHistory()->Clear();
  for (const char *key : {"BezierToolConstrainContinuity", "BezierToolConstrainTension", "BezierToolConstrainBias"})
    CEBRegistry::Clear(key, 3);
}

void BM_AddPointAndUndo10000(benchmark::State &state) {
  World &w = world();
  if (!glworld::Ready(state, w.error))
    return;
  ZnContext::GetSelectionMgr()->ReplaceNodes(w.big);
  // The middle of the large round's first segment.
  const SSketchBezier &b = *w.big->m_Beziers.GetAt(0);
  // Weights 1/8, 3/8, 3/8 and 1/8 evaluate the cubic at t = 0.5.
  const auto middle = [&](int i) {
    return 0.125 * b.points[0][i] + 0.375 * b.points[1][i] + 0.375 * b.points[2][i] + 0.125 * b.points[3][i];
  };
  const double x = middle(0), y = middle(1);
  for (auto _ : state) {
    state.PauseTiming();
    w.tool->Pick(x, y);
    state.ResumeTiming();
    const bool enabled = w.tool->IsEnabled(ZnxBezierTool::AddPointItem);
    // Manual time runs from here, so the pick and the enabled check stay outside it.
    const auto start = Clock::now();
    w.tool->OnMenuItem(ZnxBezierTool::AddPointItem);
    // The segment count is read after the add and before the undo.
    const int32_t added = w.big->m_Beziers.GetSize();
    ZnContext::GetHistory()->Undo();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    state.counters["enabled"] = enabled;
    state.counters["added"] = added;
  }
  // The count after all the undos shows whether they restored the sketch.
  state.counters["segments"] = double(w.big->m_Beziers.GetSize());
  ZnContext::GetHistory()->Clear();
}

} // namespace

BENCHMARK(BM_LeftPressPick)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OverlayDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DragStepAllConstraints)->Unit(benchmark::kMicrosecond)->UseRealTime();
// Manual time with a fixed 20 iterations bounds a slow add-and-undo cycle.
BENCHMARK(BM_AddPointAndUndo10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
