// Vector sketches: drawing 100 filled, closed 8-segment curves with outlines
// on a 1280 x 720 GLX pbuffer (frames per second), beside QPainter filling
// and stroking the same paths into a QImage; saving and loading a sketch of
// 10,000 segments with 10 keys; making, undoing and redoing its undo state;
// evaluating 20,000 control-point entries between two keys.
//
// Run from the build tree under an X display, e.g.
//   LP_NUM_THREADS=2 LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a bench/SketchBench
// The plug-ins are found in $ZN_BIN_DIR/Plugins, else in bin/Plugins.

#include "GlWorld.h"
#include "kit/GlxContext.h"
#include "kit/NodeText.h"
#include "kit/PluginKit.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ZnKernel.h"
#include "ZnxSketch.h"
#include "ZnxSketchGeometry.h"
#include "ZnxSketchState.h"
#include "pxwContext.h"
#include "pxwDrawState.h"

namespace {

// 100 curves of 8 segments each for the drawing cases. kBigSegments is the segment count of the
// big sketch.
constexpr int kCurves = 100;
constexpr int kCurveSegments = 8;
constexpr int kBigSegments = 10000;

// Returns null unless the instance made has exactly ZnxSketch's class id.
ZnxSketch *NewSketch() {
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(ZnxSketch::m_ClassId, nullptr, 0));
  return object && object->GetClassId() == ZnxSketch::m_ClassId ? static_cast<ZnxSketch *>(object) : nullptr;
}

// Control points are held as x, y pairs in one array, so the entry at size minus 2 is the new
// point's x. The returned pointer is what a Bezier stores.
double *AddPoint(ZnxSketch &sketch, double x, double y) {
  const double xy[2] = {x, y};
  sketch.GetGeometry()->AddPoint(xy);
  return sketch.GetControlPoints()->GetAt(sketch.GetControlPoints()->GetSize() - 2);
}

// A closed curve of n segments round (cx, cy), bulging outwards.
void AddRound(ZnxSketch &sketch, double cx, double cy, double r, int n, uint8_t flags) {
  // Index of the curve's first Bezier, stored in 16 bits; the big sketch's 10,000 segments fit.
  const uint16_t first = static_cast<uint16_t>(sketch.m_Beziers.GetSize());
  double *start = AddPoint(sketch, cx + r, cy);
  double *curveStart = start;
  for (int s = 0; s < n; ++s) {
    // Ends lie on radius r, and the two inner controls lie on radius 1.2r, turned 0.2 rad in from
    // each end. With n 8 the first segment runs from 0 to 0.785 rad, with controls at 0.2 and
    // 0.585.
    const double a0 = 2 * M_PI * s / n, a1 = 2 * M_PI * (s + 1) / n, k = 1.2 * r;
    SSketchBezier bezier{};
    bezier.points[0] = start;
    bezier.points[1] = AddPoint(sketch, cx + k * std::cos(a0 + 0.2), cy + k * std::sin(a0 + 0.2));
    bezier.points[2] = AddPoint(sketch, cx + k * std::cos(a1 - 0.2), cy + k * std::sin(a1 - 0.2));
    // The last segment ends on the curve's first point entry, so a closed curve of n segments adds
    // 3n points, not 3n+1.
    bezier.points[3] = s + 1 == n ? curveStart : AddPoint(sketch, cx + r * std::cos(a1), cy + r * std::sin(a1));
    sketch.m_Beziers.AddLast(&bezier);
    start = bezier.points[3];
  }
  // first and last are inclusive Bezier indices.
  const SSketchCurve curve{first, static_cast<uint16_t>(sketch.m_Beziers.GetSize() - 1), flags};
  sketch.m_Curves.AddLast(&curve);
}

// Built once by world(). error holds the first failure, and every object after that point stays
// null.
struct World {
  std::unique_ptr<zntest::GlxContext> gl;
  ZnxSketch *drawn = nullptr;
  ZnxSketch *outlined = nullptr;
  ZnxSketch *big = nullptr;
  ZnxSketch *evaluated = nullptr;
  std::string bigText;
  const char *error = nullptr;

