#pragma once

// Node text in memory (header-only: only tests that link Keystone include it).
#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"

#include <string>
#include <string_view>

namespace zntest {

// A parser reading exactly the given bytes.
struct NodeTextReader {
  explicit NodeTextReader(std::string_view text) : stream(text.data(), static_cast<int32_t>(text.size())) {
    opened = parser.Open(&stream, true, true);
  }
  CEBMemoryStream stream;
  CEBNodeParser parser;
  bool opened = false;
};

// A parser writing into memory; text() is what it wrote.
struct NodeTextWriter {
  NodeTextWriter() { parser.Open(&stream, false, true); }
  std::string text() {
    return std::string(reinterpret_cast<const char *>(stream.GetBuffer()), static_cast<std::size_t>(stream.GetSize()));
  }
  CEBMemoryStream stream;
  CEBNodeParser parser;
};

} // namespace zntest
