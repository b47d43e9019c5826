// Throughput of the node parser on a generated scene-like text of about
// 10 MB: nested nodes, names, ids, F64 key and value lists, flags and blobs,
// written and read the way the kernel's loaders do (named reads of a known
// layout).

#include "CEBFileStream.h"
#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int KeyCount = 24;
constexpr int ValueCount = 3 * KeyCount;
constexpr uint32_t BlobSize = 96;

struct Scene {
  std::vector<double> keys;
  std::vector<double> values;
  std::vector<unsigned char> blob;
  int nodes = 0;
};

const Scene &scene() {
  static const Scene s = [] {
    Scene made;
    for (int i = 0; i < KeyCount; ++i)
      made.keys.push_back(i * 0.04);
    for (int i = 0; i < ValueCount; ++i)
      made.values.push_back(1.0 / (i + 3) - 0.25 * i);
    for (uint32_t i = 0; i < BlobSize; ++i)
      made.blob.push_back(static_cast<unsigned char>(i * 73 + 5));
    made.nodes = 4500; // about 10 MB of text
    return made;
  }();
  return s;
}

bool writeScene(CEBNodeParser &p) {
  const Scene &s = scene();
  const bool flags[] = {true, false, true};
  bool ok = p.WriteNodeHeader("Zinkraft") && p.EnterNode(true);
  ok = ok && p.WriteString("Type", "Scene") && p.WriteString("Version", "3.0");
  ok = ok && p.WriteNodeHeader("Nodes") && p.EnterNode(true);
  for (int n = 0; ok && n < s.nodes; ++n) {
    const CEBString name = CEBString("Node, number ") + n;
    ok = p.WriteNodeHeader("Node") && p.EnterNode(true) && p.WriteString("Name", name) &&
         p.WriteU32("Id", static_cast<uint32_t>(n)) && p.WriteNodeHeader("Record") && p.EnterNode(true);
    for (int i = 0; ok && i < 2; ++i)
      ok = p.WriteNodeHeader("Interpolator") && p.EnterNode(true) && p.WriteString("Input", "F64") &&
           p.WriteF64("Keys", s.keys.data(), KeyCount) && p.WriteF64("Values", s.values.data(), ValueCount) &&
           p.WriteBOOL("Flags", flags, 3) && p.LeaveNode(true);
    ok = ok && p.LeaveNode(true) && p.WriteData("Thumbnail", s.blob.data(), BlobSize) && p.LeaveNode(true);
  }
  return ok && p.LeaveNode(true) && p.LeaveNode(true);
}

bool readScene(CEBNodeParser &p) {
  CEBString header;
  CEBString text;
  uint32_t id = 0;
  CEBArray<double> keys;
  CEBArray<double> values;
  bool flags[3];
  unsigned char blob[BlobSize];
  if (!p.ReadNodeHeader(header, "Zinkraft") || !p.EnterNode() || !p.ReadString("Type", text) ||
      !p.ReadString("Version", text) || !p.ReadNodeHeader(header, "Nodes") || !p.EnterNode())
    return false;
  while (p.GetType() == CEBNodeParser::TypeNode) {
    if (!p.ReadNodeHeader(header, "Node") || !p.EnterNode() || !p.ReadString("Name", text) || !p.ReadU32("Id", id) ||
        !p.ReadNodeHeader(header, "Record") || !p.EnterNode())
      return false;
    while (p.GetType() == CEBNodeParser::TypeNode) {
      keys.RemoveAll();
      values.RemoveAll();
      if (!p.ReadNodeHeader(header, "Interpolator") || !p.EnterNode() || !p.ReadString("Input", text) ||
          !p.ReadF64("Keys", &keys) || !p.ReadF64("Values", &values) || !p.ReadBOOL("Flags", flags, 3) ||
          !p.LeaveNode())
        return false;
    }
    uint32_t length = BlobSize;
    if (!p.LeaveNode() || !p.ReadData("Thumbnail", blob, length) || !p.LeaveNode())
      return false;
  }
  return p.LeaveNode() && p.LeaveNode();
}

// The write benchmark gives the stream its room first, so that the parser is
// measured and not the stream's growth.
constexpr int32_t Room = 16 << 20;

CEBMemoryStream &sceneText() {
  static CEBMemoryStream text = [] {
    CEBMemoryStream stream(1u << 20);
    CEBNodeParser writer(&stream, false, true);
    writeScene(writer);
    return stream;
  }();
  return text;
}

void NodeParserWrite(benchmark::State &state) {
  CEBMemoryStream stream(1u << 20);
  stream.SetSize(Room);
  int64_t bytes = 0;
  for (auto _ : state) {
    stream.SetPosition(0);
    CEBNodeParser writer(&stream, false, false);
    if (!writeScene(writer))
      state.SkipWithError("write failed");
    bytes += stream.GetPosition();
  }
  state.SetBytesProcessed(bytes);
}

// Saving a scene file: the C library buffers what the parser hands over.
void NodeParserWriteFile(benchmark::State &state) {
  int64_t bytes = 0;
  for (auto _ : state) {
    CEBFileStream file;
    if (!file.Open("/dev/null", CEBFileStream::ModeWrite)) {
      state.SkipWithError("no /dev/null");
      break;
    }
    CEBNodeParser writer(&file, false, true);
    if (!writeScene(writer))
      state.SkipWithError("write failed");
    bytes += sceneText().GetSize();
  }
  state.SetBytesProcessed(bytes);
}

void NodeParserRead(benchmark::State &state) {
  CEBMemoryStream &text = sceneText();
  int64_t bytes = 0;
  for (auto _ : state) {
    CEBNodeParser reader(&text, true, true);
    if (!readScene(reader))
      state.SkipWithError("read failed");
    bytes += text.GetSize();
  }
  state.counters["MB"] = static_cast<double>(text.GetSize()) / 1e6;
  state.SetBytesProcessed(bytes);
}

} // namespace

BENCHMARK(NodeParserWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(NodeParserWriteFile)->Unit(benchmark::kMillisecond);
BENCHMARK(NodeParserRead)->Unit(benchmark::kMillisecond);
