#pragma once

#include "ZnxConfigureSheet.h"

// The configure sheet of a mask node: its mask mode, one value for all times
// (kept at time 0).
class ZnxMaskNodeSheet final : public ZnxConfigureSheet {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 0x200073B;

  ZnxMaskNodeSheet();

protected:
  bool ShowValues() override;
  void KeyValues() override;
};
