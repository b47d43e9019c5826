#pragma once

// The repository entries of the plug-in's tools: which node selections each
// tool works on and which buttons it offers.

#include "ZnToolEntry.h"

#include <cstdint>

class ZnxToolEntry : public ZnToolEntry {
public:
  ZnxToolEntry(uint32_t classId, const char *className, const char *popularName, const char *resourceName);

  void QueryButtons(CEBPtrArray<ZnButton> *buttons) override;
  bool Supports(CEBPtrArray<ZnNode> *nodes) override;
};
