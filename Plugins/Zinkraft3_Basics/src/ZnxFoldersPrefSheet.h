#pragma once

#include "ZnxConfigureSheet.h"

// The preference page of the folders the file dialogs start in: scenes in
// the user's folder, shaders, sounds and renders beside the open scene.
class ZnxFoldersPrefSheet final : public ZnxConfigureSheet {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 2212;

  ZnxFoldersPrefSheet();

protected:
  bool ShowValues() override;
  void KeyValues() override;
};
