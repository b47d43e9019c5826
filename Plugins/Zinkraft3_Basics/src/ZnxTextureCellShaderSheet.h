#pragma once

#include <QString>

#include "ZnxConfigureSheet.h"

// The configure sheet of a texture cell shader: the file its image is read
// from (one name for all times, kept at time 0), chosen among the files that
// a registered loader reads.
class ZnxTextureCellShaderSheet final : public ZnxConfigureSheet {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 0x2000802;

  ZnxTextureCellShaderSheet();

  // "All formats (<patterns>;...);;" then "<description>;;" per loader that
  // reads files, in registration order.
  static QString ReadableFilter();

protected:
  bool ShowValues() override;
  void KeyValues() override;
};
