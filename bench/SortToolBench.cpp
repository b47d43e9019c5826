// The drawing-order edits, the sort tool's pick and the two copy tool bars,
// through the loaded application plug-in:
//   (a) each edit on a 10,000-entry order with 1,000 nodes selected, its key
//       and undo state included (two opposite edits an iteration, so that each
//       changes the order; "per_edit" is the time of one);
//   (b) a left press of the sort tool over 1,000 kit quads in a 1280 x 720 GLX
//       pbuffer;
//   (c) reading a 10,000-node scene without and with the copy-node tool bar,
//       whose parent list takes every name read;
//   (d) 100 copies of the root of a 100-node subtree (a copy is the node
//       alone, written and read back), and 100 pastes of a 20-channel clip.
//
// Run from the build tree under an X display, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a bench/SortToolBench
// The plug-ins are found in $ZN_BIN_DIR/Plugins, else in bin/Plugins.

#include "kit/GlxContext.h"
#include "kit/KernelKit.h"
#include "kit/LogCapture.h"
#include "kit/NodeKit.h"
#include "kit/PluginKit.h"
#include "kit/QtApp.h"
#include "kit/SceneFileKit.h"
#include "kit/ToolKit.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QMetaObject>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CUIComponent.h"
#include "TrellisStart.h"
#include "pxwContext.h"

namespace {

// Class ids given to the kit's factory and repository lookups below; kPosition is the logical id
// looked up in a node's record.
constexpr uint32_t kSceneId = 2048;
constexpr uint32_t kSortToolId = 2052;
constexpr uint32_t kSortPopupId = 2057;
constexpr uint32_t kCopyKeyframeId = 2213;
constexpr uint32_t kCopyNodeId = 2214;
constexpr uint32_t kTransformNodeId = 1795;
constexpr uint32_t kPosition = 1792;
using Element = CEBNameable<CEBFactoryObject>;

// Process-wide set-up shared by every benchmark. The steps run in order: the GL pbuffer is made
// current, then the toolkit context, the Qt application, the kernel, the plug-ins and the kit
// classes. A failed step leaves every later member unset and stores its message in error, which
// each benchmark checks before it touches anything else.
struct World {
  std::unique_ptr<zntest::GlxContext> gl;
  PXWCONTEXT *toolkit = nullptr;
  const char *error = nullptr;
  std::unique_ptr<QMainWindow> main;

