#pragma once

#include "ZnxConfigureSheet.h"

// The configure sheet of a colour node: its colour and opacity in one picker,
// keyed apart.
class ZnxColorNodeSheet final : public ZnxConfigureSheet {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 0x2000702;

  ZnxColorNodeSheet();

protected:
  bool ShowValues() override;
  void KeyValues() override;
};
