/*
 * Shows and stores the animation length and the frame rate given to new scenes, both kept in the
 * registry. The rate is picked from six presets or, at the combo box's seventh item, typed into a
 * custom field that is shown only for that item.
 */
#include "ZnxTimingPrefSheet.h"

#include "internal/SharedIds.h"

#include <QComboBox>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "CEBRegistry.h"
#include "CUISceneSettings.h"

namespace {

using znx::ids::kMaxRate;

const CEBString kLength("AnimationLength");
const CEBString kRate("NewSceneFrameRate");
// The combo box's items follow this order, so an item's index picks its rate.
constexpr float kPresetRates[] = {12.0f, 15.0f, 25.0f, 30.0f, 50.0f, 60.0f};
// One past the last preset, so the custom item is the one after the six rates.
constexpr int kCustom = 6;

} // namespace

ZnxTimingPrefSheet::ZnxTimingPrefSheet()
    : ZnxConfigureSheet(m_ClassId, Edits::Preferences, "UI/TimingSheet.ui", "Timing") {
  CEBRegistry::SetDefaultf32(kLength, 10.0f);
  CEBRegistry::SetDefaultf32(kRate, 25.0f);
}

bool ZnxTimingPrefSheet::ShowValues() {
  Set("AnimationLength", "value", double(CEBRegistry::Getf32(kLength)));
  const float rate = CEBRegistry::Getf32(kRate);
  // Only an exact match picks a preset: a stored 24 finds none and shows the custom item.
  const auto *preset = std::find(std::begin(kPresetRates), std::end(kPresetRates), rate);
  const int item = preset == std::end(kPresetRates) ? kCustom : int(preset - std::begin(kPresetRates));
  Set("FPS", "currentItem", item);
  // A rate of 0 (or none at all) would divide by zero where frames are
  // counted: the field starts at 1.
  if (item == kCustom)
    Set("CustomFPS", "value", std::isfinite(rate) ? std::clamp(int(rate), 1, kMaxRate) : 1);
  // Run once here so the custom field's visibility matches the first item shown.
  OnFPS(item);
  if (auto *box = qobject_cast<QComboBox *>(Widget("FPS")))
    connect(box, &QComboBox::activated, this, &ZnxTimingPrefSheet::OnFPS);
  return true;
}

void ZnxTimingPrefSheet::OnFPS(int item) { SetVisible({"CustomFPS"}, item == kCustom); }

void ZnxTimingPrefSheet::KeyValues() {
  bool ok = false;
  if (const double length = Get("AnimationLength", "value").toDouble(&ok); ok && std::isfinite(length)) {
    // Built before the write and asked after it, so it sees the length on both sides.
    const CUISceneSettings before({kLength});
    CEBRegistry::Setf32(kLength, 0, float(length));
    before.MarkIfChanged();
  }
  const int item = Get("FPS", "currentItem").toInt(&ok);
  if (!ok)
    return;
  if (item >= 0 && item < kCustom) {
    CEBRegistry::Setf32(kRate, 3, kPresetRates[item]);
  } else if (item == kCustom) {
    // The typed rate is kept within 1 to kMaxRate; a rate of 0 would be stored as 1.
    if (const int rate = Get("CustomFPS", "value").toInt(&ok); ok)
      CEBRegistry::Setf32(kRate, 3, float(std::clamp(rate, 1, kMaxRate)));
  }
}
