#pragma once

// What the plug-in's tests share: the loaded plug-in, objects made through
// the class repository, surfaces filled from byte lists.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "kit/PluginKit.h"
#include "CEBFormat.h"
#include "CEBRepository.h"
#include "CEBSurface.h"

namespace basics {

using zntest::Made;
using Releaser = zntest::ReleaseObject;

// A surface of the format holding the bytes, rows packed, row 0 first.
void Fill(CEBSurface &surface, const CEBFormat &format, int32_t width, int32_t height,
          std::initializer_list<int> bytes);
void Fill(CEBSurface &surface, const CEBFormat &format, int32_t width, int32_t height, uint8_t value);
std::vector<int> Bytes(const CEBSurface &surface);

// Counts the surface's change announcements while it lives.
class ChangeCounter {
public:
  explicit ChangeCounter(CEBSurface &surface);
  ~ChangeCounter();
  int count = 0;

private:
  CEBSurface &m_Surface;
  uint32_t m_Id;
};

} // namespace basics
