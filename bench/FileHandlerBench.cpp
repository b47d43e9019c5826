// The file handler on a scene file of some 20 MB whose root is the
// program's scene class (2048, with its five channels and a drawing order of
// every node) over 5,000 nodes with 4 channels of 5 keys: a load over
// another open scene of the same size (its close included), a save that
// replaces the file whole (synced), and one backup of a changed scene, run
// as the autosave timer runs it. The kernel rows read and write the same
// text in memory as bench/SceneFileBench does, and the sync row writes the
// same bytes through the save stream: the handler's share is the difference.
// The load row releases the open scene as well as reading the new one, so it
// compares with the kernel row that times a read and the release of what was
// read (the row without the release is bench/SceneFileBench's figure); the
// save rows compare with the kernel's save plus the sync row.
//
// Run from the build tree under an X display, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a bench/FileHandlerBench

#include "CFileHandler.h"

#include "kit/GlxContext.h"
#include "kit/KernelKit.h"
#include "kit/LogCapture.h"
#include "kit/PluginKit.h"
#include "kit/QtApp.h"
#include "kit/SceneFileKit.h"
#include "kit/TempDir.h"

#include "CEBRegistry.h"
#include "CEBSaveFileStream.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimerEvent>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int kNodes = 5000;
constexpr int kChannels = 4;
constexpr int kKeys = 5;

struct World {
  zntest::GlxContext gl;
  zntest::TempDir dir;
  std::string text;
  std::string a, b, saved, synced;
  const char *error = nullptr;

  World() {
    zntest::LogCapture log;
    gl.makeCurrent();
    zntest::qtApp();
    znkernelInitialize(nullptr, nullptr);
    if (!zntest::loadPlugin("ZnKernel_Basics") || !zntest::loadPlugin("Zinkraft3_Basics") ||
        !zntest::registerKernelTestClasses() || !zntest::registerFileTestClasses()) {
      error = "the plug-ins or the kit classes did not load";
      std::fprintf(stderr, "%s", log.all().c_str());
      return;
    }
    text = zntest::makeSceneText(kNodes, kChannels, kKeys, zntest::SceneRoot::Zinkraft);
    a = dir.write("a.zn2", text).string();
    b = dir.write("b.zn2", text).string();
    saved = dir.file("saved.zn2").string();
    synced = dir.file("synced.zn2").string();
    CEBRegistry::Setstr("SceneOpenDirectory", 3, CEBString(dir.dir().c_str()));
    // The timer must not fire by itself: the backup row fires it.
    CEBRegistry::Setb("AutoSaveEnabled", 3, true);
    CEBRegistry::Setu32("AutoSaveTime", 3, 3600000);
    if (!CFileHandler::Get().LoadSceneFile(a.c_str())) {
      error = "the scene did not load";
      std::fprintf(stderr, "%s", log.all().c_str());
    }
  }
};

World &world() {
  static World *w = new World; // lives until the process ends
  return *w;
}

// The world, or null once the row is skipped because it did not start.
World *ready(benchmark::State &state) {
  World &w = world();
  if (w.error) {
    state.SkipWithError(w.error);
    return nullptr;
  }
  return &w;
}

double megabytes(std::size_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

void changeScene() {
  ZnSceneNode *scene = ZnContext::GetSceneNode();
  ZnContext::GetHistory()->Insert(new ZnNameState(scene));
  scene->SetName(scene->GetName() + "x");
  ZnContext::GetHistory()->Commit("Rename");
}

// The autosave timer's event, as the event loop delivers it when the period
// ends; false when the handler has no timer running.
bool fireAutoSaveTimer() {
  QObject &handler = CFileHandler::Get();
  const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(&handler);
  if (timers.isEmpty())
    return false;
  QTimerEvent event(timers.constFirst().timerId);
  QCoreApplication::sendEvent(&handler, &event);
  return true;
}

void BM_LoadSceneFileOverOpenScene(benchmark::State &state) {
  World *w = ready(state);
  if (!w)
    return;
  bool other = true;
  for (auto _ : state) {
    ZnContext::GetHistory()->ClearDirty();
    if (!CFileHandler::Get().LoadSceneFile((other ? w->b : w->a).c_str())) {
      state.SkipWithError("the scene did not load");
      return;
    }
    other = !other;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w->text.size()));
  state.counters["file_MB"] = megabytes(w->text.size());
}
BENCHMARK(BM_LoadSceneFileOverOpenScene)->Unit(benchmark::kMillisecond);

