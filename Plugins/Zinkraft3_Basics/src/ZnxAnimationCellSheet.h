#pragma once

#include "ZnxConfigureSheet.h"

// The configure sheet of an animation cell: its placement, its pivot (one
// value for all times, kept at time 0) and its shader.
class ZnxAnimationCellSheet final : public ZnxConfigureSheet {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 0x2000805;

  ZnxAnimationCellSheet();

protected:
  bool ShowValues() override;
  void KeyValues() override;
};