  World() {
    // If this context cannot be made current, nothing else is built, and toolkit and main stay
    // null.
    gl = std::make_unique<zntest::GlxContext>(1280, 720);
    if (!gl->ok() || !gl->makeCurrent()) {
      error = "no GLX context (run under an X display)";
      return;
    }
    toolkit = pxwCreateContext();
    pxwMakeCurrent(toolkit);
    zntest::qtApp();
    trellisInitialize(nullptr, nullptr);
    // Both plug-ins and all three groups of kit test classes are required; the first failure
    // short-circuits the rest.
    if (!zntest::loadPlugin("ZnKernel_Basics") || !zntest::loadPlugin("Zinkraft3_Basics") ||
        !zntest::registerNodeTestClasses() || !zntest::registerToolTestClasses() ||
        !zntest::registerFileTestClasses()) {
      error = "the plug-ins or the kit classes did not load";
      return;
    }
    // The tool manager and a time range up to 1e9 are set once here for the whole process; no
    // benchmark resets them.
    ZnContext::GetToolMgr()->Initialize(0, 4096);
    ZnContext::GetTimeMgr()->SetRange(0, 1e9f);
    // The benchmarks find each tool bar they create as the last QToolBar child of this window, so
    // it has to exist before any copy tool is made.
    main = std::make_unique<QMainWindow>();
    main->setObjectName("Main");
    // Printed once, on the first call to world(), so the figures can be read against the renderer
    // and the core count.
    std::printf("GL_RENDERER %s, %u cores\n", reinterpret_cast<const char *>(glGetString(GL_RENDERER)),
                std::thread::hardware_concurrency());
  }
};

World &world() {
  // Built on the first call and never deleted, so World has no destructor that runs at exit.
  static World *w = new World; // lives until the process ends
  return *w;
}

// A scene of the program's class as the context's scene, released at the end.
struct Scene {
  ZnSceneNode *scene = nullptr;
  zntest::TestCamera *camera = nullptr;
  // Each node is released right after it is parented, the same pattern used for every node these
  // benchmarks build; the pointers are used afterwards while the scene holds them.
  Scene() {
    scene = zntest::newKitObject<ZnSceneNode>(kSceneId, "Scene");
    camera = zntest::newKitObject<zntest::TestCamera>(zntest::TestCameraId, "View");
    camera->SetParentT(scene);
    camera->Release();
    ZnContext::SetSceneNode(scene);
  }
  // The selection and the context's scene are dropped before the history is cleared and the scene
  // itself is released.
  ~Scene() {
    ZnContext::GetSelectionMgr()->UnSelectObjects();
    ZnContext::SetSceneNode(nullptr);
    ZnContext::GetHistory()->Clear();
    scene->Release();
  }
  // Adds a square with the given side at (x, y, z) as a direct child of the scene; the caller does
  // not release the returned node.
  zntest::KitQuadNode *Quad(double side, double x, double y, double z) {
    auto *quad = zntest::newKitObject<zntest::KitQuadNode>(zntest::QuadNodeId);
    quad->side = side;
    quad->translation[0] = x;
    quad->translation[1] = y;
    quad->translation[2] = z;
    quad->SetParentT(scene);
    quad->Release();
    return quad;
  }
  // Looks up the scene's record entry by a fixed id; BM_SortEdits fills it with the drawing order.
  ZnInterpolator *Sorting() { return scene->GetRecord().Find(2050); }
};

// (a) ---------------------------------------------------------------------------

void BM_SortEdits(benchmark::State &state) {
  if (world().error) {
    state.SkipWithError(world().error);
    return;
  }
  Scene s;
  CEBPtrArray<Element> order;
  CEBPtrArray<ZnNode> selected;
  // 10,000 unit quads at the origin, kept in creation order, which becomes the drawing order.
  for (int i = 0; i < 10000; ++i) {
    zntest::KitQuadNode *quad = s.Quad(1, 0, 0, 0);
    order.AddLast(quad);
    // i % 10 == 5 picks indices 5, 15, ..., 9995, which is 1,000 of the 10,000.
    if (i % 10 == 5)
      selected.AddLast(quad);
  }
  // The whole list becomes the order at time 0.
  s.Sorting()->AddC(&order, 0);
  ZnContext::GetSelectionMgr()->SelectNodes(&selected);
  // Index 5000 is not selected (5000 % 10 is 0); its id is the reference node for the in-front-of
  // and behind pair.
  ZnNode *middle = static_cast<ZnNode *>(static_cast<ZnUnknown *>(order.GetAt(5000)));

  CEBRepositoryEntry *entry = CEBRepository::GetEntry(kSortPopupId);
  // The popup comes from its repository entry's factory. If the entry is missing, or the popup is
  // not a QObject, the run is skipped.
  CEBFactoryObject *popup = entry ? entry->GetFactory()->CreateObject(kSortPopupId) : nullptr;
  auto *receiver = dynamic_cast<QObject *>(popup);
  if (!receiver) {
    state.SkipWithError("no sort popup");
    return;
  }
  // The argument picks the pair. Pair 0 sends menu items 1 and 2 (set first, set last), pair 1
  // sends items 3 and 4 (move up, move down), and pair 2 uses the reference node.
  const int pair = static_cast<int>(state.range(0));
  // The history size before timing. If it is unchanged after the loop, no edit registered and the
  // run is reported as skipped.
  const int32_t steps = ZnContext::GetHistory()->GetSize();
  for (auto _ : state) {
    if (pair < 2) {
      // The receiver lives in this thread, so the slot runs before invokeMethod returns, and its
      // work falls inside the timed region.
      QMetaObject::invokeMethod(receiver, "OnMenuItem", Q_ARG(int, 1 + 2 * pair));
      QMetaObject::invokeMethod(receiver, "OnMenuItem", Q_ARG(int, 2 + 2 * pair));
    } else {
      QMetaObject::invokeMethod(receiver, "OnSortInFrontOf", Q_ARG(int, middle->GetId()));
      QMetaObject::invokeMethod(receiver, "OnSortBehind", Q_ARG(int, middle->GetId()));
    }
  }
  if (ZnContext::GetHistory()->GetSize() == steps)
    state.SkipWithError("the edits changed nothing");
  // The popup is released only after the history check.
  popup->Release();
  static const char *const labels[] = {"set first + set last", "move up + move down", "in front of + behind"};
  // pair indexes labels, and DenseRange(0, 2) keeps it within the three entries.
  state.SetLabel(labels[pair]);
  // kIsIterationInvariantRate with kInvert gives time / (iterations x 2). At 4 ms an iteration,
  // per_edit reads 2 ms.
  state.counters["per_edit"] =
      benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SortEdits)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// (b) ---------------------------------------------------------------------------

void BM_SortToolPick(benchmark::State &state) {
  if (world().error) {
    state.SkipWithError(world().error);
    return;
  }
  Scene s;
  CEBPtrArray<ZnNode> selected;
  for (int i = 0; i < 1000; ++i) {
    // A grid of 40 columns 5 units apart starting at x = -100 and 25 rows 8 units apart starting
    // at y = -100, with z cycling from -3 to 3. Quad 0 sits at (-100, -100, -3) and quad 999 at
    // (95, 92, 2); each quad has side 6.
    zntest::KitQuadNode *quad = s.Quad(6, (i % 40) * 5 - 100, (i / 40) * 8 - 100, (i % 7) - 3);
    // Quads 0, 10, ..., 990 are selected, which is 100 of them.
    if (i % 10 == 0)
      selected.AddLast(quad);
  }
  ZnContext::GetSelectionMgr()->SelectNodes(&selected);
  // The viewport matches the 1280 x 720 pbuffer, and one update and draw run before timing, so
  // every press picks against a scene that has already been drawn.
  glViewport(0, 0, 1280, 720);
  s.scene->Update(0, 0);
  s.scene->Draw(s.camera, 0x11);
  auto *tool = dynamic_cast<ZnTool *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kSortToolId, nullptr, 0)));
  if (!tool) {
    state.SkipWithError("no sort tool");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(tool->OnMouse(ZnTool::m_LeftPressed, 640, 360));
  tool->Release();
}
BENCHMARK(BM_SortToolPick)->Unit(benchmark::kMillisecond);

