// The curve editor and the play strip at work sizes, offscreen.
//
// A 1600 x 600 spline view showing an F64 x 3 parameter with 2,000 spline
// keys over 10 minutes at 25 fps:
// RepaintZoomedOut: the whole range repainted.
// RepaintZoomedIn: 10 s repainted (the time range is 100 s here, so that a
// tenth of it may be shown; the keys still run over 10 minutes).
// KeyDragStep: one move of a key drag: the value written, the parameter
// evaluated, the view repainted.
// PlayStripMirror: one time manager change mirrored into the play slider and
// the frame field.
//
// Run from the build tree: bench/SplineViewBench.
#include <Trellis.h>

#include "CEBFactoryObject.h"
#include "CEBFactoryPluginMgr.h"
#include "CEBRepository.h"
#include "CEBStringStream.h"
#include "CEBNodeParser.h"
#include "CUIFormLoader.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnNode.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"
#include "kit/TestPaths.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Times are in milliseconds: 600,000 is 10 minutes, and 2,000 keys over that span are 300 ms
// apart.
constexpr uint32_t kTransformNode = 1795;
constexpr int kKeys = 2000;
constexpr double kLength = 600000.0;

// The test value of component c at key i. For key 10, component 0, it is sin(0.5) * 100 ≈ 47.9;
// each component is shifted by c in phase and by 10 * c in level.
double valueAt(int i, int c) { return std::sin(i * 0.05 + c) * 100.0 + c * 10.0; }

// Writes the node's text with one F64 x 3 keyframe per key at frame i * 300, then has the
// repository create a transform node from it. Returns null if the parse or the cast fails.
ZnNode *makeNode() {
  std::string keys;
  for (int i = 0; i < kKeys; ++i) {
    keys += "ZnxBasicF64Keyframe { Input { \"F64\", 3 } Frame { " + std::to_string(i * kLength / kKeys) +
            " } Data { " + std::to_string(valueAt(i, 0)) + ", " + std::to_string(valueAt(i, 1)) + ", " +
            std::to_string(valueAt(i, 2)) + " } Type { 3 } Tangent 1 { 5, 5, 5 } Tangent 2 { 5, 5, 5 } } ";
  }
  const std::string text = "Name { \"Bench\" } Record { ZnxBasicF64Interpolator { Name { \"Translation\" } "
                           "LogicalId { 1792 } Input { \"F64\", 3 } Output { \"F64\", 3 } Data { 0, 0, 0 } "
                           "KeyframeList { " +
                           keys + " } } }";
  CEBStringStream stream(text.c_str(), false);
  CEBNodeParser parser(&stream, true, true);
  return dynamic_cast<ZnNode *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kTransformNode, &parser, 0)));
}

// Creates a designer widget whose object name is its class name, which is how findChild locates it
// later. Exits the process if the plug-ins do not provide the class.
QWidget *make(const char *className, QWidget *parent) {
  CUIFormLoader loader;
  QWidget *widget = loader.CreateWidget(className, parent, className);
  if (!widget) {
    std::fprintf(stderr, "The plug-in makes no %s\n", className);
    std::exit(1);
  }
  return widget;
}

// Made in main before any benchmark runs and released after all of them; each view shows it
// through the selection.
ZnNode *g_pNode = nullptr;

// The view over the node, its time range and its visible length set.
std::unique_ptr<QWidget> showView(double range, float visible) {
  // The time range is set before the view is made. The returned page owns the view. Selection is
  // reset to g_pNode alone, and events are processed, so the first timed repaint finds the view
  // already shown.
  ZnContext::GetTimeMgr()->SetRange(0, float(range));
  auto page = std::make_unique<QWidget>();
  QWidget *view = make("ZnxSplineView", page.get());
  view->setGeometry(0, 0, 1600, 600);
  page->resize(1600, 600);
  page->show();
  ZnContext::GetSelectionMgr()->UnSelectObjects();
  ZnContext::GetSelectionMgr()->Select(static_cast<CEBFactoryObject *>(g_pNode));
  QMetaObject::invokeMethod(view, "HVisibleChanged", Q_ARG(float, visible));
  QApplication::processEvents();
  return page;
}

void RepaintZoomedOut(benchmark::State &state) {
  // The visible length equals the full 600,000 range, so all 2,000 keys are in view.
  const auto page = showView(kLength, float(kLength));
  QWidget *view = page->findChild<QWidget *>("ZnxSplineView");
  for (auto _ : state)
    view->repaint();
}
BENCHMARK(RepaintZoomedOut)->Unit(benchmark::kMillisecond);

