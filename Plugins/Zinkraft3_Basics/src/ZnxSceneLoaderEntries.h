#pragma once

#include <cstdint>

#include "ZnSceneLoaderEntry.h"
#include "ZnxScene10Loader.h"

// The SVG exporter: chosen by class id only, it accepts no file name.
class ZnxSvgSceneExporterEntry final : public ZnSceneLoaderEntry {
public:
  ZnxSvgSceneExporterEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                           const CEBString &resourceName)
      : ZnSceneLoaderEntry(classId, className, popularName, resourceName, "") {}
  bool Supports(CEBString) override { return false; }
};

// Old version "1.0" scenes: no extension tells them, the head of the file
// does.
class ZnxScene10LoaderEntry final : public ZnSceneLoaderEntry {
public:
  ZnxScene10LoaderEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                        const CEBString &resourceName)
      : ZnSceneLoaderEntry(classId, className, popularName, resourceName, "") {}
  bool Supports(CEBString path) override { return ZnxScene10Loader::IsScene10(path); }
};
