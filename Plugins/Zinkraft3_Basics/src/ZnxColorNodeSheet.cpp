/*
 * Builds the colour node's sheet. The colour is a channel of three bytes and the opacity a channel
 * of one byte, both handled at the current time. A single picker shows them, with its alpha in the
 * range 0 to 1.
 */
#include "ZnxColorNodeSheet.h"

#include <QColor>

#include <algorithm>
#include <cmath>

#include "CEBData.h"

namespace {

constexpr uint32_t kColor = 0x704;
constexpr uint32_t kOpacity = 0x705;

} // namespace

ZnxColorNodeSheet::ZnxColorNodeSheet() : ZnxConfigureSheet(m_ClassId, Edits::Node, "UI/ColorNodeSheet.ui", "Color") {}

bool ZnxColorNodeSheet::ShowValues() {
  const float now = Now();
  uint8_t rgb[3] = {0, 0, 0};
  if (ReadInput(kColor, CEBData::TypeU8, 3, now, rgb))
    Set("ColorPicker", "color", QColor(rgb[0], rgb[1], rgb[2]));
  uint8_t opacity = 0;
  if (ReadInput(kOpacity, CEBData::TypeU8, 1, now, &opacity))
    Set("ColorPicker", "alpha", double(opacity) * (1.0 / 255.0));
  return true;
}

void ZnxColorNodeSheet::KeyValues() {
  const float now = Now();
  const QVariant color = Get("ColorPicker", "color");
  if (color.canConvert<QColor>()) {
    const QColor rgb = color.value<QColor>();
    // QColor's components lie in 0 to 255, so each byte cast is exact.
    uint8_t bytes[3] = {uint8_t(rgb.red()), uint8_t(rgb.green()), uint8_t(rgb.blue())};
    KeyInput(kColor, CEBData::TypeU8, 3, now, bytes);
  }
  bool ok = false;
  const double alpha = Get("ColorPicker", "alpha").toDouble(&ok);
  if (ok) {
    // Truncated, as the byte was always made; out of range is held to it.
    uint8_t opacity = std::isfinite(alpha) ? uint8_t(std::clamp(alpha * 255.0, 0.0, 255.0)) : 0;
    KeyInput(kOpacity, CEBData::TypeU8, 1, now, &opacity);
  }
}
