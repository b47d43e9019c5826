#pragma once

#include <cstdint>

#include "CEBDynamicSurfaceLoaderEntry.h"
#include "CEBFormat.h"
#include "ZnRenderContextEntry.h"

// Entries of classes whose bodies are not in the plug-in yet: registered with
// their kinds, ids, names, icons and chains so that the managers and lists
// see them, supporting nothing and making nothing.

// The film format: reads and writes no file yet.
class ZnxAVILoaderEntry final : public CEBDynamicSurfaceLoaderEntry {
public:
  ZnxAVILoaderEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                    const CEBString &resourceName)
      : CEBDynamicSurfaceLoaderEntry(classId, className, popularName, resourceName, 0) {}
  bool SupportsFormat(CEBFormat *) override { return false; }
  bool SupportsFile(CEBString) override { return false; }
};

// The vector film module: renders no size yet.
class ZnxSWFRenderContextEntry final : public ZnRenderContextEntry {
public:
  using ZnRenderContextEntry::ZnRenderContextEntry;
  bool Supports(ZnRenderFormat) override { return false; }
  CEBFormat GetFormat() override { return CEBFormat::RGB(); }
};
