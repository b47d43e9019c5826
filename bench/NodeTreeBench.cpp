// The node tree and the selection at scene sizes: replacing a selection of
// 10,000 nodes by another 10,000 (the commit compares the two sets), listing
// and moving every node of a 10,000-node tree, and a whole transformation
// pass over that tree in a GLX pbuffer context.

#include "kit/GlxContext.h"
#include "kit/NodeKit.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <memory>
#include <vector>

namespace {

constexpr int kGroups = 100;
constexpr int kLeaves = 99;

// A started kernel and a tree of 10,000 nodes under a root: 100 groups of 99
// leaves each, every node with a small translation and turn.
struct World {
  zntest::GlxContext gl;
  zntest::TestNode *root = nullptr;
  std::vector<zntest::TestNode *> groups;
  CEBPtrArray<ZnNode> nodes;
  CEBPtrArray<ZnNode> others;

  World() {
    gl.makeCurrent();
    znkernelInitialize(nullptr, nullptr);
    zntest::registerNodeTestClasses();
    root = zntest::newKitObject<zntest::TestNode>(zntest::TestNodeId, "root");
    for (int g = 0; g < kGroups; ++g) {
      auto *group = zntest::newKitObject<zntest::TestNode>(zntest::TestNodeId);
      group->translation[0] = g;
      group->SetParentT(root);
      group->Release();
      groups.push_back(group);
      for (int l = 0; l < kLeaves; ++l) {
        auto *leaf = zntest::newKitObject<zntest::TestNode>(zntest::TestNodeId);
        leaf->translation[1] = l;
        leaf->turn = l;
        leaf->SetParentT(group);
        leaf->Release();
      }
    }
    root->GetChildren(&nodes);
    // A second set of 10,000 nodes outside the tree.
    for (int i = 0; i < kGroups * (kLeaves + 1); ++i)
      others.AddLast(zntest::newKitObject<zntest::TestNode>(zntest::TestNodeId));
  }
};

World &world() {
  static World *w = new World; // lives until the process ends
  return *w;
}

void BM_ReplaceNodes(benchmark::State &state) {
  World &w = world();
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  for (auto _ : state) {
    selection->ReplaceNodes(&w.nodes);
    selection->ReplaceNodes(&w.others);
    benchmark::DoNotOptimize(selection->GetSingleNode());
  }
  selection->UnSelectNodes();
  state.SetItemsProcessed(state.iterations() * 2 * w.nodes.GetSize());
}
BENCHMARK(BM_ReplaceNodes)->Unit(benchmark::kMillisecond);

void BM_GetChildren(benchmark::State &state) {
  World &w = world();
  for (auto _ : state) {
    CEBPtrArray<ZnNode> all;
    w.root->GetChildren(&all);
    benchmark::DoNotOptimize(all.GetSize());
  }
  state.SetItemsProcessed(state.iterations() * w.nodes.GetSize());
}
BENCHMARK(BM_GetChildren)->Unit(benchmark::kMicrosecond);

// Every leaf to the head of the next group, then back to the tail of its own.
void BM_MoveEveryNode(benchmark::State &state) {
  World &w = world();
  std::vector<std::pair<ZnNode *, ZnNode *>> leaves;
  for (ZnNode *group : w.groups)
    for (ZnNode *leaf = group->GetFirstChild(); leaf; leaf = leaf->GetNext())
      leaves.emplace_back(leaf, group);
  for (auto _ : state) {
    for (std::size_t i = 0; i < leaves.size(); ++i)
      leaves[i].first->SetParentH(w.groups[(i / kLeaves + 1) % w.groups.size()]);
    for (auto &[leaf, group] : leaves)
      leaf->SetParentT(group);
  }
  state.SetItemsProcessed(state.iterations() * 2 * static_cast<int64_t>(leaves.size()));
}
BENCHMARK(BM_MoveEveryNode)->Unit(benchmark::kMicrosecond);

void BM_Transform63(benchmark::State &state) {
  World &w = world();
  glMatrixMode(GL_MODELVIEW);
  for (auto _ : state) {
    glLoadIdentity();
    w.root->Transform(63);
  }
  glFinish();
  state.SetItemsProcessed(state.iterations() * (w.nodes.GetSize() + 1));
}
BENCHMARK(BM_Transform63)->Unit(benchmark::kMillisecond);

} // namespace
