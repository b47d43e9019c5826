// Reads its input as node text, the way scene and resource files are read:
// walks every node, reads each value with the parser's readers and every
// "Data" node with the typed-value readers of every type (and of the type
// that a preceding "Type", "Input" or "Output" node declares). Each typed
// value that reads must write out text that reads back to the same text.

#include "CEBData.h"
#include "CEBMemoryStream.h"
#include "CEBNameSpace.h"
#include "CEBNameable.h"
#include "CEBNodeParser.h"
#include "StandardTypeTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr int MaxDepth = 64;
constexpr uint32_t MaxDim = 16;

// The types a value can be read as: Keystone's own with a text form, and one
// object-pointer type.
constexpr uint32_t ReadableTypes[] = {1, 3, 4, 5, 7, 8, 9, 10, 11, 13, 14, 15, 16, 18, 19, 103};

struct Setup {
  Setup() {
    installStandardTypeTable();
    box.SetName("Box");
    box.SetNameSpace(&space);
    CEBData::SetResolver(&space);
  }
  ~Setup() {
    CEBData::SetResolver(nullptr);
    box.SetNameSpace(nullptr);
  }
  CEBNameSpace<CEBFactoryObject> space;
  CEBNameable<CEBFactoryObject> box;
};

Setup &setup() {
  static Setup instance;
  return instance;
}

struct Declared {
  uint32_t type = 0;
  uint32_t dim = 1;
};

std::string text(CEBMemoryStream &stream) {
  return std::string(reinterpret_cast<const char *>(stream.GetBuffer()), static_cast<std::size_t>(stream.GetSize()));
}

// Floating values come back exactly too, but for a not-a-number, whose text
// carries no payload.
bool isFloating(uint32_t type) { return type == 3 || type == 4 || type == 5 || type == 18 || type == 19; }

// Writes a value, reads the text back into a fresh value and writes that:
// the two texts must be the same, and so must the values.
void checkRoundTrip(uint32_t type, uint32_t dim, void *value) {
  CEBMemoryStream first;
  CEBNodeParser writer(&first, false, true);
  if (!CEBData::Write(writer, type, dim, value))
    __builtin_trap();
  void *again = CEBData::NewData(type, dim);
  CEBNodeParser reader(&first, true, true);
  if (!CEBData::Read(reader, type, dim, again))
    __builtin_trap();
  CEBMemoryStream second;
  CEBNodeParser rewriter(&second, false, true);
  if (!CEBData::Write(rewriter, type, dim, again) || text(first) != text(second))
    __builtin_trap();
  if ((!isFloating(type) || text(first).find("nan") == std::string::npos) &&
      !CEBData::CompareData(type, dim, value, again))
    __builtin_trap();
  CEBData::DeleteData(type, again);
  setup().space.Clear();
}

void readValue(CEBNodeParser &parser, uint32_t at, uint32_t type, uint32_t dim) {
  parser.SetPosition(at);
  void *value = CEBData::NewData(type, dim);
  if (!value)
    return;
  const bool read = CEBData::Read(parser, type, dim, value);
  // Names not found stay pending with targets inside the value: drop them
  // before the value goes.
  setup().space.Clear();
  if (read)
    checkRoundTrip(type, dim, value);
  CEBData::DeleteData(type, value);
}

void readData(CEBNodeParser &parser, uint32_t at, const Declared &declared, uint32_t dim) {
  if (declared.type)
    readValue(parser, at, declared.type, declared.dim);
  for (uint32_t type : ReadableTypes)
    readValue(parser, at, type, dim);
  parser.SetPosition(at);
  parser.SkipNode(0);
}

// One value of the current node, read every way it can be.
void readScalar(CEBNodeParser &parser, uint32_t at, uint32_t kind) {
  bool b;
  char c;
  float f;
  int8_t s8;
  uint8_t u8;
  int16_t s16;
  uint16_t u16;
  int32_t s32;
  CEBString s;
  unsigned char blob[64];
  uint32_t length = sizeof(blob);
  parser.ReadData(blob, length);
  parser.SetPosition(at);
  parser.ReadS8(s8);
  parser.SetPosition(at);
  parser.ReadU8(u8);
  parser.SetPosition(at);
  parser.ReadS16(s16);
  parser.SetPosition(at);
  parser.ReadU16(u16);
  parser.SetPosition(at);
  parser.ReadS32(s32);
  parser.SetPosition(at);
  parser.ReadF32(f);
  parser.SetPosition(at);
  parser.ReadBOOL(b);
  parser.SetPosition(at);
  parser.ReadCHAR(c);
  parser.SetPosition(at);
  if (kind == CEBNodeParser::TypeNumber) {
    CEBArray<double> values;
    parser.ReadF64(&values);
  } else {
    parser.ReadString(s);
  }
}

void walk(CEBNodeParser &parser, int depth, Declared &declared, uint32_t dim) {
  for (;;) {
    const uint32_t start = parser.GetPosition();
    const uint32_t kind = parser.GetType();
    const uint32_t at = parser.GetPosition();
    if (kind == CEBNodeParser::TypeNode) {
      CEBString header;
      if (parser.IsNodeHeader("Stream")) {
        CEBMemoryStream embedded;
        if (parser.ReadStream(&embedded) && depth < 8) {
          CEBNodeParser inner(&embedded, true, true);
          Declared none;
          walk(inner, depth + 1, none, dim);
        }
      } else if (parser.IsNodeHeader("Data")) {
        readData(parser, at, declared, dim);
      } else if (parser.PeekNodeHeader(header) &&
                 (header.IsEqualNoCase("Type") || header.IsEqualNoCase("Input") || header.IsEqualNoCase("Output"))) {
        uint32_t type = 0;
        uint32_t count = 0;
        if (CEBData::Read(parser, header, &type, &count)) {
          declared.type = type;
          declared.dim = std::min(count, MaxDim);
        } else {
          parser.SetPosition(at);
          parser.SkipNode(0);
        }
      } else {
        parser.ReadNodeHeader(header);
        if (!parser.EnterNode())
          return;
        if (depth < MaxDepth) {
          Declared inner = declared;
          walk(parser, depth + 1, inner, dim);
        }
        if (!parser.LeaveNode())
          return;
      }
    } else if (kind == CEBNodeParser::TypeNumber || kind == CEBNodeParser::TypeString) {
      readScalar(parser, at, kind);
    } else {
      // The end of the node or of the text, a blob, or a value no reader
      // takes (passed over by the string reader).
      unsigned char blob[16];
      uint32_t length = sizeof(blob);
      if (!parser.ReadData(blob, length)) {
        parser.SetPosition(at);
        CEBString skipped;
        parser.ReadString(skipped);
      }
    }
    if (parser.GetPosition() == start)
      return;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  setup();
  if (size > 1u << 20)
    return 0;
  CEBMemoryStream stream(data, static_cast<int32_t>(size));
  CEBNodeParser parser;
  if (!parser.Open(&stream, true, true))
    __builtin_trap();
  Declared declared;
  // The first byte chooses the dimension that undeclared values are read with.
  const uint32_t dim = size ? 1 + data[0] % 4 : 1;
  walk(parser, 0, declared, dim);
  return 0;
}
