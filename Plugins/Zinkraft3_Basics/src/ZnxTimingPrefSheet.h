#pragma once

#include "ZnxConfigureSheet.h"

// The preference page of the animation length and a new scene's frame rate.
class ZnxTimingPrefSheet final : public ZnxConfigureSheet {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 2210;

  ZnxTimingPrefSheet();

public slots:
  // The custom rate's field is shown for the custom item only.
  void OnFPS(int item);

protected:
  bool ShowValues() override;
  void KeyValues() override;
};
