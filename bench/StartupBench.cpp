// Start-up time of the built program: a new process per iteration, with
// empty user folders (preferences, file types, its socket), timed from the spawn to the map of its first
// window that is not override-redirect (the splash). Each run is then
// closed as a user would (splash clicked away, window closed). Run it on an
// X display (xvfb-run -a); the median is the figure to read.

#include "kit/ProgramRun.h"
#include "kit/UserFolders.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path programPath() {
  if (const char *bin = std::getenv("ZN_BIN_DIR"))
    return std::filesystem::path(bin) / "Zinkraft";
  return std::filesystem::path(ZN_BIN_DIR_DEFAULT) / "Zinkraft";
}

void BM_StartToFirstWindow(benchmark::State &state) {
  using zntest::ProgramRun;
  for (auto _ : state) {
    const zntest::UserFolders user;
    ProgramRun run(programPath(), {}, user.environment());
    const ProgramRun::Seconds mapped = run.waitFirstMap(ProgramRun::Seconds(60));
    if (mapped.count() < 0) {
      state.SkipWithError("the program showed no window");
      break;
    }
    state.SetIterationTime(mapped.count());
    run.clickSplash(ProgramRun::Seconds(30));
    run.closeMain(ProgramRun::Seconds(30));
    run.wait(ProgramRun::Seconds(30));
  }
}
BENCHMARK(BM_StartToFirstWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
