#pragma once

// Node text in memory (header-only: only tests that link Keystone include it).
#include "CEBFactoryObject.h"
#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "CEBRepository.h"
#include "CEBStringStream.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// A new object of the class read from the text; null when the repository
// refuses it. The caller owns one reference.
inline void *ReadInstanceRaw(uint32_t classId, const std::string &text) {
  CEBStringStream stream(text.c_str(), false);
  CEBNodeParser parser(&stream, true, true);
  return CEBRepository::CreateInstance(classId, &parser, 0);
}
template <class T> T *ReadInstance(uint32_t classId, const std::string &text) {
  return dynamic_cast<T *>(static_cast<CEBFactoryObject *>(ReadInstanceRaw(classId, text)));
}

// The node text an object writes.
inline std::string Written(CEBFactoryObject &object) {
  CEBMemoryStream stream;
  {
    // The parser hands its text to the stream when it closes.
    CEBNodeParser parser(&stream, false, true);
    EXPECT_TRUE(object.OnWrite(parser, 0));
  }
  return std::string(reinterpret_cast<const char *>(stream.GetBuffer()), static_cast<std::size_t>(stream.GetSize()));
}

} // namespace zntest
