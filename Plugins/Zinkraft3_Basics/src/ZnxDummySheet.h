#pragma once

#include "ZnxConfigureSheet.h"

// The configure sheet of a dummy: its translation, rotation and scale.
class ZnxDummySheet final : public ZnxConfigureSheet {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 0x2000808;

  ZnxDummySheet();

protected:
  bool ShowValues() override;
  void KeyValues() override;
};
