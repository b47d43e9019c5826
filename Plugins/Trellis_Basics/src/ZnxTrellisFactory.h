#pragma once

#include "CEBFactory.h"

#include <cstdint>

// The plug-in's factory: its dialog, sheet and visualizer classes by id, and
// their registration together with the widget classes that forms name.
class ZnxTrellisFactory : public CEBFactory {
public:
  ZnxTrellisFactory();
  ~ZnxTrellisFactory() override;

  CEBFactoryObject *CreateObject(uint32_t classId) override;
  // Registers every class and hands the built widget classes to the form
  // loader; false when any class was refused (the others are still
  // registered).
  bool RegisterEntries() override;
};
