#pragma once

#include "ZnxConfigureSheet.h"

// The configure sheet of a render camera: which camera it looks through, or
// none (the first item).
class ZnxRenderCameraSheet final : public ZnxConfigureSheet {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 0x2000715;

  ZnxRenderCameraSheet();

protected:
  bool ShowValues() override;
  void KeyValues() override;
};
