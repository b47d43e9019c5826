#pragma once

#include <cstdint>

#include "CEBFormat.h"
#include "ZnRenderContextEntry.h"

// Entries of classes whose bodies are not in the plug-in yet: registered with
// their kinds, ids, names, icons and chains so that the managers and lists
// see them, supporting nothing and making nothing.

// The vector film module: renders no size yet.
class ZnxSWFRenderContextEntry final : public ZnRenderContextEntry {
public:
  using ZnRenderContextEntry::ZnRenderContextEntry;
  bool Supports(ZnRenderFormat) override { return false; }
  CEBFormat GetFormat() override { return CEBFormat::RGB(); }
};
