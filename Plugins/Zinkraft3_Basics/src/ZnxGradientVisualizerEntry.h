#pragma once

#include <cstdint>

#include "CEBFactoryObject.h"
#include "CUIVisualizerEntry.h"

// The entry of the gradient visualizer: it draws objects (kind 1) of the
// gradient cell shader's class.
class ZnxGradientVisualizerEntry final : public CUIVisualizerEntry {
public:
  ZnxGradientVisualizerEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                             const CEBString &resourceName)
      : CUIVisualizerEntry(classId, className, popularName, resourceName, nullptr) {}

  bool Supports(uint32_t kind, void *object) override {
    auto *factoryObject = static_cast<CEBFactoryObject *>(object);
    return kind == 1 && factoryObject && factoryObject->IsDerivedFrom(2054);
  }
};
