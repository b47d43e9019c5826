#pragma once

#include "ZnxConfigureSheet.h"

// The preference page of how times, channels, dummies, shaders and the
// camera's information are shown.
class ZnxVisualizationPrefSheet final : public ZnxConfigureSheet {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 2209;

  ZnxVisualizationPrefSheet();

public slots:
  // Shader channels drawn as blocks have no icon size.
  void OnShaderChannelIcons(bool on);

protected:
  bool ShowValues() override;
  void KeyValues() override;
};
