#pragma once

#include "ZnxConfigureSheet.h"

// The configure sheet of the perspective and orthographic cameras and their
// editing variants, one class under four ids: frame size and clipping (one
// value for all times, kept at time 0), field of view, placement and focus.
class ZnxCameraSheet final : public ZnxConfigureSheet {
  Q_OBJECT

public:
  // The sheet ids it is registered under.
  static constexpr uint32_t m_PerspectiveId = 0x2000700;
  static constexpr uint32_t m_OrthographicId = 0x2000701;
  static constexpr uint32_t m_EditPerspectiveId = 0x2000716;
  static constexpr uint32_t m_EditOrthographicId = 0x2000717;

  explicit ZnxCameraSheet(uint32_t sheetId);

public slots:
  void OnAspectRatioChanged(int item);

protected:
  bool ShowValues() override;
  void KeyValues() override;
};
