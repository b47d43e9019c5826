// The sketch drawing tools, with the mapping of window points onto the
// sketch included: (a) a free-hand stroke of 2,000 samples, time per sample
// (median and worst), at the default Continuity and at 24; (b) the Bezier
// tool's refit over every sample at the 1,000th sample; (c) the right-press
// curve pick over 500 curves of 8 segments. On a GLX pbuffer.
//
// Run from the build tree under an X display, e.g.
//   LP_NUM_THREADS=2 LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a bench/SketchToolBench
// The plug-ins are found in $ZN_BIN_DIR/Plugins, else in bin/Plugins.

#include "GlWorld.h"
#include "kit/GlxContext.h"
#include "kit/PluginKit.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "CEBRegistry.h"
#include "ZnKernel.h"
#include "ZnxSketch.h"
#include "ZnxSketchGeometry.h"
#include "ZnxSketchTool.h"
#include "pxwContext.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kPress = ZnTool::m_LeftPressed | ZnTool::m_LeftDown, kMove = ZnTool::m_LeftDown,
                   kRelease = ZnTool::m_LeftReleased;

template <class T> T *Make(uint32_t classId) {
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, nullptr, 0));
  return object && object->GetClassId() == classId ? static_cast<T *>(object) : nullptr;
}

struct World {
  std::unique_ptr<zntest::GlxContext> gl;
  ZnxSketch *sketch = nullptr;
  ZnxSketch *picked = nullptr;
  ZnTool *free = nullptr;
  ZnTool *bezier = nullptr;
  ZnxSketchTool *sketchTool = nullptr;
  const char *error = nullptr;

  World() {
    gl = std::make_unique<zntest::GlxContext>(1280, 720);
    if ((error = glworld::Start(*gl)))
      return;
    if (!zntest::loadPlugin("ZnKernel_Basics") || !zntest::loadPlugin("Curves")) {
      error = "the plug-ins did not load";
      return;
    }
    sketch = Make<ZnxSketch>(ZnxSketch::m_ClassId);
    picked = Make<ZnxSketch>(ZnxSketch::m_ClassId);
    free = Make<ZnTool>(0x5006);
    bezier = Make<ZnTool>(0x500B);
    sketchTool = Make<ZnxSketchTool>(ZnxSketchTool::m_ClassId);
    if (!sketch || !picked || !free || !bezier || !sketchTool) {
      error = "no sketch or tool class";
      return;
    }
    sketch->OnUpdate(0, 0);
    sketch->GetLocalMatrix()->IdentityMatrix();
    // 500 closed curves of 8 segments: 20 rows of 25.
    for (int c = 0; c < 500; ++c)
      AddRound(*picked, 40 + (c % 25) * 50, 30 + (c / 25) * 34, 14);
    picked->OnUpdate(0, 0);
    picked->GetLocalMatrix()->IdentityMatrix();
    glViewport(0, 0, 1280, 720);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1280, 0, 720, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glworld::PrintRenderer();
  }

  static double *AddPoint(ZnxSketch &s, double x, double y) {
    const double xy[2] = {x, y};
    s.GetGeometry()->AddPoint(xy);
    return s.GetControlPoints()->GetAt(s.GetControlPoints()->GetSize() - 2);
  }

  static void AddRound(ZnxSketch &s, double cx, double cy, double r) {
    const auto first = static_cast<uint16_t>(s.m_Beziers.GetSize());
    double *start = AddPoint(s, cx + r, cy), *curveStart = start;
    for (int i = 0; i < 8; ++i) {
      const double a0 = M_PI / 4 * i, a1 = M_PI / 4 * (i + 1), k = 1.1 * r;
      SSketchBezier b{};
      b.points[0] = start;
      b.points[1] = AddPoint(s, cx + k * std::cos(a0 + 0.25), cy + k * std::sin(a0 + 0.25));
      b.points[2] = AddPoint(s, cx + k * std::cos(a1 - 0.25), cy + k * std::sin(a1 - 0.25));
      b.points[3] = i == 7 ? curveStart : AddPoint(s, cx + r * std::cos(a1), cy + r * std::sin(a1));
      s.m_Beziers.AddLast(&b);
      start = b.points[3];
    }
    const SSketchCurve curve{first, static_cast<uint16_t>(s.m_Beziers.GetSize() - 1), SSketchCurve::Closed};
    s.m_Curves.AddLast(&curve);
  }

  // Leaves the drawing sketch empty and the history without steps.
  void Reset() {
    while (sketch->m_Curves.GetSize())
      sketch->GetGeometry()->DeleteCurve(0);
    ZnContext::GetHistory()->Clear();
  }
};

World &world() {
  static World w;
  return w;
}

// A wave across the window, a sample every half pixel.
void Sample(int i, double &x, double &y) {
  x = 20 + i * 0.6;
  y = 360 + 150 * std::sin(i * 0.004) + 40 * std::sin(i * 0.031);
}

void BM_FreeHandStroke(benchmark::State &state) {
  World &w = world();
  if (!glworld::Ready(state, w.error))
    return;
  CEBRegistry::Setu32("SketchToolContinuity", 3, static_cast<uint32_t>(state.range(0)));
  ZnContext::GetSelectionMgr()->ReplaceNodes(w.sketch);
  std::vector<double> times;
  for (auto _ : state) {
    times.clear();
    double x, y;
    Sample(0, x, y);
    w.free->OnMouse(kPress, x, y);
    for (int i = 1; i < 2000; ++i) {
      Sample(i, x, y);
      const auto start = Clock::now();
      w.free->OnMouse(kMove, x, y);
      times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    w.free->OnMouse(kRelease, x, y);
    state.PauseTiming();
    state.counters["segments"] = double(w.sketch->m_Beziers.GetSize());
    w.Reset();
    state.ResumeTiming();
  }
  std::sort(times.begin(), times.end());
  state.counters["median_us"] = times[times.size() / 2];
  state.counters["worst_us"] = times.back();
  CEBRegistry::Clear("SketchToolContinuity", 3);
}

void BM_BezierFitAt1000(benchmark::State &state) {
  World &w = world();
  if (!glworld::Ready(state, w.error))
    return;
  ZnContext::GetSelectionMgr()->ReplaceNodes(w.sketch);
  for (auto _ : state) {
    double x, y;
    Sample(0, x, y);
    w.bezier->OnMouse(kPress, x, y);
    for (int i = 1; i < 999; ++i) {
      Sample(i, x, y);
      w.bezier->OnMouse(kMove, x, y);
    }
    Sample(999, x, y);
    const auto start = Clock::now();
    w.bezier->OnMouse(kMove, x, y);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    w.bezier->OnMouse(kRelease, x, y);
    w.Reset();
  }
}

void BM_CurvePick(benchmark::State &state) {
  World &w = world();
  if (!glworld::Ready(state, w.error))
    return;
  ZnContext::GetSelectionMgr()->ReplaceNodes(w.picked);
  // On the outline of the last curve, which every earlier one is drawn before.
  const double x = 40 + 24 * 50 + 14, y = 30 + 19 * 34;
  for (auto _ : state) {
    w.sketchTool->PickCurve(x, y);
    benchmark::DoNotOptimize(w.sketchTool->GetPickedCurve());
  }
  state.counters["picked"] = double(w.sketchTool->GetPickedCurve());
}

} // namespace

BENCHMARK(BM_FreeHandStroke)->Arg(4)->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BezierFitAt1000)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_CurvePick)->Unit(benchmark::kMillisecond)->UseRealTime();
