// The application's scene root over 500 animated nodes: a transform node
// (translation keyed at three times) over a blended 64 x 64-pixel quad, at
// five depths, with one drawing-order key holding every node and 10 quads
// selected. Measures
// Update, Update + an interactive frame (frames per second), a set-up pass
// with a pick, and a rendered frame at "Antialiasing" 4, on a 1280 x 720
// GLX pbuffer and again at 16 x 9 (the scene's own cost).
//
// Run from the build tree under an X display, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a bench/Zinkraft3SceneBench
// The plug-ins are found in $ZN_BIN_DIR/Plugins, else in bin/Plugins.

#include "GlWorld.h"
#include "kit/GlxContext.h"
#include "kit/NodeKit.h"
#include "kit/PluginKit.h"
#include "kit/ToolKit.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "pxwContext.h"

namespace {

constexpr int kNodes = 500;
constexpr uint32_t kSceneId = 2048;
constexpr uint32_t kTransformNodeId = 1795;

struct World {
  std::unique_ptr<zntest::GlxContext> gl;
  PXWCONTEXT *toolkit = nullptr;
  ZnSceneNode *scene = nullptr;
  zntest::TestCamera *camera = nullptr;
  const char *error = nullptr;

  World() {
    gl = std::make_unique<zntest::GlxContext>(1280, 720);
    if ((error = glworld::Start(*gl, toolkit)))
      return;
    if (!zntest::loadPlugin("ZnKernel_Basics") || !zntest::loadPlugin("Zinkraft3_Basics") ||
        !zntest::registerNodeTestClasses() || !zntest::registerToolTestClasses()) {
      error = "the plug-ins or the kit classes did not load";
      return;
    }
    ZnContext::GetToolMgr()->Initialize(0, 4096);
    scene = zntest::newKitObject<ZnSceneNode>(kSceneId, "Scene");
    camera = zntest::newKitObject<zntest::TestCamera>(zntest::TestCameraId, "View");
    camera->SetParentT(scene);
    std::vector<ZnNode *> order;
    CEBPtrArray<ZnNode> selected;
    for (int i = 0; i < kNodes; ++i) {
      auto *transform = zntest::newKitObject<ZnNode>(kTransformNodeId);
      auto *quad = zntest::newKitObject<zntest::KitQuadNode>(zntest::QuadNodeId);
      if (!transform || !quad) {
        error = "no transform node class";
        return;
      }
      // 200 camera units across 1280 pixels: 10 units are 64 pixels.
      quad->side = 10;
      quad->hasColor = true;
      quad->color[0] = float(i % 7) / 7;
      quad->color[3] = 0.5f;
      quad->SetParentT(transform);
      quad->Release();
      transform->SetParentT(scene);
      ZnInterpolator *translation = transform->GetRecord().Find(1792);
      const double x = (i % 25) * 8 - 96, y = (i / 25) * 9 - 90, z = (i % 5) * 10 - 20;
      for (int k = 0; k < 3; ++k) {
        double at[3] = {x + k * 2, y - k, z};
        translation->AddC(at, k * 4800.0f);
      }
      order.push_back(transform);
      order.push_back(quad);
      if (i % 50 == 0)
        selected.AddLast(quad);
      transform->Release();
    }
    ZnInterpolator *sorting = scene->GetRecord().Find(2050);
    CEBPtrArray<CEBNameable<CEBFactoryObject>> key;
    for (auto it = order.rbegin(); it != order.rend(); ++it)
      key.AddLast(*it);
    sorting->AddC(&key, 0);
    ZnContext::GetSelectionMgr()->SelectNodes(&selected);
    ZnContext::SetSceneNode(scene);
    glViewport(0, 0, 1280, 720);
    scene->Update(0, 0);
    glworld::PrintRenderer();
  }
};

World &world() {
  static World w;
  return w;
}

bool ready(benchmark::State &state) {
  if (!glworld::Ready(state, world().error))
    return false;
  glViewport(0, 0, int(state.range(0)), int(state.range(1)));
  return true;
}

void BM_Update(benchmark::State &state) {
  if (!ready(state))
    return;
  float time = 0;
  for (auto _ : state)
    world().scene->Update(time += 40, 0);
}

void BM_UpdateAndDraw(benchmark::State &state) {
  if (!ready(state))
    return;
  float time = 0;
  for (auto _ : state) {
    world().scene->Update(time += 40, 0);
    world().scene->Draw(world().camera, 1);
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The same quads without the kernel: each node's colour and matrix taken
// before the clock starts, then per frame the clear, the projection, one
// glLoadMatrixd, glColor4fv and quad per node, and the selected quads again
// in red, with the scene's blending. The interactive frame's fair limit.
void BM_BareDraw(benchmark::State &state) {
  if (!ready(state))
    return;
  struct Quad {
    double matrix[16];
    float color[4];
    double half;
    bool selected;
  };
  std::vector<Quad> quads;
  world().scene->Draw(world().camera, 1);
  CEBPtrArray<ZnNode> *selected = ZnContext::GetSelectionMgr()->GetMultipleNodes();
  for (ZnNode *transform = world().scene->GetFirstChild(); transform; transform = transform->GetNext()) {
    auto *quad = dynamic_cast<zntest::KitQuadNode *>(transform->GetFirstChild());
    if (!quad)
      continue;
    Quad q{};
    std::copy_n(quad->GetLocalMatrix()->GetMatrix(), 16, q.matrix);
    std::copy_n(quad->GetLocalColor(), 4, q.color);
    q.half = quad->side / 2;
    q.selected = selected->FindFirst(quad) >= 0;
    quads.push_back(q);
  }
  const auto draw = [](const Quad &q) {
    glLoadMatrixd(q.matrix);
    glBegin(GL_QUADS);
    glVertex3d(-q.half, -q.half, 0);
    glVertex3d(q.half, -q.half, 0);
    glVertex3d(q.half, q.half, 0);
    glVertex3d(-q.half, q.half, 0);
    glEnd();
  };
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-100, 100, -100, 100, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    for (const Quad &q : quads) {
      glColor4fv(q.color);
      draw(q);
    }
    glColor3f(1, 0, 0);
    for (const Quad &q : quads)
      if (q.selected)
        draw(q);
    glFinish();
  }
  glDisable(GL_BLEND);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SetUpAndPick(benchmark::State &state) {
  if (!ready(state))
    return;
  world().scene->Draw(world().camera, 1);
  const double x = double(state.range(0)) / 2, y = double(state.range(1)) / 2;
  for (auto _ : state) {
    world().scene->Draw(world().camera, 0x10);
    benchmark::DoNotOptimize(ZnContext::GetToolMgr()->Select(x, y, 4, 4, &ZnToolMgr::SelectSceneFunc,
                                                             reinterpret_cast<uintptr_t>(world().scene)));
  }
}

void BM_RenderAntialiased(benchmark::State &state) {
  if (!ready(state))
    return;
  ZnInterpolator *antialias = world().scene->GetRecord().Find(2048);
  uint8_t four = 4;
  antialias->SetDefaultInputDataC(&four);
  antialias->AddC(&four, 0);
  world().scene->Update(0, 0);
  for (auto _ : state)
    world().scene->Draw(world().camera, 4);
  uint8_t one = 1;
  antialias->SetDefaultInputDataC(&one);
  antialias->AddC(&one, 0);
  world().scene->Update(0, 0);
}

} // namespace

BENCHMARK(BM_Update)->Args({1280, 720})->Unit(benchmark::kMicrosecond);
// The driver rasterises on threads of its own: a frame lasts its wall time.
BENCHMARK(BM_UpdateAndDraw)->Args({1280, 720})->Args({16, 9})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareDraw)->Args({1280, 720})->Args({16, 9})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetUpAndPick)->Args({1280, 720})->Args({16, 9})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderAntialiased)->Args({1280, 720})->Args({16, 9})->Unit(benchmark::kMillisecond)->UseRealTime();
