#pragma once

#include <cstdint>

#include "ZnSceneLoaderEntry.h"

// Entries of classes whose bodies are not in the plug-in yet: registered
// with their kinds so that the kernel's managers see them, supporting
// nothing.

// The OBJ format: selected by class id only, it accepts no file name.
class ZnxOBJLoaderEntry : public ZnSceneLoaderEntry {
public:
  ZnxOBJLoaderEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                    const CEBString &resourceName)
      : ZnSceneLoaderEntry(classId, className, popularName, resourceName, "") {}
  bool Supports(CEBString) override { return false; }
};
