#pragma once

#include <cstdint>

#include "CEBFactory.h"

// The factory of ZnKernel_Basics: registers the plug-in's class table and
// makes its classes by class id.
class ZnxBasicsFactory final : public CEBFactory {
public:
  ZnxBasicsFactory();
  ~ZnxBasicsFactory() override;

  // Null, silently, for an id without a class body (1808, the family
  // marker, among them).
  CEBFactoryObject *CreateObject(uint32_t classId) override;
  bool RegisterEntries() override;
};
