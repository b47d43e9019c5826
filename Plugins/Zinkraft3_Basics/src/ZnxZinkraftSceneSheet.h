#pragma once

#include "ZnxConfigureSheet.h"

// The configure sheet of the scene: frame size and the antialiasing and
// depth-of-field pass counts (one value for all times, kept at time 0) and
// the background colour, chosen in the colour dialog.
class ZnxZinkraftSceneSheet final : public ZnxConfigureSheet {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 0x2000800;

  ZnxZinkraftSceneSheet();

public slots:
  void OnChangeColor();
  void OnAspectRatioChanged(int item);

protected:
  bool ShowValues() override;
  void KeyValues() override;
};
