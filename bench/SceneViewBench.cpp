// The scene view as the program shows it: the real dock on an X display with
// the 500-node render scene seen through the kit camera, the viewport at
// 1280 x 720 and a recording kit tool selected:
//   (a) a mouse move: the set-up pass, the tool's OnMouse, the repaint and
//       glFinish in the viewport's context;
//   (b) the same with every overlay item shown and 20 guides;
//   (c) a drag move over the view, which picks the node under the pointer.
//
// Run from the build tree under an X display, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1600x1200x24" bench/SceneViewBench
// The plug-ins are found in $ZN_BIN_DIR/Plugins, else in bin/Plugins.

#include "kit/LogCapture.h"
#include "kit/NodeKit.h"
#include "kit/PluginKit.h"
#include "kit/QtApp.h"
#include "kit/RenderSceneKit.h"
#include "kit/TestPaths.h"
#include "kit/ToolKit.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <QApplication>
#include <QDockWidget>
#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QSurfaceFormat>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include "CEBFactoryPluginMgr.h"
#include "CEBRegistry.h"
#include "CUIDragObject.h"
#include "CUIFormLoader.h"
#include "CUIKernelGLContext.h"
#include "TrellisStart.h"
#include "pxwContext.h"

namespace {

ZnCameraNode *g_pCamera = nullptr;
void provideCamera(ZnCameraNode **out, uintptr_t) { *out = g_pCamera; }

struct World {
  const char *error = nullptr;
  std::unique_ptr<zntest::RenderScene> scene;
  std::unique_ptr<QDockWidget> dock;
  QOpenGLWidget *viewport = nullptr;
  QWidget *corner = nullptr;
  zntest::KitTool *tool = nullptr;
  CEBSignalF<ZnCameraNode **> provider{&provideCamera, 0};