  World() {
    gl = std::make_unique<zntest::GlxContext>(1280, 720);
    // Start returns null on success, or else the message to report.
    if ((error = glworld::Start(*gl)))
      return;
    if (!zntest::loadPlugin("ZnKernel_Basics") || !zntest::loadPlugin("Curves")) {
      error = "the plug-ins did not load";
      return;
    }
    drawn = NewSketch();
    big = NewSketch();
    if (!drawn || !big) {
      error = "no sketch class";
      return;
    }
    // A 10 x 10 grid of radius 30, with centres at x 64 to 1216 every 128 and y 36 to 684 every
    // 72; curve 23 sits at (448, 180).
    for (int i = 0; i < kCurves; ++i)
      AddRound(*drawn, (i % 10) * 128 + 64, (i / 10) * 72 + 36, 30, kCurveSegments,
               SSketchCurve::Filled | SSketchCurve::Closed);
    // The sketch is updated first, then an edge width of 2 is written straight into the record's
    // output data.
    drawn->OnUpdate(0, 0);
    *static_cast<float *>(drawn->GetRecord().GetOutputData(ZnxSketch::m_EdgeWidthId)) = 2;
    // The same curves unfilled: the outlines' share of a frame.
    outlined = NewSketch();
    // A failure here does not set error; BM_DrawOutlinesOnly checks outlined itself.
    for (int i = 0; i < kCurves && outlined; ++i)
      AddRound(*outlined, (i % 10) * 128 + 64, (i / 10) * 72 + 36, 30, kCurveSegments, SSketchCurve::Closed);
    if (outlined) {
      outlined->OnUpdate(0, 0);
      *static_cast<float *>(outlined->GetRecord().GetOutputData(ZnxSketch::m_EdgeWidthId)) = 2;
    }
    // 1000 closed curves of 10 segments, 10,000 segments in all. They are centred on a 100 x 10
    // grid one unit apart with radius 5, so they overlap.
    for (int i = 0; i < kBigSegments / 10; ++i)
      AddRound(*big, i % 100, i / 100, 5, 10, SSketchCurve::Closed);
    ZnInterpolator *points = big->GetRecord().Find(ZnxSketch::m_ControlPointsId);
    // Ten keys, at 0, 400 and so on up to 3600, each holding the same control points.
    for (int k = 0; k < 10; ++k)
      points->AddC(big->GetControlPoints(), k * 400.0f);
    // Saved once here, so BM_LoadBigSketch reads the same text every round.
    bigText = zntest::Written(*big);
    // 10,000 loose points (20,000 entries) keyed at 0 and 400.
    evaluated = NewSketch();
    for (int i = 0; i < 10000; ++i)
      AddPoint(*evaluated, i, -i);
    ZnInterpolator *loose = evaluated->GetRecord().Find(ZnxSketch::m_ControlPointsId);
    loose->AddC(evaluated->GetControlPoints(), 0.0f);
    // Between the two keys, every entry differs by exactly 1.
    for (int32_t i = 0; i < evaluated->GetControlPoints()->GetSize(); ++i)
      *evaluated->GetControlPoints()->GetAt(i) += 1;
    loose->AddC(evaluated->GetControlPoints(), 400.0f);
    // Maps GL units to pixels, with the origin at the bottom left.
    glViewport(0, 0, 1280, 720);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1280, 0, 720, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glworld::PrintRenderer();
  }
};

// The function-local static builds the World on first use, so the GL context and plug-ins come up
// only when a case runs, and all cases share them.
World &world() {
  static World w;
  return w;
}

bool ready(benchmark::State &state) {
  return glworld::Ready(state, world().error);
}

