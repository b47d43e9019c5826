// The UI kernel's editing commands at scene sizes.
//
// DeleteSelection: N transform nodes (100 and 1,000) under one root, flat or
// each the parent of nine children, every node selected. Timed apart:
// deleting the selection and committing it as one step, undoing that step,
// and redoing it.
//
// ThumbnailCache: 500 resources shelved in the resource manager, drawn at
// 64 x 64 with flags 5 by the kit's visualizer (a 256 x 256 RGBA picture
// scaled down, its mask set). Timed apart: the first fill, 500 asks that hit
// the cache, and deleting the resources; "DeleteUnpictured" deletes the same
// resources with no picture cached, the share of the manager alone.
//
// PasteStoredTree: a stored tree of 1,000 keyed transform nodes pasted onto
// the scene as one step "Create node from resource", its undo and its redo,
// beside the reference: LoadNode of the same resource alone. Undo saves a
// copy of the pasted tree and then deletes it: the two are timed alone too
// (saving with ids, taking the tree off the scene).
//
// PasteClipOnObjects: a clip of the position channels of N transform nodes
// (one group each) pasted back onto the same nodes at a later time. Timed
// apart: the match alone (CanPaste), the paste (match, drops, commit), undo
// and redo. Group g is tried on objects 0 to g, each try saving one row.
//
// The new cases time their phase in CPU time of the thread (manual time).
//
// Run from the build tree (bench/TrellisBench) under an X display, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a bench/TrellisBench
// The plug-in is found in $ZN_BIN_DIR/Plugins, else in bin/Plugins.

#include <Trellis.h>
#include <ZnKernel.h>

#include "kit/GlxContext.h"
#include "kit/KernelKit.h"
#include "kit/NodeKit.h"
#include "kit/PluginKit.h"
#include "kit/VisualizerKit.h"
#include "pxwContext.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kTransformNode = 1795;
constexpr uint32_t kPosition = 1792;

enum Phase : int64_t { DeleteAndCommit, Undo, Redo };

// The one application object. It goes at exit before every static made
// earlier (Qt's own among them), taking the cached pixmaps with it.
QApplication *g_pApp = nullptr;
int g_Argc = 1;
char g_Name[] = "TrellisBench";
char *g_Argv[] = {g_Name, nullptr};

void DeleteApp() {
  CUIPixmapCache::UnInitialize();
  delete g_pApp;
  g_pApp = nullptr;
}

struct World {
  zntest::GlxContext gl{64, 64};
  const char *error = nullptr;

  World() {
    if (!gl.ok() || !gl.makeCurrent()) {
      error = "no GLX context (run under an X display)";
      return;
    }
    g_pApp = new QApplication(g_Argc, g_Argv);
    std::atexit(&DeleteApp);
    pxwMakeCurrent(pxwCreateContext());
    trellisInitialize(nullptr, nullptr);
    if (!zntest::loadPlugin("ZnKernel_Basics")) {
      error = "the plug-in did not load";
      return;
    }
    if (!zntest::registerNodeTestClasses() || !zntest::registerVisualizerTestClass()) {
      error = "the kit's classes did not register";
      return;
    }
    CUIPixmapCache::Initialize();
    ZnContext::GetTimeMgr()->SetRange(0.0f, 10000.0f);
  }
};

World &TheWorld() {
  static World *world = new World; // lives until the process ends
  return *world;
}

// False once the row is skipped because the world did not start.
bool Ready(benchmark::State &state) {
  if (TheWorld().error)
    state.SkipWithError(TheWorld().error);
  return !TheWorld().error;
}

// Times one phase of an iteration (the benchmarks use manual time) in CPU
// time of this thread: on a shared, loaded machine the wall clock also
// counts the turns of other programs.
class Stopwatch {
public:
  void start() { m_Start = Now(); }
  void stop() { m_Seconds += Now() - m_Start; }
  double seconds() const { return m_Seconds; }
  // Runs op, timed only when on (the phase timed is op's).
  template <class Op>
  auto time(bool on, Op op) {
    if (on)
      start();
    const StopAtEnd stop{on ? this : nullptr};
    return op();
  }

private:
  struct StopAtEnd {
    Stopwatch *watch;
    ~StopAtEnd() {
      if (watch)
        watch->stop();
    }
  };
  static double Now() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
  }
  double m_Start = 0;
  double m_Seconds = 0;
};

