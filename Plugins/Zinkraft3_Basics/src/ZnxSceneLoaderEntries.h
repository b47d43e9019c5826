#pragma once

#include <cstdint>

#include "ZnSceneLoaderEntry.h"

// The SVG exporter: chosen by class id only, it accepts no file name.
class ZnxSvgSceneExporterEntry final : public ZnSceneLoaderEntry {
public:
  ZnxSvgSceneExporterEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                           const CEBString &resourceName)
      : ZnSceneLoaderEntry(classId, className, popularName, resourceName, "") {}
  bool Supports(CEBString) override { return false; }
};
