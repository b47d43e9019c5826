#pragma once

#include "ZnxConfigureSheet.h"

// The preference page of the default interpolation, frame operations, the
// surface memory limit and autosave.
class ZnxCompatibilityPrefSheet final : public ZnxConfigureSheet {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 2211;

  ZnxCompatibilityPrefSheet();

protected:
  bool ShowValues() override;
  void KeyValues() override;
};