ZnNode *NewNode(ZnNode *parent) {
  auto *node = zntest::newKitObject<ZnNode>(kTransformNode);
  node->SetParentT(parent);
  node->Release();
  return node;
}

// The tree under a new root (the caller's reference), every node selected.
ZnNode *BuildSelected(int64_t parents, int64_t children) {
  auto *root = zntest::newKitObject<ZnNode>(kTransformNode);
  CEBPtrArray<ZnNode> all(64);
  for (int64_t p = 0; p < parents; ++p) {
    ZnNode *parent = all.AddLast(NewNode(root));
    for (int64_t c = 0; c < children; ++c)
      all.AddLast(NewNode(parent));
  }
  ZnContext::GetSelectionMgr()->ReplaceNodes(&all);
  return root;
}

// Arguments: the number of top nodes, the children of each, the phase timed.
void DeleteSelection(benchmark::State &state) {
  if (!Ready(state))
    return;
  ZnHistory *history = ZnContext::GetHistory();
  const auto phase = static_cast<Phase>(state.range(2));
  for (auto _ : state) {
    state.PauseTiming();
    history->Clear();
    ZnNode *root = BuildSelected(state.range(0), state.range(1));

    if (phase == DeleteAndCommit)
      state.ResumeTiming();
    CUIContext::DeleteNodeSelection();
    CUIContext::Commit("Delete multiple nodes");
    if (phase == DeleteAndCommit)
      state.PauseTiming();

    if (phase == Undo)
      state.ResumeTiming();
    history->Undo();
    if (phase == Undo)
      state.PauseTiming();

    if (phase == Redo)
      state.ResumeTiming();
    history->Redo();
    if (phase == Redo)
      state.PauseTiming();

    history->Clear();
    root->Release();
    state.ResumeTiming();
  }
  state.counters["nodes"] = double(state.range(0) * (1 + state.range(1)));
}

// --- Thumbnail cache --------------------------------------------------------------

constexpr int kThumbnails = 500;
constexpr int32_t kThumbnailSide = 64;
constexpr uint32_t kThumbnailFlags = 5;

enum CachePhase : int64_t { Fill, Hit, Delete, DeleteUnpictured };

// New resources listed in the resource manager, which deletes them.
std::vector<ZnResource *> Shelve() {
  std::vector<ZnResource *> resources;
  for (int i = 0; i < kThumbnails; ++i) {
    auto *resource = new ZnResource;
    ZnContext::GetResourceMgr()->Add(resource);
    resources.push_back(resource);
  }
  return resources;
}

std::vector<QPixmap *> Ask(const std::vector<ZnResource *> &resources) {
  std::vector<QPixmap *> pixmaps;
  pixmaps.reserve(resources.size());
  for (ZnResource *resource : resources)
    pixmaps.push_back(CUIPixmapCache::Create(resource, kThumbnailSide, kThumbnailSide, kThumbnailFlags));
  return pixmaps;
}

// Argument: the phase timed.
void ThumbnailCache(benchmark::State &state) {
  if (!Ready(state))
    return;
  ZnResourceMgr *shelves = ZnContext::GetResourceMgr();
  const auto phase = static_cast<CachePhase>(state.range(0));
  uint64_t held = 0, after = 0;
  double hitSeconds = 0;
  int64_t hits = 0, redraws = 0;
  bool same = true;

  if (phase == Hit) {
    const std::vector<ZnResource *> resources = Shelve();
    const std::vector<QPixmap *> first = Ask(resources);
    held = CUIPixmapCache::GetMemUsage();
    const int draws = zntest::TestVisualizer::draws;
    for (auto _ : state) {
      Stopwatch watch;
      watch.start();
      const std::vector<QPixmap *> again = Ask(resources);
      watch.stop();
      same = same && again == first;
      hitSeconds += watch.seconds();
      hits += kThumbnails;
      state.SetIterationTime(watch.seconds());
    }
    redraws = zntest::TestVisualizer::draws - draws;
    shelves->DeleteAll();
    after = CUIPixmapCache::GetMemUsage();
  } else {
    for (auto _ : state) {
      Stopwatch watch;
      const std::vector<ZnResource *> resources = Shelve();
      watch.time(phase == Fill, [&] {
        if (phase != DeleteUnpictured)
          benchmark::DoNotOptimize(Ask(resources));
      });
      held = CUIPixmapCache::GetMemUsage();
      watch.time(phase != Fill, [&] { shelves->DeleteAll(); });
      after = CUIPixmapCache::GetMemUsage();
      state.SetIterationTime(watch.seconds());
    }
  }
  if (!same)
    state.SkipWithError("a hit gave another pixmap");
  state.counters["bytes_held"] = double(held);
  state.counters["bytes_after_delete"] = double(after);
  if (phase == Hit) {
    state.counters["ns_per_hit"] = hits ? hitSeconds * 1e9 / double(hits) : 0.0;
    state.counters["redraws"] = double(redraws);
  }
}

