#pragma once

#include <cstdint>

#include "CEBFactory.h"

// The factory of Curves: registers the plug-in's class table and makes its
// classes by class id.
class ZnxCurvesFactory final : public CEBFactory {
public:
  ZnxCurvesFactory();
  ~ZnxCurvesFactory() override;

  // Null, silently, for an id without a class body.
  CEBFactoryObject *CreateObject(uint32_t classId) override;
  // Offers every row; false when any was refused.
  bool RegisterEntries() override;
};
