#pragma once

#include <array>
#include <cstdint>

namespace znx {

// One image file format of the plug-in: a row of its class table.
struct ImageFormat {
  uint32_t id;
  const char *className;
  const char *popularName;
  // Shown in file dialogs: description, '|', patterns, '|'.
  const char *filter;
  // The name Qt's image I/O knows the format by.
  const char *qtFormat;
  // File name extensions, lower case; null ends a shorter list.
  std::array<const char *, 3> extensions;
  // The largest width or height the format can store; 0 for no limit.
  int maxSide;
};

} // namespace znx
