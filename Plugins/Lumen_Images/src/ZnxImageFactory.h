#pragma once

#include <cstdint>

#include "CEBFactory.h"

// The factory of Lumen_Images: registers one static surface loader per image
// file format and makes them by class id.
class ZnxImageFactory final : public CEBFactory {
public:
  ZnxImageFactory();
  ~ZnxImageFactory() override;

  CEBFactoryObject *CreateObject(uint32_t classId) override;
  bool RegisterEntries() override;
};
