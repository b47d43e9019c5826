/*
 * Builds the configure sheet for the cameras. Frame size and clipping are handled at time 0, as
 * one value for all times. Field of view, translation, rotation and focus are handled at the
 * current time. The sheet id is passed in because one class serves four registrations.
 */
#include "ZnxCameraSheet.h"

#include "internal/SharedIds.h"

#include <QComboBox>

#include "CEBData.h"

namespace {

constexpr uint32_t kFieldOfView = 0x708;
constexpr uint32_t kFocus = 0x70A;
constexpr uint32_t kClipping = 0x709;

} // namespace

ZnxCameraSheet::ZnxCameraSheet(uint32_t sheetId)
    : ZnxConfigureSheet(sheetId, Edits::Node, "UI/CameraSheet.ui", "Camera") {}

bool ZnxCameraSheet::ShowValues() {
  const float now = Now();
  ShowFrameSize();
  double value = 0;
  if (ReadInput(kFieldOfView, CEBData::TypeF64, 1, now, &value))
    Set("FOV", "value", value);
  ShowTriple(znx::ids::kTranslationId, {"TransX", "TransY", "TransZ"}, now);
  ShowTriple(znx::ids::kRotationId, {"RotY", "RotX", "RotZ"}, now);
  if (ReadInput(kFocus, CEBData::TypeF64, 1, now, &value))
    Set("Focus", "value", value);
  // Near and far clipping are one channel of two doubles, read at time 0.
  double clipping[2] = {0, 0};
  if (ReadInput(kClipping, CEBData::TypeF64, 2, 0.0f, clipping))
    SetNumbers({"Near", "Far"}, clipping);
  // The connection is made here, once the form exists. QComboBox::activated fires only on a user's
  // choice, so the initial visibility of the size fields is set by ShowFrameSize.
  if (auto *box = qobject_cast<QComboBox *>(Widget("AspectRatio")))
    connect(box, &QComboBox::activated, this, &ZnxCameraSheet::OnAspectRatioChanged);
  return true;
}

// Only item 6, the custom one, shows the Width, L and Height fields.
void ZnxCameraSheet::OnAspectRatioChanged(int) { ShowCustomSize(Get("AspectRatio", "currentItem").toInt()); }

void ZnxCameraSheet::KeyValues() {
  const float now = Now();
  KeyFrameSize();
  double value = 0;
  // value is reused for the focus. A field that does not convert returns false, so no stale number
  // is keyed.
  if (GetNumbers({"FOV"}, &value))
    KeyInput(kFieldOfView, CEBData::TypeF64, 1, now, &value);
  KeyTriple(znx::ids::kTranslationId, {"TransX", "TransY", "TransZ"}, now);
  KeyTriple(znx::ids::kRotationId, {"RotY", "RotX", "RotZ"}, now);
  if (GetNumbers({"Focus"}, &value))
    KeyInput(kFocus, CEBData::TypeF64, 1, now, &value);
  double clipping[2] = {0, 0};
  if (GetNumbers({"Near", "Far"}, clipping))
    KeyInput(kClipping, CEBData::TypeF64, 2, 0.0f, clipping);
}