  World() {
    setenv("QT_XCB_GL_INTEGRATION", "xcb_glx", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QSurfaceFormat format;
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setAlphaBufferSize(8);
    format.setStencilBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
    zntest::qtApp();
    if (!CUIKernelGLContext::Create()) {
      error = "no kernel context (run under an X display with GLX)";
      return;
    }
    pxwMakeCurrent(pxwCreateContext());
    trellisInitialize(nullptr, nullptr);
    const auto designer = (zntest::binDir() / "Plugins" / "designer").string() + "/";
    if (!zntest::loadPlugin("ZnKernel_Basics") || !zntest::loadPlugin("Zinkraft3_Basics") ||
        !zntest::registerNodeTestClasses() || !zntest::registerToolTestClasses() ||
        !CEBFactoryPluginMgr::LoadAll(designer.c_str(), "*.so")) {
      error = "the plug-ins or the kit classes did not load";
      return;
    }
    ZnContext::GetToolMgr()->Initialize(0, 4096);
    scene = std::make_unique<zntest::RenderScene>(500, 25);
    if (scene->error()) {
      error = scene->error();
      return;
    }
    g_pCamera = scene->camera();
    ZnContext::GetDefaultCameraSignal = &provider;
    ZnContext::SetSceneNode(scene->scene());
    CUIFormLoader loader;
    dock.reset(qobject_cast<QDockWidget *>(loader.CreateWidget("ZnxDockSceneView", nullptr, "Dock")));
    if (!dock) {
      error = "no scene view";
      return;
    }
    viewport = dock->findChild<QOpenGLWidget *>("Viewport");
    corner = dock->findChild<QWidget *>("RulerControl");
    QWidget *frame = dock->findChild<QWidget *>("AspectFrame");
    dock->resize(1400, 800);
    dock->show();
    if (!QTest::qWaitForWindowExposed(dock.get())) {
      error = "the dock is not shown";
      return;
    }
    // The frame "F" (the viewport and 2 pixels round it) fitted at 1284 x 724.
    QWidget *f = viewport->parentWidget();
    const double aspect = 1284.0 / 724.0;
    frame->setProperty("aspect", aspect);
    QApplication::processEvents();
    dock->resize(dock->width() + 1284 - f->width() + 2, dock->height() + 724 - f->height() + 2);
    QApplication::processEvents();
    frame->setProperty("aspect", aspect);
    QApplication::processEvents();
    tool = dynamic_cast<zntest::KitTool *>(ZnContext::GetToolMgr()->GetCachedTool(zntest::ToolAId));
    ZnContext::GetSelectionMgr()->Select(tool);
    Press();
    viewport->makeCurrent();
    std::printf("GL_RENDERER %s, %u cores, viewport %d x %d\n", reinterpret_cast<const char *>(glGetString(GL_RENDERER)),
                std::thread::hardware_concurrency(), viewport->width(), viewport->height());
    CUIKernelGLContext::MakeCurrent();
  }

  void Finish() {
    viewport->makeCurrent();
    glFinish();
    CUIKernelGLContext::MakeCurrent();
  }

  // The press that makes the selected tool the view's active one.
  void Press() {
    const QPointF p(100, 100);
    QMouseEvent press(QEvent::MouseButtonPress, p, viewport->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
  }

  void Move(int i) {
    const QPointF p(100 + i % 400, 100 + i % 300);
    QMouseEvent move(QEvent::MouseMove, p, viewport->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    Finish();
  }
};

std::unique_ptr<World> g_pWorld;

World &world() {
  if (!g_pWorld)
    g_pWorld = std::make_unique<World>();
  return *g_pWorld;
}

void setOverlay(bool on) {
  const uint32_t shown = on ? 1 : 0;
  for (const char *key : {"Center lines visisble", "Grid visisble", "Safety border visisble"})
    CEBRegistry::SetC(key, CEBData::TypeU32, 1, 0, const_cast<uint32_t *>(&shown));
  const uint32_t guides = 1;
  CEBRegistry::SetC("Guides visisble", CEBData::TypeU32, 1, 0, const_cast<uint32_t *>(&guides));
}

void BM_Move(benchmark::State &state) {
  World &w = world();
  if (w.error) {
    state.SkipWithError(w.error);
    return;
  }
  setOverlay(false);
  int i = 0;
  const std::size_t before = w.tool->events.size();
  for (auto _ : state)
    w.Move(i++);
  if (w.tool->events.size() == before)
    state.SkipWithError("the tool got no event");
}
BENCHMARK(BM_Move)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MoveWithOverlay(benchmark::State &state) {
  World &w = world();
  if (w.error) {
    state.SkipWithError(w.error);
    return;
  }
  // 20 guides: ten corner drags, one guide on each ruler each.
  static bool guides = false;
  if (!guides) {
    guides = true;
    for (int g = 0; g < 10; ++g) {
      const QPoint there =
          w.corner->mapFrom(w.corner->window(), w.viewport->mapTo(w.corner->window(), QPoint(60 + 100 * g, 40 + 60 * g)));
      QTest::mousePress(w.corner, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
      QTest::mouseMove(w.corner, there);
      QTest::mouseRelease(w.corner, Qt::LeftButton, Qt::NoModifier, there);
    }
  }
  setOverlay(true);
  w.Press();
  int i = 0;
  for (auto _ : state)
    w.Move(i++);
  setOverlay(false);
}
BENCHMARK(BM_MoveWithOverlay)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DragPick(benchmark::State &state) {
  World &w = world();
  if (w.error) {
    state.SkipWithError(w.error);
    return;
  }
  auto *loose = zntest::newKitObject<zntest::KitQuadNode>(zntest::QuadNodeId, "Loose");
  CUIDragObject payload(loose);
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.viewport, &enter);
  int i = 0;
  for (auto _ : state) {
    const QPoint p(100 + i % 1000, 100 + (i * 7) % 500);
    ++i;
    QDragMoveEvent move(p, Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.viewport, &move);
  }
  QDragLeaveEvent leave;
  QApplication::sendEvent(w.viewport, &leave);
  loose->Release();
}
BENCHMARK(BM_DragPick)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

// Everything goes before main returns, in the program's order: the view,
// the scene, Trellis, the kernel's context, then the application. Left to the
// exit handlers, the application would be destroyed after statics of Qt's
// that it still uses.
int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_pWorld) {
    g_pWorld->dock.reset();
    ZnContext::SetSceneNode(nullptr);
    ZnContext::GetDefaultCameraSignal = nullptr;
    g_pWorld->scene.reset();
    g_pWorld.reset();
  }
  trellisUnInitialize();
  CUIKernelGLContext::Destroy();
  zntest::destroyQtApp();
  return 0;
}