void RepaintZoomedIn(benchmark::State &state) {
  // 10,000 of a 100,000 range is visible, that is 10 s, or about 33 keys at 300 ms apart.
  const auto page = showView(100000.0, 10000.0f);
  QWidget *view = page->findChild<QWidget *>("ZnxSplineView");
  for (auto _ : state)
    view->repaint();
}
BENCHMARK(RepaintZoomedIn)->Unit(benchmark::kMillisecond);

void KeyDragStep(benchmark::State &state) {
  const auto page = showView(100000.0, 10000.0f);
  QWidget *view = page->findChild<QWidget *>("ZnxSplineView");
  const auto number = [view](const char *name) {
    double v = 0;
    QMetaObject::invokeMethod(view, name, Qt::DirectConnection, Q_RETURN_ARG(double, v));
    return v;
  };
  // Key 10 at 3000 ms.
  const double t = 10 * kLength / kKeys;
  int left = 0;
  QMetaObject::invokeMethod(view, "graphLeft", Qt::DirectConnection, Q_RETURN_ARG(int, left));
  // Key time to pixel across the graph from left to 1600. With left = 60, visible start 0 and
  // visible length 10,000, the key at 3000 lands at x = 60 + 1540 / 10000 * 3000 = 522.
  const int x = left + int((1600.0 - left) / number("visibleTimeLength") * (t - number("visibleTimeStart")));
  // Value to pixel with y growing downward: (valueMax + valueMin - visibleValueStart - value) *
  // 600 / visibleValueLength.
  const int y = int((number("valueMax") + number("valueMin") - number("visibleValueStart") - valueAt(10, 0)) * 600.0 /
                    number("visibleValueLength"));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, y), view->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view, &press);
  int i = 0;
  for (auto _ : state) {
    // Alternates 20 px below and above the key, so every move writes a new value.
    const QPointF at(x, y + (i++ % 2 ? 20 : -20));
    QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
  }
  // Back where it was, so that the next run finds the key there.
  QMouseEvent back(QEvent::MouseMove, QPointF(x, y), view->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(view, &back);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, y), view->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(view, &release);
  // A drag that moved the key leaves a history step; an empty history after timed iterations means
  // the press missed the key.
  if (state.iterations() > 0 && ZnContext::GetHistory()->GetSize() == 0)
    state.SkipWithError("no key under the pointer");
}
BENCHMARK(KeyDragStep)->Unit(benchmark::kMillisecond);

void PlayStripMirror(benchmark::State &state) {
  ZnContext::GetSelectionMgr()->UnSelectObjects();
  ZnContext::GetTimeMgr()->SetRange(0, float(kLength));
  const std::unique_ptr<QWidget> strip(make("ZnxPlayControl", nullptr));
  strip->resize(1600, 21);
  strip->show();
  QApplication::processEvents();
  int i = 0;
  for (auto _ : state)
    ZnContext::GetTimeMgr()->SetAbs(i++ % 2 ? 400.0f : 440.0f);
}
BENCHMARK(PlayStripMirror)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
  // Set before QApplication is created, so no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // static because QApplication keeps references to argc and argv for its whole life.
  static int qtArgc = 1;
  static char name[] = "SplineViewBench";
  static char *qtArgv[] = {name, nullptr};
  auto *app = new QApplication(qtArgc, qtArgv);
  const std::string folder = (zntest::binDir() / "Plugins" / "designer").string() + "/";
  const std::string kernel = (zntest::binDir() / "Plugins" / "ZnKernel_Basics.znx").string();
  // Trellis, every designer plug-in and the kernel plug-in must all load before the node is made.
  if (!trellisInitialize(nullptr, nullptr) || !CEBFactoryPluginMgr::LoadAll(folder.c_str(), "*.so") ||
      !CEBFactoryPluginMgr::Load(kernel.c_str())) {
    std::fprintf(stderr, "Cannot start the UI kernel or load the plug-ins from %s\n", folder.c_str());
    return 1;
  }
  g_pNode = makeNode();
  if (!g_pNode) {
    std::fprintf(stderr, "Cannot make the node\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The selection is dropped before the node is released, and the application is deleted before
  // trellisUnInitialize.
  ZnContext::GetSelectionMgr()->UnSelectObjects();
  g_pNode->Release();
  delete app;
  trellisUnInitialize();
  return 0;
}
