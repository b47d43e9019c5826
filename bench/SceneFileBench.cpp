// Scene files at scene sizes: a generated scene text of some 35 MB (10,000
// nodes of one name, each with 4 channels of F64 x 3 with 5 keys) is read
// with LoadScene and written again with SaveScene; a 1,000-node subtree is
// saved and read back as a node resource, as the undo history does. Reading
// should be bound by parsing: naming 10,000 nodes that share one name costs
// the same per node as naming one.

#include "kit/GlxContext.h"
#include "kit/KernelKit.h"
#include "kit/SceneFileKit.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <string>

namespace {

constexpr int kNodes = 10000;
constexpr int kChannels = 4;
constexpr int kKeys = 5;
constexpr int kSubtree = 1000;

struct World {
  zntest::GlxContext gl;
  std::string text;

  World() {
    gl.makeCurrent();
    znkernelInitialize(nullptr, nullptr);
    zntest::registerKernelTestClasses();
    zntest::registerFileTestClasses();
    text = zntest::makeSceneText(kNodes, kChannels, kKeys);
  }
};

World &world() {
  static World *w = new World; // lives until the process ends
  return *w;
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

bool load(const std::string &text, ZnResourceLoaderInfo &info) {
  CEBMemoryStream stream(text.data(), int32_t(text.size()));
  CEBNodeParser parser(&stream, true, true);
  return ZnContext::GetResourceLoader()->LoadScene(parser, &info, 0, 0);
}

void BM_LoadScene(benchmark::State &state) {
  World &w = world();
  for (auto _ : state) {
    ZnResourceLoaderInfo info;
    if (!load(w.text, info))
      state.SkipWithError("the scene did not load");
    state.PauseTiming();
    info.ReleaseCreated();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w.text.size()));
  state.counters["file_MB"] = double(w.text.size()) / (1024.0 * 1024.0);
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

void BM_SaveScene(benchmark::State &state) {
  World &w = world();
  ZnResourceLoaderInfo info;
  if (!load(w.text, info) || info.GetRootArray()->GetSize() == 0) {
    state.SkipWithError("the scene did not load");
    return;
  }
  auto *scene = dynamic_cast<ZnSceneNode *>(info.GetRootArray()->GetAt(0));
  int64_t bytes = 0;
  for (auto _ : state) {
    CEBMemoryStream stream(1 << 20);
    CEBNodeParser parser(&stream, false, true);
    if (!ZnContext::GetResourceLoader()->SaveScene(parser, scene, 0, 0))
      state.SkipWithError("the scene was not written");
    bytes += stream.GetSize();
  }
  state.SetBytesProcessed(bytes);
  state.counters["peak_MB"] = peakMegabytes();
  info.ReleaseCreated();
}
BENCHMARK(BM_SaveScene)->Unit(benchmark::kMillisecond);

// A node with 1,000 descendants, each with the channels of the scene's
// nodes, stored and read back with object ids as the undo history does.
void BM_SaveAndLoadNodeSubtree(benchmark::State &state) {
  World &w = world();
  ZnResourceLoaderInfo scene;
  const std::string part = zntest::makeSceneText(kSubtree, kChannels, kKeys);
  if (!load(part, scene) || scene.GetRootArray()->GetSize() == 0) {
    state.SkipWithError("the subtree did not load");
    return;
  }
  (void)w;
  ZnNode *root = scene.GetRootArray()->GetAt(0);
  for (auto _ : state) {
    std::unique_ptr<ZnResource> resource(ZnContext::GetResourceLoader()->SaveNode(root, true, 0, 1));
    ZnResourceLoaderInfo info;
    if (!resource || !ZnContext::GetResourceLoader()->LoadNode(resource.get(), &info, 0, 1))
      state.SkipWithError("the subtree did not come back");
    state.PauseTiming();
    info.ReleaseCreated();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * (kSubtree + 1));
  scene.ReleaseCreated();
}
BENCHMARK(BM_SaveAndLoadNodeSubtree)->Unit(benchmark::kMillisecond);

} // namespace