void BM_SaveSceneFile(benchmark::State &state) {
  World *w = ready(state);
  if (!w)
    return;
  for (auto _ : state)
    if (!CFileHandler::Get().SaveSceneFile(w->saved.c_str())) {
      state.SkipWithError("the scene was not written");
      return;
    }
  const auto size = std::filesystem::file_size(w->saved);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
  state.counters["file_MB"] = megabytes(size);
}
BENCHMARK(BM_SaveSceneFile)->Unit(benchmark::kMillisecond);

void BM_AutoSave(benchmark::State &state) {
  World *w = ready(state);
  if (!w)
    return;
  for (auto _ : state) {
    state.PauseTiming();
    changeScene();
    state.ResumeTiming();
    if (!fireAutoSaveTimer() || CFileHandler::Get().GetBackupPath().empty()) {
      state.SkipWithError("no backup was written");
      return;
    }
  }
  const auto size = std::filesystem::file_size(CFileHandler::Get().GetBackupPath());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
  state.counters["file_MB"] = megabytes(size);
  ZnContext::GetHistory()->ClearDirty();
}
BENCHMARK(BM_AutoSave)->Unit(benchmark::kMillisecond);

// The kernel alone, to memory, as bench/SceneFileBench measures it: the
// handler's open scene.
void BM_KernelSaveScene(benchmark::State &state) {
  World *w = ready(state);
  if (!w)
    return;
  int64_t bytes = 0;
  for (auto _ : state) {
    CEBMemoryStream stream(1 << 20);
    CEBNodeParser parser(&stream, false, true);
    if (!ZnContext::GetResourceLoader()->SaveScene(parser, ZnContext::GetSceneNode(), 0, 0)) {
      state.SkipWithError("the scene was not written");
      return;
    }
    parser.Close();
    bytes += stream.GetSize();
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_KernelSaveScene)->Unit(benchmark::kMillisecond);

// The same bytes through the save stream alone: write, flush, fsync, rename,
// fsync of the folder.
void BM_WriteAndSync(benchmark::State &state) {
  World *w = ready(state);
  if (!w)
    return;
  for (auto _ : state) {
    CEBSaveFileStream stream;
    if (!stream.Open(CEBString(w->synced.c_str())) ||
        stream.Write(w->text.data(), int32_t(w->text.size())) != int32_t(w->text.size()) || !stream.Commit()) {
      state.SkipWithError("the file was not written");
      return;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w->text.size()));
}
BENCHMARK(BM_WriteAndSync)->Unit(benchmark::kMillisecond);

// The kernel alone, from memory, as bench/SceneFileBench measures it, with
// the handler's sharing and, as for the handler, no other scene alive (its
// names would be shared). The release of what was read is timed or not.
void kernelLoad(benchmark::State &state, bool timeRelease) {
  World *w = ready(state);
  if (!w)
    return;
  ZnContext::GetHistory()->ClearDirty();
  CFileHandler::Get().CloseScene();
  for (auto _ : state) {
    ZnResourceLoaderInfo info;
    CEBMemoryStream stream(w->text.data(), int32_t(w->text.size()));
    CEBNodeParser parser(&stream, true, true);
    const bool ok = ZnContext::GetResourceLoader()->LoadScene(parser, &info, 31, 0);
    if (!timeRelease)
      state.PauseTiming();
    info.ReleaseCreated();
    if (!timeRelease)
      state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("the scene did not load");
      return;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w->text.size()));
}

// bench/SceneFileBench's figure.
void BM_KernelLoadScene(benchmark::State &state) { kernelLoad(state, false); }
BENCHMARK(BM_KernelLoadScene)->Unit(benchmark::kMillisecond);

// The handler's load over an open scene does as much work as this, the
// release falling on the old scene instead.
void BM_KernelLoadAndReleaseScene(benchmark::State &state) { kernelLoad(state, true); }
BENCHMARK(BM_KernelLoadAndReleaseScene)->Unit(benchmark::kMillisecond);

} // namespace
