#pragma once

#include <cstdint>

#include "CEBFactory.h"

// The factory of Lumen_Basics: registers its canvases and converters and
// makes them by class id.
class ZnxRasterFactory final : public CEBFactory {
public:
  ZnxRasterFactory();
  ~ZnxRasterFactory() override;

  CEBFactoryObject *CreateObject(uint32_t classId) override;
  bool RegisterEntries() override;
};
