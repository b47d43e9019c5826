#pragma once

#include "ZnxConfigureSheet.h"

// The configure sheet of a blend node: its blend mode at the current time.
class ZnxBlendNodeSheet final : public ZnxConfigureSheet {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 0x2000708;

  ZnxBlendNodeSheet();

protected:
  bool ShowValues() override;
  void KeyValues() override;
};
