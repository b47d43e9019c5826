#pragma once

#include <cstdint>

#include "CUIVisualizerEntry.h"

// The entry of the gradient visualizer, whose body is not in the plug-in yet:
// it draws nothing (the base's answer).
class ZnxGradientVisualizerEntry final : public CUIVisualizerEntry {
public:
  ZnxGradientVisualizerEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                             const CEBString &resourceName)
      : CUIVisualizerEntry(classId, className, popularName, resourceName, nullptr) {}
};
