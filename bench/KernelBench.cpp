// The kernel's share of one frame and of a save and a load: 500 objects with
// 4 channels each (3 F64 components, 50 keys) brought to 240 successive
// times with OnUpdate, and their node text written and read back. A whole
// frame is 2,000 channel evaluations.

#include "kit/KernelKit.h"
#include "kit/NodeText.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Together these constants fix the frame loop: 240 frames 40 apart cover times 0 to 9,560.
constexpr int ObjectCount = 500;
constexpr int ChannelCount = 4;
constexpr int KeyCount = 50;
constexpr int FrameCount = 240;
constexpr float FrameLength = 40.0f;
// 240 × 40 / 50 gives 192, so key k sits at k × 192 and the last key is at 9,408. The last frame
// times, up to 9,560, therefore run a little past the final key.
constexpr float KeySpacing = FrameCount * FrameLength / KeyCount;

using zntest::Held;

struct Scene {
  Scene() {
    znkernelInitialize(nullptr, nullptr);
    zntest::registerKernelTestClasses();
    for (int i = 0; i < ObjectCount; ++i) {
      Held<zntest::TestObject> object(zntest::newTestObject("Object"));
      for (int c = 0; c < ChannelCount; ++c) {
        zntest::TestDynamicF64 *channel = zntest::newDynamicF64(3, "Channel", 1792 + c);
        for (int k = 0; k < KeyCount; ++k)
          zntest::addKey(channel, k * KeySpacing, i + c + k * 0.5);
        object->GetRecord().AddLast(channel);
      }
      objects.push_back(std::move(object));
    }
  }
  ~Scene() {
    while (!objects.empty()) // newest first, as the foundation's list prefers
      objects.pop_back();
  }
  std::vector<Held<zntest::TestObject>> objects;
};

Scene &scene() {
  static Scene s;
  return s;
}

void BM_Frame(benchmark::State &state) {
  Scene &s = scene();
  int frame = 0;
  for (auto _ : state) {
    // Time steps 0, 40, … 9,560 and then wraps: iteration 240 is back at 0.
    const float time = (frame++ % FrameCount) * FrameLength;
    for (auto &object : s.objects)
      object->OnUpdate(time, 0);
    // Reading the last object's first channel output keeps the updates from being optimised away.
    benchmark::DoNotOptimize(s.objects.back()->GetRecord()[0]->GetOutputData());
  }
  // Each iteration evaluates 500 × 4 = 2,000 channels, and the rate counter divides the total by
  // the elapsed time.
  state.counters["evaluations/s"] =
      benchmark::Counter(double(state.iterations()) * ObjectCount * ChannelCount, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

// Time moving backwards and jumping, as scrubbing does.
void BM_FrameScrubbing(benchmark::State &state) {
  Scene &s = scene();
  int frame = 0;
  for (auto _ : state) {
    // 97 shares no factor with 240, so every 240 iterations visit each frame once, out of order.
    // Frames 0, 97, 194, then 291 mod 240 = 51 show time jumping back.
    const float time = ((frame++ * 97) % FrameCount) * FrameLength;
    for (auto &object : s.objects)
      object->OnUpdate(time, 0);
  }
}
BENCHMARK(BM_FrameScrubbing)->Unit(benchmark::kMicrosecond);

std::string WriteScene(Scene &s) {
  zntest::NodeTextWriter writer;
  for (auto &object : s.objects) {
    writer.parser.WriteNodeHeader("ZnTestObject");
    writer.parser.EnterNode(true);
    object->OnWrite(writer.parser, 0);
    writer.parser.LeaveNode(true);
  }
  return writer.text();
}

void BM_WriteText(benchmark::State &state) {
  Scene &s = scene();
  std::size_t bytes = 0;
  for (auto _ : state)
    bytes = WriteScene(s).size();
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_WriteText)->Unit(benchmark::kMillisecond);

void BM_ReadText(benchmark::State &state) {
  // The text is written once, untimed, and each iteration reads that same text.
  const std::string text = WriteScene(scene());
  for (auto _ : state) {
    zntest::NodeTextReader reader(text);
    std::vector<Held<CEBFactoryObject>> read;
    CEBString header;
    // Reading stops at the first entry that is not a node, or when a header or its entry cannot be
    // read.
    while (reader.parser.GetType() == CEBNodeParser::TypeNode && reader.parser.ReadNodeHeader(header) &&
           reader.parser.EnterNode()) {
      read.emplace_back(
          static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(header, &reader.parser, 0)));
      reader.parser.LeaveNode();
    }
    // The count guards against a partial read that would otherwise look faster.
    if (read.size() != ObjectCount)
      state.SkipWithError("the text did not read back whole");
    // Releasing what was read is paused, so only parsing and instance creation are timed.
    state.PauseTiming();
    while (!read.empty()) // newest first, as the foundation's list prefers
      read.pop_back();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadText)->Unit(benchmark::kMillisecond);

} // namespace
