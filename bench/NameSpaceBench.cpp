// Naming in a name space: n objects that all ask for one name join a space
// (each gets the next free "Name (k)"), are found by name, and leave again.
// Each step should cost the same whatever n is.

#include "CEBNameSpace.h"
#include "CEBNameable.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using Named = CEBNameable<CEBShareable>;

void BM_JoinFindLeaveOneName(benchmark::State &state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    CEBNameSpace<CEBShareable> space;
    std::vector<std::unique_ptr<Named>> objects(count);
    for (auto &object : objects) {
      object = std::make_unique<Named>();
      object->SetName("Node");
      object->SetNameSpace(&space);
    }
    for (auto &object : objects)
      benchmark::DoNotOptimize(space.Find(object->GetName(), 0));
    space.Merge(nullptr);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_JoinFindLeaveOneName)->RangeMultiplier(10)->Range(100, 10000)->Complexity();

} // namespace