// (c) ---------------------------------------------------------------------------

void BM_LoadScene(benchmark::State &state) {
  if (world().error) {
    state.SkipWithError(world().error);
    return;
  }
  // Built once and reused by every run of both arguments.
  static const std::string text = zntest::makeSceneText(10000, 1, 1);
  CEBMemoryStream file(text.data(), int32_t(text.size()));
  QToolBar *bar = nullptr;
  // With argument 1, the tool bar is created once before timing and found as the newest QToolBar
  // under the main window.
  if (state.range(0)) {
    if (!CEBRepository::CreateInstance(kCopyNodeId, nullptr, 0)) {
      state.SkipWithError("no copy-node tool bar");
      return;
    }
    bar = world().main->findChildren<QToolBar *>().last();
  }
  for (auto _ : state) {
    ZnResourceLoaderInfo info;
    CEBNodeParser parser(&file, true, true);
    // Each iteration reads the whole scene through a fresh parser and loader info.
    const bool ok = ZnContext::GetResourceLoader()->LoadScene(parser, &info, 0, 0);
    // The parent list takes the names read before the program waits again.
    QCoreApplication::processEvents();
    // Releasing the created objects, and the events that follow, stay out of the timing.
    state.PauseTiming();
    info.ReleaseCreated();
    QCoreApplication::processEvents();
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("the scene did not load");
      break;
    }
  }
  // Reports how many entries the combo box still holds after the last release. Deleting the bar
  // means a later benchmark's last() finds its own bar.
  if (bar) {
    state.counters["parents_after_release"] = bar->findChild<QComboBox *>()->count();
    delete bar;
  }
  state.SetLabel(state.range(0) ? "with the copy-node tool bar" : "without");
}
BENCHMARK(BM_LoadScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// (d) ---------------------------------------------------------------------------

QToolButton *ButtonOf(QToolBar *bar) {
  // The run button is the QToolButton whose tool tip equals the bar's window title; the function
  // returns null if none matches.
  for (QToolButton *button : bar->findChildren<QToolButton *>())
    if (button->toolTip() == bar->windowTitle())
      return button;
  return nullptr;
}

void BM_CopyNodes(benchmark::State &state) {
  if (world().error) {
    state.SkipWithError(world().error);
    return;
  }
  Scene s;
  if (!CEBRepository::CreateInstance(kCopyNodeId, nullptr, 0)) {
    state.SkipWithError("no copy-node tool bar");
    return;
  }
  QToolBar *bar = world().main->findChildren<QToolBar *>().last();
  // The root is a direct child of the scene; the other 99 nodes hang below it.
  ZnNode *root = s.Quad(1, 0, 0, 0);
  std::vector<ZnNode *> nodes{root};
  for (int i = 1; i < 100; ++i) {
    auto *node = zntest::newKitObject<zntest::KitQuadNode>(zntest::QuadNodeId);
    // Node i becomes a child of node i / 3. Nodes 1 and 2 hang under the root, nodes 3 to 5 under
    // node 1, nodes 6 to 8 under node 2, and so on.
    node->SetParentT(nodes[static_cast<std::size_t>(i / 3)]);
    node->Release();
    nodes.push_back(node);
  }
  // 100 copies, with the first entry of the parent list as the destination.
  bar->findChild<QSpinBox *>("copies")->setValue(100);
  bar->findChild<QComboBox *>()->setCurrentIndex(0);
  // Only the root is selected, so the click copies that one node.
  ZnContext::GetSelectionMgr()->ReplaceObjects(root);
  QToolButton *button = ButtonOf(bar);
  // The global node count before the click; the difference after the click is the number of nodes
  // made.
  const int32_t before = ZnNode::GetArray()->GetSize();
  for (auto _ : state) {
    button->click();
    state.PauseTiming();
    const int32_t made = ZnNode::GetArray()->GetSize() - before;
    // Undo removes the copies, so every click starts from the same 100 nodes.
    ZnContext::GetHistory()->Undo();
    state.ResumeTiming();
    // A copy is the node written and read back: its children stay.
    if (made != 100) {
      // 100 copies of the lone root add exactly 100 nodes; copying the whole subtree would give
      // 10,000.
      state.SkipWithError(("made " + std::to_string(made) + " nodes, not 100").c_str());
      break;
    }
  }
  delete bar;
  state.counters["copies"] = 100;
}
BENCHMARK(BM_CopyNodes)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PasteKeyframes(benchmark::State &state) {
  if (world().error) {
    state.SkipWithError(world().error);
    return;
  }
  Scene s;
  if (!CEBRepository::CreateInstance(kCopyKeyframeId, nullptr, 0)) {
    state.SkipWithError("no copy-keyframe tool bar");
    return;
  }
  QToolBar *bar = world().main->findChildren<QToolBar *>().last();
  // The clip spans 0 to 400.
  ZnKeyframeInstance clip(0.0f, 400.0f);
  CEBPtrArray<ZnUnknown> targets;
  // 20 pairs of transform nodes. Each source gets 5 position keys at k * 80 (0 to 320), and its
  // position channel becomes one interpolator and one group of the clip; the targets stay empty.
  for (int i = 0; i < 20; ++i) {
    auto *source = zntest::newKitObject<ZnNode>(kTransformNodeId);
    auto *target = zntest::newKitObject<ZnNode>(kTransformNodeId);
    source->SetParentT(s.scene);
    target->SetParentT(s.scene);
    for (int k = 0; k < 5; ++k)
      zntest::addKey(source->GetRecord().Find(kPosition), k * 80.0f, k);
    clip.AddInterpolator(source->GetRecord().Find(kPosition));
    clip.AddGroup();
    targets.AddLast(target);
    source->Release();
    target->Release();
  }
  // The clip is stored as a resource and put on the clipboard, where the tool bar's button pastes
  // it onto the selected targets.
  ZnResource *stored = ZnContext::GetResourceLoader()->SaveKeyframe(&clip, 0, 0);
  if (!stored) {
    state.SkipWithError("no stored clip");
    return;
  }
  ZnContext::GetClipboard()->Add(stored);
  ZnContext::GetSelectionMgr()->SelectUnknowns(&targets);
  // Each click pastes 100 times.
  bar->findChild<QSpinBox *>("copies")->setValue(100);
  QToolButton *button = ButtonOf(bar);
  for (auto _ : state) {
    button->click();
    state.PauseTiming();
    // Between clicks the history is cleared and every target's position keys are removed, so each
    // paste lands on empty channels.
    ZnContext::GetHistory()->Clear();
    for (ZnUnknown *target : targets)
      target->GetRecord().Find(kPosition)->ClearAll();
    state.ResumeTiming();
  }
  // The clipboard is emptied and the bar deleted, so later benchmarks find neither.
  ZnContext::GetClipboard()->DeleteAll();
  delete bar;
  state.counters["pastes"] = 100;
}
BENCHMARK(BM_PasteKeyframes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
