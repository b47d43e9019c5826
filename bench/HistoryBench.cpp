// Undo and picking at scene sizes: undo and redo of a node state holding a
// 1,000-node subtree and of a keyframe-range state over a channel of 10,000
// keys, and a picking pass over 1,000 named squares in a GLX pbuffer context.

#include "kit/GlxContext.h"
#include "kit/KernelKit.h"
#include "kit/ToolKit.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

namespace {

// A started kernel with the kit's classes and the tool manager's select
// buffer.
struct World {
  zntest::GlxContext gl{64, 64};

  World() {
    gl.makeCurrent();
    znkernelInitialize(nullptr, nullptr);
    zntest::registerKernelTestClasses();
    zntest::registerNodeTestClasses();
    zntest::registerToolTestClasses();
    ZnContext::GetToolMgr()->Initialize(0, 8192);
  }
};

World &world() {
  static World *w = new World; // lives until the process ends
  return *w;
}

// Undo takes the subtree away (saving it first) and redo brings it back from
// its copy, ids and all.
void NodeStateUndoRedo(benchmark::State &state) {
  world();
  ZnHistory *history = ZnContext::GetHistory();
  history->Clear();
  auto *root = zntest::newKitObject<zntest::TestNode>(zntest::TestNodeId, "root");
  auto *top = zntest::newKitObject<zntest::TestNode>(zntest::TestNodeId, "top");
  top->SetParentT(root);
  top->Release();
  for (int g = 0; g < 10; ++g) {
    auto *group = zntest::newKitObject<zntest::TestNode>(zntest::TestNodeId);
    group->SetParentT(top);
    group->Release();
    for (int l = 0; l < 99; ++l) {
      auto *leaf = zntest::newKitObject<zntest::TestNode>(zntest::TestNodeId);
      leaf->translation[0] = l;
      leaf->SetParentT(group);
      leaf->Release();
    }
  }
  history->Insert(new ZnNodeState(top->GetId()), "Create");
  for (auto _ : state) {
    history->Undo();
    history->Redo();
  }
  history->Clear();
  root->Release();
}
BENCHMARK(NodeStateUndoRedo)->Unit(benchmark::kMillisecond);

void KeyframeRangeUndoRedo(benchmark::State &state) {
  world();
  ZnHistory *history = ZnContext::GetHistory();
  history->Clear();
  auto *channel = zntest::newDynamicF64();
  for (int i = 0; i < 10000; ++i)
    zntest::addKey(channel, 40.0f * i, i);
  history->Insert(new ZnKeyframeRangeState(channel, 0, -1), "Move");
  for (auto _ : state) {
    history->Undo();
    history->Redo();
  }
  history->Clear();
  channel->Release();
}
BENCHMARK(KeyframeRangeUndoRedo)->Unit(benchmark::kMillisecond);

void PickingPass(benchmark::State &state) {
  world();
  auto *scene = zntest::newKitObject<zntest::TestScene>(zntest::TestSceneId, "scene");
  auto *camera = zntest::newKitObject<zntest::TestCamera>(zntest::TestCameraId, "camera");
  camera->SetParentT(scene);
  camera->Release();
  // A grid of 1,000 squares over the view, at staggered depths.
  for (int i = 0; i < 1000; ++i) {
    auto *quad = zntest::newKitObject<zntest::KitQuadNode>(zntest::QuadNodeId);
    quad->translation[0] = -95 + (i % 40) * 5;
    quad->translation[1] = -95 + (i / 40) * 8;
    quad->translation[2] = (i % 7) - 3;
    quad->side = 30;
    quad->SetParentT(scene);
    quad->Release();
  }
  glViewport(0, 0, 64, 64);
  scene->Draw(camera, 0x10);
  ZnToolMgr *tools = ZnContext::GetToolMgr();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        tools->Select(32, 32, 8, 8, ZnToolMgr::SelectSceneFunc, reinterpret_cast<uintptr_t>(scene)));
  scene->Release();
}
BENCHMARK(PickingPass)->Unit(benchmark::kMillisecond);

} // namespace
