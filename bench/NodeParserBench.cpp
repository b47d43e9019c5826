// Throughput of the node parser on a generated scene-like text of about
// 10 MB: nested nodes, names, ids, F64 key and value lists, flags and blobs,
// written and read the way the kernel's loaders do (named reads of a known
// layout).

#include "CEBFileStream.h"
#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "PeerText.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Every generated text sizes its lists and blob from these constants: 24 keys and three values per
// key, so 72 values, per interpolator.
constexpr int KeyCount = 24;
constexpr int ValueCount = 3 * KeyCount;
// readScene passes this as the thumbnail buffer size to ReadData, and the XML and JSON walkers
// decode into a buffer of the same size.
constexpr uint32_t BlobSize = 96;

// The single source for all three texts (node parser, XML and JSON), so every format carries the
// same numbers, names and blob.
struct Scene {
  std::vector<double> keys;
  std::vector<double> values;
  std::vector<unsigned char> blob;
  int nodes = 0;
};

// A function-local static, built once on first call and then shared by every benchmark in the
// file.
const Scene &scene() {
  static const Scene s = [] {
    Scene made;
    for (int i = 0; i < KeyCount; ++i)
      made.keys.push_back(i * 0.04);
    // For example, i = 0 gives 1/3 and i = 1 gives 0.25 - 0.25 = 0, so the lists hold non-round
    // values of both signs.
    for (int i = 0; i < ValueCount; ++i)
      made.values.push_back(1.0 / (i + 3) - 0.25 * i);
    // The product is truncated to unsigned char, so the bytes wrap modulo 256: i = 4 gives 297,
    // stored as 41.
    for (uint32_t i = 0; i < BlobSize; ++i)
      made.blob.push_back(static_cast<unsigned char>(i * 73 + 5));
    made.nodes = 4500; // about 10 MB of text
    return made;
  }();
  return s;
}

// Writes root Zinkraft, then Nodes, then one Node per scene node, each holding a Record of two
// Interpolators and then a Thumbnail. Every call is chained with &&, so the first failed write
// skips all later writes and the function returns false.
bool writeScene(CEBNodeParser &p) {
  const Scene &s = scene();
  const bool flags[] = {true, false, true};
  bool ok = p.WriteNodeHeader("Zinkraft") && p.EnterNode(true);
  ok = ok && p.WriteString("Type", "Scene") && p.WriteString("Version", "3.0");
  ok = ok && p.WriteNodeHeader("Nodes") && p.EnterNode(true);
  // The loop also stops as soon as ok turns false.
  for (int n = 0; ok && n < s.nodes; ++n) {
    const CEBString name = CEBString("Node, number ") + n;
    // ok is assigned here rather than and-ed; the loop condition has already required it to be
    // true.
    ok = p.WriteNodeHeader("Node") && p.EnterNode(true) && p.WriteString("Name", name) &&
         p.WriteU32("Id", static_cast<uint32_t>(n)) && p.WriteNodeHeader("Record") && p.EnterNode(true);
    for (int i = 0; ok && i < 2; ++i)
      ok = p.WriteNodeHeader("Interpolator") && p.EnterNode(true) && p.WriteString("Input", "F64") &&
           p.WriteF64("Keys", s.keys.data(), KeyCount) && p.WriteF64("Values", s.values.data(), ValueCount) &&
           p.WriteBOOL("Flags", flags, 3) && p.LeaveNode(true);
    // Record is left before the Thumbnail is written, so the blob is a sibling of Record inside
    // Node; readScene must leave Record at the same point.
    ok = ok && p.LeaveNode(true) && p.WriteData("Thumbnail", s.blob.data(), BlobSize) && p.LeaveNode(true);
  }
  // These two LeaveNode calls close Nodes and the root, matching the two EnterNode calls made
  // before the loop.
  return ok && p.LeaveNode(true) && p.LeaveNode(true);
}

// Reads the layout writeScene produces, by name and in the same order; any missing name or failed
// read returns false. Neither loop counts: each runs while GetType reports TypeNode, so it reads
// as many nodes as the text holds.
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
      // Each interpolator's reads start from empty arrays.
      keys.RemoveAll();
      values.RemoveAll();
      if (!p.ReadNodeHeader(header, "Interpolator") || !p.EnterNode() || !p.ReadString("Input", text) ||
          !p.ReadF64("Keys", &keys) || !p.ReadF64("Values", &values) || !p.ReadBOOL("Flags", flags, 3) ||
          !p.LeaveNode())
        return false;
    }
    // Reset for every node, so each ReadData call is given the full buffer size.
    uint32_t length = BlobSize;
    // The first LeaveNode closes Record, then the Thumbnail is read and Node is closed, mirroring
    // writeScene.
    if (!p.LeaveNode() || !p.ReadData("Thumbnail", blob, length) || !p.LeaveNode())
      return false;
  }
  return p.LeaveNode() && p.LeaveNode();
}

