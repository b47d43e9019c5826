// The UI kernel's editing commands at scene sizes: N transform nodes (100
// and 1,000) under one root, flat or each the parent of nine children, every
// node selected. Timed apart: deleting the selection and committing it as
// one step, undoing that step, and redoing it.
//
// Run from the build tree (bench/TrellisBench) under an X display, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a bench/TrellisBench
// The plug-in is found in $ZN_BIN_DIR/Plugins, else in bin/Plugins.

#include "CUIContext.h"

#include "kit/GlxContext.h"
#include "kit/NodeKit.h"
#include "kit/PluginKit.h"
#include "pxwContext.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr uint32_t kTransformNode = 1795;

enum Phase : int64_t { DeleteAndCommit, Undo, Redo };

struct World {
  zntest::GlxContext gl{64, 64};
  const char *error = nullptr;

  World() {
    if (!gl.ok() || !gl.makeCurrent()) {
      error = "no GLX context (run under an X display)";
      return;
    }
    pxwMakeCurrent(pxwCreateContext());
    znkernelInitialize(nullptr, nullptr);
    if (!zntest::loadPlugin("ZnKernel_Basics")) {
      error = "the plug-in did not load";
      return;
    }
    CUIContext::Initialize();
  }
};

World &TheWorld() {
  static World *world = new World; // lives until the process ends
  return *world;
}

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
  if (TheWorld().error) {
    state.SkipWithError(TheWorld().error);
    return;
  }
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

} // namespace

BENCHMARK(DeleteSelection)
    ->ArgNames({"top", "children", "phase"})
    ->ArgsProduct({{100, 1000}, {0, 9}, {DeleteAndCommit, Undo, Redo}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