// --- A stored tree pasted onto the scene -------------------------------------------

enum TreePhase : int64_t { LoadReference, PasteTree, UndoPaste, RedoPaste, SaveReference, DetachReference };

// The paste rules' share mask for stored trees: images, shaders and sounds by
// name, nodes anew.
constexpr uint32_t kNodeShareMask = 26;

ZnNode *NewKeyedNode(ZnNode *parent) {
  ZnNode *node = parent ? NewNode(parent) : zntest::newKitObject<ZnNode>(kTransformNode, "Tree");
  ZnInterpolator *position = node->GetRecord().Find(kPosition);
  zntest::addKey(position, 0.0f, 1.0);
  zntest::addKey(position, 500.0f, 2.0);
  zntest::addKey(position, 1000.0f, 3.0);
  return node;
}

// A root, 111 children and 8 grandchildren under each: 1,000 nodes, each
// with three position keys.
std::unique_ptr<ZnResource> StoredTree() {
  ZnNode *root = NewKeyedNode(nullptr);
  for (int p = 0; p < 111; ++p) {
    ZnNode *parent = NewKeyedNode(root);
    for (int c = 0; c < 8; ++c)
      NewKeyedNode(parent);
  }
  std::unique_ptr<ZnResource> stored(ZnContext::GetResourceLoader()->SaveNode(root, true, 0, 0));
  root->Release();
  return stored;
}

// A new empty scene held by the context.
void NewScene() {
  auto *scene = zntest::newKitObject<zntest::TestScene>(zntest::TestSceneId, "Scene");
  ZnContext::SetSceneNode(scene);
  scene->Release();
}

void DropScene() {
  ZnContext::GetHistory()->Clear();
  ZnContext::GetSelectionMgr()->UnSelectNodes();
  ZnContext::SetSceneNode(nullptr);
}

// Argument: the phase timed.
void PasteStoredTree(benchmark::State &state) {
  if (!Ready(state))
    return;
  static const std::unique_ptr<ZnResource> stored = StoredTree();
  ZnHistory *history = ZnContext::GetHistory();
  const auto phase = static_cast<TreePhase>(state.range(0));
  int32_t made = 0;
  for (auto _ : state) {
    DropScene();
    NewScene();
    const int32_t nodes = ZnNode::GetArray()->GetSize();
    Stopwatch watch;
    if (phase == LoadReference) {
      ZnResourceLoaderInfo info;
      watch.start();
      const bool loaded = ZnContext::GetResourceLoader()->LoadNode(stored.get(), &info, kNodeShareMask, 0);
      watch.stop();
      made = ZnNode::GetArray()->GetSize() - nodes;
      info.ReleaseCreated();
      if (!loaded) {
        state.SkipWithError("the stored tree did not load");
        break;
      }
    } else {
      const bool pasted = watch.time(phase == PasteTree, [&] {
        return CUIDragObject::Paste(stored.get(), nullptr, CUIDragObject::m_CopyMode, nullptr);
      });
      made = ZnNode::GetArray()->GetSize() - nodes;
      if (!pasted || history->GetSize() != 1) {
        state.SkipWithError("the paste made no step");
        break;
      }
      if (phase == SaveReference) {
        ZnNode *tree = ZnContext::GetSceneNode()->GetFirstChild();
        watch.start();
        std::unique_ptr<ZnResource> saved(ZnContext::GetResourceLoader()->SaveNode(tree, true, 0, 1));
        watch.stop();
      }
      if (phase == DetachReference) {
        ZnNode *tree = ZnContext::GetSceneNode()->GetFirstChild();
        history->Clear();
        watch.start();
        tree->SetParentH(nullptr);
        watch.stop();
        state.SetIterationTime(watch.seconds());
        continue;
      }
      watch.time(phase == UndoPaste, [&] { history->Undo(); });
      watch.time(phase == RedoPaste, [&] { history->Redo(); });
    }
    state.SetIterationTime(watch.seconds());
  }
  DropScene();
  state.counters["nodes"] = double(made);
}