// The write benchmark gives the stream its room first, so that the parser is
// measured and not the stream's growth.
constexpr int32_t Room = 16 << 20;

// The scene is written once into a memory stream that the read and file-write benchmarks share.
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
  // 16 << 20 is 16,777,216 bytes, above the roughly 10 MB of text, so the stream is sized before
  // the timed loop.
  stream.SetSize(Room);
  int64_t bytes = 0;
  for (auto _ : state) {
    // Rewinding makes each round overwrite the same bytes, and GetPosition after writing gives
    // that round's length.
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
    // Where /dev/null cannot be opened, the benchmark is marked skipped and break leaves the loop
    // at once.
    if (!file.Open("/dev/null", CEBFileStream::ModeWrite)) {
      state.SkipWithError("no /dev/null");
      break;
    }
    CEBNodeParser writer(&file, false, true);
    if (!writeScene(writer))
      state.SkipWithError("write failed");
    // Output sent to /dev/null has no size to read back, so each round counts the size of the
    // shared scene text.
    bytes += sceneText().GetSize();
  }
  state.SetBytesProcessed(bytes);
}

void NodeParserRead(benchmark::State &state) {
  CEBMemoryStream &text = sceneText();
  int64_t bytes = 0;
  for (auto _ : state) {
    // A fresh reader is built each round over the same shared stream, and the whole text size is
    // counted as read.
    CEBNodeParser reader(&text, true, true);
    if (!readScene(reader))
      state.SkipWithError("read failed");
    bytes += text.GetSize();
  }
  // Decimal megabytes: 10,000,000 bytes is reported as 10.
  state.counters["MB"] = static_cast<double>(text.GetSize()) / 1e6;
  state.SetBytesProcessed(bytes);
}

} // namespace

