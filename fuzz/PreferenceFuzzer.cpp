// Reads its input as a preference file into a layer of the preference store.
// Whatever the store took must write out as a file that reads back, and the
// text must be stable from the first write on.

#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "CEBRegistry.h"
#include "StandardTypeTable.h"
#include "internal/EBRegistryStore.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

std::string writeLayer(uint32_t layer) {
  CEBMemoryStream stream;
  CEBNodeParser parser(&stream, false, true);
  if (!CEBRegistry::OnWrite(parser, layer))
    __builtin_trap();
  return std::string(reinterpret_cast<const char *>(stream.GetBuffer()), static_cast<std::size_t>(stream.GetSize()));
}

void readLayer(const std::string &text, uint32_t layer) {
  CEBMemoryStream stream(text.data(), static_cast<int32_t>(text.size()));
  CEBNodeParser parser(&stream, true, true);
  if (!CEBRegistry::OnRead(parser, layer))
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  static const bool installed = (installStandardTypeTable(), true);
  (void)installed;
  if (size > 1u << 20)
    return 0;
  {
    CEBMemoryStream stream(data, static_cast<int32_t>(size));
    CEBNodeParser parser;
    if (!parser.Open(&stream, true, true))
      __builtin_trap();
    CEBRegistry::OnRead(parser, 3);
  }
  const std::string first = writeLayer(3);
  readLayer(first, 2);
  const std::string second = writeLayer(2);
  readLayer(second, 1);
  if (writeLayer(1) != second)
    __builtin_trap();
  ebRegistryDeleteAll();
  return 0;
}