// --- A clip pasted back onto its objects ----------------------------------------------

enum ClipPhase : int64_t { Match, PasteClip, UndoClip, RedoClip };

// Arguments: the number of objects, the phase timed.
void PasteClipOnObjects(benchmark::State &state) {
  if (!Ready(state))
    return;
  ZnHistory *history = ZnContext::GetHistory();
  const int64_t count = state.range(0);
  const auto phase = static_cast<ClipPhase>(state.range(1));
  constexpr float at = 1000.0f;
  double seconds = 0;
  for (auto _ : state) {
    DropScene();
    NewScene();
    ZnNode *scene = ZnContext::GetSceneNode();
    CEBPtrArray<ZnUnknown> targets(64);
    ZnKeyframeInstance clip(0.0f, 80.0f);
    for (int64_t i = 0; i < count; ++i) {
      ZnNode *node = NewNode(scene);
      ZnInterpolator *position = node->GetRecord().Find(kPosition);
      zntest::addKey(position, 0.0f, 1.0);
      zntest::addKey(position, 40.0f, 2.0);
      zntest::addKey(position, 80.0f, 3.0);
      targets.AddLast(node);
      clip.AddInterpolator(position);
      clip.AddGroup();
    }

    Stopwatch watch;
    if (phase == Match) {
      watch.start();
      const bool fits = CUIDragObject::CanPaste(&clip, &targets, at, CUIDragObject::m_CopyMode);
      watch.stop();
      if (!fits) {
        state.SkipWithError("the clip does not fit its objects");
        break;
      }
    } else {
      const bool pasted = watch.time(phase == PasteClip, [&] {
        return CUIDragObject::Paste(&clip, &targets, at, CUIDragObject::m_CopyMode);
      });
      if (!pasted || history->GetSize() != 1) {
        state.SkipWithError("the paste made no step");
        break;
      }
      watch.time(phase == UndoClip, [&] { history->Undo(); });
      watch.time(phase == RedoClip, [&] { history->Redo(); });
    }
    seconds += watch.seconds();
    state.SetIterationTime(watch.seconds());
  }
  DropScene();
  // Group g is tried on objects 0 to g: the first g are full.
  const double tries = double(count) * double(count + 1) / 2.0;
  state.counters["tries"] = tries;
  if (phase == Match && state.iterations() > 0)
    state.counters["ns_per_try"] = seconds * 1e9 / double(state.iterations()) / tries;
}

} // namespace

BENCHMARK(DeleteSelection)
    ->ArgNames({"top", "children", "phase"})
    ->ArgsProduct({{100, 1000}, {0, 9}, {DeleteAndCommit, Undo, Redo}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(ThumbnailCache)
    ->ArgName("phase")
    ->Arg(Fill)
    ->Arg(Delete)
    ->Arg(DeleteUnpictured)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(ThumbnailCache)->ArgName("phase")->Arg(Hit)->Unit(benchmark::kMicrosecond)->UseManualTime();

BENCHMARK(PasteStoredTree)
    ->ArgName("phase")
    ->DenseRange(LoadReference, DetachReference)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

BENCHMARK(PasteClipOnObjects)
    ->ArgNames({"objects", "phase"})
    ->ArgsProduct({{100, 1000}, {Match, PasteClip, UndoClip, RedoClip}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
