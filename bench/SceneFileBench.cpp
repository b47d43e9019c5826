// Scene files at scene sizes: a generated scene text of some 35 MB (10,000
// nodes named "Node", "Node (2)" ..., each with 4 channels of F64 x 3 with 5
// keys) is read with LoadScene and written again with SaveScene; a
// 1,000-node subtree is saved and read back as a node resource, as the undo
// history does. Reading should be bound by parsing: read beside a live copy
// of itself, every one of the 10,000 names clashes and is numbered again
// when the read merges, and that should cost about as much as reading alone.

#include "kit/GlxContext.h"
#include "kit/KernelKit.h"
#include "kit/LogCapture.h"
#include "kit/SceneFileKit.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kNodes = 10000;
constexpr int kChannels = 4;
constexpr int kKeys = 5;
constexpr int kSubtree = 1000;

struct World {
  zntest::GlxContext gl;
  std::unique_ptr<CEBMemoryStream> file;

  World() {
    gl.makeCurrent();
    znkernelInitialize(nullptr, nullptr);
    zntest::registerKernelTestClasses();
    zntest::registerFileTestClasses();
    const std::string text = zntest::makeSceneText(kNodes, kChannels, kKeys);
    file = std::make_unique<CEBMemoryStream>(text.data(), int32_t(text.size()));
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

// A failed read names its reason on stderr: the benchmark only says it skipped.
bool load(CEBStream &file, ZnResourceLoaderInfo &info) {
  zntest::LogCapture log;
  CEBNodeParser parser(&file, true, true);
  const bool ok = ZnContext::GetResourceLoader()->LoadScene(parser, &info, 0, 0);
  if (!ok)
    std::fprintf(stderr, "%s", log.all().c_str());
  return ok;
}

// beside: a copy of the scene stays loaded, so that every name read clashes.
void loadScene(benchmark::State &state, bool beside) {
  World &w = world();
  ZnResourceLoaderInfo first;
  if (beside && !load(*w.file, first)) {
    state.SkipWithError("the scene did not load");
    return;
  }
  for (auto _ : state) {
    ZnResourceLoaderInfo info;
    const bool ok = load(*w.file, info);
    state.PauseTiming();
    info.ReleaseCreated();
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("the scene did not load");
      break;
    }
  }
  first.ReleaseCreated();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w.file->GetSize()));
  state.counters["file_MB"] = double(w.file->GetSize()) / (1024.0 * 1024.0);
  state.counters["peak_MB"] = peakMegabytes();
}

void BM_LoadScene(benchmark::State &state) { loadScene(state, false); }
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

void BM_LoadSceneBesideCopy(benchmark::State &state) { loadScene(state, true); }
BENCHMARK(BM_LoadSceneBesideCopy)->Unit(benchmark::kMillisecond);

void BM_SaveScene(benchmark::State &state) {
  World &w = world();
  ZnResourceLoaderInfo info;
  if (!load(*w.file, info) || info.GetRootArray()->GetSize() == 0) {
    state.SkipWithError("the scene did not load");
    return;
  }
  auto *scene = dynamic_cast<ZnSceneNode *>(info.GetRootArray()->GetAt(0));
  int64_t bytes = 0;
  for (auto _ : state) {
    CEBMemoryStream stream(1 << 20);
    CEBNodeParser parser(&stream, false, true);
    if (!ZnContext::GetResourceLoader()->SaveScene(parser, scene, 0, 0)) {
      state.SkipWithError("the scene was not written");
      break;
    }
    bytes += stream.GetSize();
  }
  state.SetBytesProcessed(bytes);
  state.counters["peak_MB"] = peakMegabytes();
  info.ReleaseCreated();
}
BENCHMARK(BM_SaveScene)->Unit(benchmark::kMillisecond);

// A node with 1,000 descendants, each with the channels of the scene's
// nodes, stored and read back with object ids as the undo history does. The
// read merges beside the live subtree, so each of its names is numbered.
struct Subtree {
  ZnResourceLoaderInfo scene;
  ZnNode *root = nullptr;
  explicit Subtree(benchmark::State &state) {
    world();
    const std::string text = zntest::makeSceneText(kSubtree, kChannels, kKeys);
    CEBMemoryStream file(text.data(), int32_t(text.size()));
    if (!load(file, scene) || scene.GetRootArray()->GetSize() == 0)
      state.SkipWithError("the subtree did not load");
    else
      root = scene.GetRootArray()->GetAt(0);
  }
  ~Subtree() { scene.ReleaseCreated(); }
  Subtree(const Subtree &) = delete;
  Subtree &operator=(const Subtree &) = delete;
};

void BM_SaveNodeSubtree(benchmark::State &state) {
  Subtree subtree(state);
  if (!subtree.root)
    return;
  int64_t bytes = 0;
  for (auto _ : state) {
    std::unique_ptr<ZnResource> resource(ZnContext::GetResourceLoader()->SaveNode(subtree.root, true, 0, 1));
    if (!resource) {
      state.SkipWithError("the subtree was not written");
      break;
    }
    bytes += resource->GetStream()->GetSize();
  }
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(int64_t(state.iterations()) * (kSubtree + 1));
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_SaveNodeSubtree)->Unit(benchmark::kMillisecond);

void BM_LoadNodeSubtree(benchmark::State &state) {
  Subtree subtree(state);
  if (!subtree.root)
    return;
  std::unique_ptr<ZnResource> resource(ZnContext::GetResourceLoader()->SaveNode(subtree.root, true, 0, 1));
  if (!resource) {
    state.SkipWithError("the subtree was not written");
    return;
  }
  for (auto _ : state) {
    ZnResourceLoaderInfo info;
    const bool ok = ZnContext::GetResourceLoader()->LoadNode(resource.get(), &info, 0, 1);
    state.PauseTiming();
    info.ReleaseCreated();
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("the subtree did not come back");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * resource->GetStream()->GetSize());
  state.SetItemsProcessed(int64_t(state.iterations()) * (kSubtree + 1));
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_LoadNodeSubtree)->Unit(benchmark::kMillisecond);

} // namespace
