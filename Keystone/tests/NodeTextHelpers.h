#pragma once

#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"

#include <string>
#include <string_view>

// A parser reading the given bytes exactly.
struct NodeTextReader {
  explicit NodeTextReader(std::string_view text) : stream(text.data(), static_cast<int32_t>(text.size())) {
    opened = parser.Open(&stream, true, true);
  }
  CEBMemoryStream stream;
  CEBNodeParser parser;
  bool opened = false;
};

// A parser writing into memory; Text() is what it wrote.
struct NodeTextWriter {
  NodeTextWriter() { parser.Open(&stream, false, true); }
  std::string Text() {
    return std::string(reinterpret_cast<const char *>(stream.GetBuffer()), static_cast<std::size_t>(stream.GetSize()));
  }
  CEBMemoryStream stream;
  CEBNodeParser parser;
};