void BM_DrawSketch(benchmark::State &state) {
  if (!ready(state))
    return;
  for (auto _ : state) {
    // glFinish makes each frame wait for the driver, so the time covers the drawing and not just
    // its submission.
    glClear(GL_COLOR_BUFFER_BIT);
    pxwColor4f(0.9f, 0.6f, 0.2f, 1.0f);
    static_cast<ZnNode *>(world().drawn)->OnDraw(0x1);
    glFinish();
  }
  // kIsRate divides the iteration count by the elapsed time, giving frames per second.
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DrawOutlinesOnly(benchmark::State &state) {
  if (!ready(state) || !world().outlined)
    return;
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    static_cast<ZnNode *>(world().outlined)->OnDraw(0x1);
    glFinish();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The paths are built once from drawn's Beziers, outside the timing: one move to the first point,
// then one cubic per segment from first to last.
void BM_DrawQPainter(benchmark::State &state) {
  if (!ready(state))
    return;
  // The same curves as paths, filled by the odd rule and stroked.
  std::vector<QPainterPath> paths;
  ZnxSketch &sketch = *world().drawn;
  for (const SSketchCurve &curve : sketch.m_Curves) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    const SSketchBezier &first = *sketch.m_Beziers.GetAt(curve.first);
    path.moveTo(first.points[0][0], first.points[0][1]);
    for (int32_t s = curve.first; s <= curve.last; ++s) {
      const SSketchBezier &b = *sketch.m_Beziers.GetAt(s);
      path.cubicTo(b.points[1][0], b.points[1][1], b.points[2][0], b.points[2][1], b.points[3][0], b.points[3][1]);
    }
    paths.push_back(path);
  }
  QImage image(1280, 720, QImage::Format_ARGB32_Premultiplied);
  // The painter is destroyed at the end of each round, which ends its painting.
  for (auto _ : state) {
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setBrush(QColor(230, 150, 50));
    painter.setPen(QPen(Qt::black, 4));
    for (const QPainterPath &path : paths)
      painter.drawPath(path);
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SaveBigSketch(benchmark::State &state) {
  if (!ready(state))
    return;
  // The size is kept from the optimiser so the save cannot be dropped.
  for (auto _ : state)
    benchmark::DoNotOptimize(zntest::Written(*world().big).size());
}

void BM_LoadBigSketch(benchmark::State &state) {
  if (!ready(state))
    return;
  for (auto _ : state) {
    // Each round reads bigText into a new sketch and releases it.
    auto *read = static_cast<CEBFactoryObject *>(zntest::ReadInstanceRaw(ZnxSketch::m_ClassId, world().bigText));
    if (!read) {
      state.SkipWithError("the sketch did not read");
      return;
    }
    read->Release();
  }
}

void BM_StateMake(benchmark::State &state) {
  if (!ready(state))
    return;
  // Each round makes and destroys one state of the big sketch.
  for (auto _ : state)
    ZnxSketchState made(world().big);
}

void BM_StateUndoRedo(benchmark::State &state) {
  if (!ready(state))
    return;
  ZnxSketchState made(world().big);
  for (auto _ : state) {
    made.OnUndo();
    made.OnRedo();
  }
  // Two swaps per round, an undo and a redo, counted as a rate.
  state.counters["swaps"] = benchmark::Counter(2.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EvaluateBetweenKeys(benchmark::State &state) {
  if (!ready(state))
    return;
  ZnInterpolator *points = world().evaluated->GetRecord().Find(ZnxSketch::m_ControlPointsId);
  // One evaluation at 200, halfway between the keys, runs before timing starts.
  benchmark::DoNotOptimize(points->EvaluateOutput(200, nullptr));
  for (auto _ : state)
    benchmark::DoNotOptimize(points->EvaluateOutput(200, nullptr));
  // The count is 20,000: an x and a y for each of the 10,000 points.
  state.counters["entries"] = double(world().evaluated->GetControlPoints()->GetSize());
}

// Frames are timed by the clock on the wall: the GL driver draws on threads
// of its own.
BENCHMARK(BM_DrawSketch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawOutlinesOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawQPainter)->Unit(benchmark::kMillisecond)->UseRealTime();
// These cases run on the CPU clock, unlike the drawing cases above.
BENCHMARK(BM_SaveBigSketch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBigSketch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateMake)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateUndoRedo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EvaluateBetweenKeys)->Unit(benchmark::kMicrosecond);

} // namespace