// Reported in milliseconds, since each round handles the whole scene text.
BENCHMARK(NodeParserWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(NodeParserWriteFile)->Unit(benchmark::kMillisecond);
BENCHMARK(NodeParserRead)->Unit(benchmark::kMillisecond);

// Peer rows: the same content as XML read and walked with libxml2, and as
// JSON parsed and walked with RapidJSON; numbers and blobs decoded the same
// way. Built only where the libraries are installed.
#if defined(ZN_BENCH_LIBXML2) || defined(ZN_BENCH_RAPIDJSON)
namespace {

// Joins values with ", " and no trailing separator, so three values become "a, b, c"; the XML
// elements and the JSON arrays both use it.
void AppendList(std::string &out, const double *values, int count) {
  for (int i = 0; i < count; ++i) {
    if (i)
      out += ", ";
    peer::AppendNumber(out, values[i]);
  }
}

// Keeps what a reader keeps of one node, so that the walk is not optimised away.
struct Walked {
  // Every string field is written here in turn, so after a walk it holds only the last string
  // read.
  std::string text;
  uint32_t id = 0;
  std::vector<double> keys, values;
  bool flags[3] = {};
  unsigned char blob[BlobSize] = {};
  // Holds what DecodeBase64 returns for the last thumbnail.
  long blobSize = 0;
};

} // namespace
#endif

#ifdef ZN_BENCH_LIBXML2
#include <libxml/parser.h>
#include <libxml/tree.h>

namespace {

// Built once from the same Scene, one element per field, with the flags spelled out to match
// writeScene's fixed true, false, true.
const std::string &sceneXml() {
  static const std::string xml = [] {
    const Scene &s = scene();
    std::string out = "<?xml version=\"1.0\"?>\n<Zinkraft>\n  <Type>Scene</Type>\n  <Version>3.0</Version>\n  <Nodes>\n";
    for (int n = 0; n < s.nodes; ++n) {
      out += "    <Node>\n      <Name>Node, number " + std::to_string(n) + "</Name>\n      <Id>" + std::to_string(n) +
             "</Id>\n      <Record>\n";
      for (int i = 0; i < 2; ++i) {
        out += "        <Interpolator>\n          <Input>F64</Input>\n          <Keys>";
        AppendList(out, s.keys.data(), KeyCount);
        out += "</Keys>\n          <Values>";
        AppendList(out, s.values.data(), ValueCount);
        out += "</Values>\n          <Flags>true, false, true</Flags>\n        </Interpolator>\n";
      }
      out += "      </Record>\n      <Thumbnail>";
      peer::AppendBase64(out, s.blob.data(), s.blob.size());
      out += "</Thumbnail>\n    </Node>\n";
    }
    return out + "  </Nodes>\n</Zinkraft>\n";
  }();
  return xml;
}

// Accepts a null node and returns false, so callers can test a sibling lookup that found nothing.
bool Is(const xmlNode *node, const char *name) {
  return node && node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST name);
}

// The next element at or after node.
const xmlNode *Element(const xmlNode *node) {
  // The generated XML is indented, and those newlines and spaces sit between elements as text
  // nodes, which this skips.
  while (node && node->type != XML_ELEMENT_NODE)
    node = node->next;
  return node;
}

// An element whose first child is not text, such as an empty one, yields "".
const char *Text(const xmlNode *element) {
  const xmlNode *child = element->children;
  return child && child->type == XML_TEXT_NODE ? reinterpret_cast<const char *>(child->content) : "";
}

// Named reads in the known order, as the node parser's reader does them.
bool WalkXml(const xmlDoc *doc, Walked &w) {
  const xmlNode *root = xmlDocGetRootElement(doc);
  if (!Is(root, "Zinkraft"))
    return false;
  // Each lookup runs only if the previous one found an element, so a short document stops here
  // with nulls instead of dereferencing.
  const xmlNode *type = Element(root->children);
  const xmlNode *version = type ? Element(type->next) : nullptr;
  const xmlNode *nodes = version ? Element(version->next) : nullptr;
  if (!Is(type, "Type") || !Is(version, "Version") || !Is(nodes, "Nodes"))
    return false;
  w.text = Text(type);
  w.text = Text(version);
  for (const xmlNode *node = Element(nodes->children); node; node = Element(node->next)) {
    const xmlNode *f = Element(node->children);
    if (!Is(node, "Node") || !Is(f, "Name"))
      return false;
    w.text = Text(f);
    if (!Is(f = Element(f->next), "Id"))
      return false;
    // Parsed as base 10; text with no leading digits gives 0.
    w.id = static_cast<uint32_t>(std::strtoul(Text(f), nullptr, 10));
    if (!Is(f = Element(f->next), "Record"))
      return false;
    for (const xmlNode *in = Element(f->children); in; in = Element(in->next)) {
      const xmlNode *g = Element(in->children);
      if (!Is(in, "Interpolator") || !Is(g, "Input"))
        return false;
      w.text = Text(g);
      if (!Is(g = Element(g->next), "Keys"))
        return false;
      peer::ParseNumbers(Text(g), w.keys);
      if (!Is(g = Element(g->next), "Values"))
        return false;
      peer::ParseNumbers(Text(g), w.values);
      if (!Is(g = Element(g->next), "Flags"))
        return false;
      const std::string_view flags = Text(g);
      // Trace for "true, false, true": the first search starts at 0 and matches "true"; the comma
      // is at 4. The next skip lands on 6, where "fals" is not "true", giving false; the comma is
      // at 11. The last skip lands on 13, giving true.
      size_t at = 0;
      for (bool &flag : w.flags) {
        at = flags.find_first_not_of(", ", at);
        flag = flags.compare(at, 4, "true") == 0;
        at = flags.find(',', at);
      }
    }
    if (!Is(f = Element(f->next), "Thumbnail"))
      return false;
    // The decoded length is kept, and the decode never writes past BlobSize bytes of w.blob.
    w.blobSize = peer::DecodeBase64(Text(f), w.blob, BlobSize);
  }
  return true;
}

void PeerLibxml2Read(benchmark::State &state) {
  const std::string &xml = sceneXml();
  Walked walked;
  int64_t bytes = 0;
  for (auto _ : state) {
    // xmlReadMemory takes an int length, hence the cast; XML_PARSE_NONET keeps the parser off the
    // network.
    xmlDoc *doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc || !WalkXml(doc, walked))
      state.SkipWithError("xml read failed");
    xmlFreeDoc(doc);
    // Keeps the walked values observable, so the walk cannot be removed as dead code.
    benchmark::DoNotOptimize(walked);
    bytes += static_cast<int64_t>(xml.size());
  }
  state.counters["MB"] = static_cast<double>(xml.size()) / 1e6;
  state.SetBytesProcessed(bytes);
}

} // namespace

BENCHMARK(PeerLibxml2Read)->Unit(benchmark::kMillisecond);
#endif

#ifdef ZN_BENCH_RAPIDJSON
#include <rapidjson/document.h>

namespace {

// Same content as sceneXml. Commas go before every element but the first, so neither the node list
// nor the record lists get a trailing comma.
const std::string &sceneJson() {
  static const std::string json = [] {
    const Scene &s = scene();
    std::string out = "{\n  \"Zinkraft\": {\n    \"Type\": \"Scene\",\n    \"Version\": \"3.0\",\n    \"Nodes\": [\n";
    for (int n = 0; n < s.nodes; ++n) {
      out += n ? ",\n" : "";
      out += "      {\n        \"Name\": \"Node, number " + std::to_string(n) + "\",\n        \"Id\": " +
             std::to_string(n) + ",\n        \"Record\": [\n";
      for (int i = 0; i < 2; ++i) {
        out += i ? ",\n" : "";
        out += "          {\n            \"Input\": \"F64\",\n            \"Keys\": [";
        AppendList(out, s.keys.data(), KeyCount);
        out += "],\n            \"Values\": [";
        AppendList(out, s.values.data(), ValueCount);
        out += "],\n            \"Flags\": [true, false, true]\n          }";
      }
      out += "\n        ],\n        \"Thumbnail\": \"";
      peer::AppendBase64(out, s.blob.data(), s.blob.size());
      out += "\"\n      }";
    }
    return out + "\n    ]\n  }\n}\n";
  }();
  return json;
}

// Named lookups, as the node parser's reader does them.
bool WalkJson(const rapidjson::Document &doc, Walked &w) {
  if (!doc.IsObject())
    return false;
  const auto root = doc.FindMember("Zinkraft");
  if (root == doc.MemberEnd() || !root->value.IsObject())
    return false;
  const auto &r = root->value;
  const auto type = r.FindMember("Type"), version = r.FindMember("Version"), nodes = r.FindMember("Nodes");
  if (type == r.MemberEnd() || version == r.MemberEnd() || nodes == r.MemberEnd() || !nodes->value.IsArray())
    return false;
  w.text = type->value.GetString();
  w.text = version->value.GetString();
  // Clears before appending, so each interpolator's lists replace the previous ones instead of
  // growing.
  auto list = [](const rapidjson::Value &array, std::vector<double> &out) {
    out.clear();
    for (const auto &v : array.GetArray())
      out.push_back(v.GetDouble());
  };
  for (const auto &node : nodes->value.GetArray()) {
    const auto name = node.FindMember("Name"), id = node.FindMember("Id"), record = node.FindMember("Record"),
               thumbnail = node.FindMember("Thumbnail");
    if (name == node.MemberEnd() || id == node.MemberEnd() || record == node.MemberEnd() ||
        thumbnail == node.MemberEnd() || !record->value.IsArray())
      return false;
    w.text = name->value.GetString();
    w.id = id->value.GetUint();
    for (const auto &in : record->value.GetArray()) {
      const auto input = in.FindMember("Input"), keys = in.FindMember("Keys"), values = in.FindMember("Values"),
                 flags = in.FindMember("Flags");
      if (input == in.MemberEnd() || keys == in.MemberEnd() || values == in.MemberEnd() || flags == in.MemberEnd())
        return false;
      w.text = input->value.GetString();
      list(keys->value, w.keys);
      list(values->value, w.values);
      // Bounded by both 3 and the array's size, so a shorter array leaves the remaining flags as
      // they were.
      for (rapidjson::SizeType i = 0; i < 3 && i < flags->value.Size(); ++i)
        w.flags[i] = flags->value[i].GetBool();
    }
    // The explicit length covers the whole string without a separate length scan.
    w.blobSize = peer::DecodeBase64(
        std::string_view(thumbnail->value.GetString(), thumbnail->value.GetStringLength()), w.blob, BlobSize);
  }
  return true;
}

void PeerRapidJsonRead(benchmark::State &state) {
  const std::string &json = sceneJson();
  Walked walked;
  int64_t bytes = 0;
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    // The walk runs only on a document that parsed without error.
    if (doc.HasParseError() || !WalkJson(doc, walked))
      state.SkipWithError("json parse failed");
    benchmark::DoNotOptimize(walked);
    bytes += static_cast<int64_t>(json.size());
  }
  state.counters["MB"] = static_cast<double>(json.size()) / 1e6;
  state.SetBytesProcessed(bytes);
}

} // namespace

BENCHMARK(PeerRapidJsonRead)->Unit(benchmark::kMillisecond);
#endif
