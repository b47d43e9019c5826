/*
 * Shows the scene's channels in a form and keys the form's values back into them. ShowValues fills
 * the frame size, the two pass-count combos and the background colour button, and connects the
 * button and the aspect-ratio combo; KeyValues reads the same widgets back and keys the channels.
 * Pass counts travel as combo item indices through kPasses, and the colour as 0..1 components on
 * the button and as bytes in the channel's input.
 */
#include "ZnxZinkraftSceneSheet.h"

#include "internal/SheetText.h"

#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "CEBData.h"
#include "CUIFormAccess.h"
#include "CUIFormLoader.h"
#include "ZnInterpolator.h"

namespace {

// The same logical ids as the scene's antialiasing (2048), depth-of-field (2049) and background
// (1796) channels.
constexpr uint32_t kAntialiasing = 0x800;
constexpr uint32_t kDepthOfField = 0x801;
constexpr uint32_t kBackground = 0x704;
// The pass count of each item of "Antialiasing" and "DepthOfField".
constexpr uint8_t kPasses[] = {1, 2, 3, 4, 5, 6, 8, 9, 12, 16};
constexpr int kPassItems = int(std::size(kPasses));
// The button's current colour components, in the red, green, blue order of the rgb arrays.
const char *const kCurrent[3] = {"currentRedValue", "currentGreenValue", "currentBlueValue"};
// The button's own property names.
const char *const kPrevious[3] = {"previousRedValue", "previoustGreenValue", "previousBlueValue"};

// A colour component of the button held to 0..1 (NaN as 0).
using znx::sheet::Unit;

} // namespace

ZnxZinkraftSceneSheet::ZnxZinkraftSceneSheet()
    : ZnxConfigureSheet(m_ClassId, Edits::Node, "UI/SceneSheet.ui", "Scene") {}

bool ZnxZinkraftSceneSheet::ShowValues() {
  ShowFrameSize();
  for (const auto &[channel, combo] : {std::pair{kAntialiasing, "Antialiasing"}, std::pair{kDepthOfField, "DepthOfField"}}) {
    uint8_t passes = 0;
    // Pass counts are read from the channel's input at frame 0, the time KeyValues keys them at;
    // for example, a count of 9 selects item 7.
    if (!ReadInput(channel, CEBData::TypeU8, 1, 0.0f, &passes))
      continue;
    // A count of no item leaves the form's own.
    const auto *item = std::find(std::begin(kPasses), std::end(kPasses), passes);
    if (item != std::end(kPasses))
      Set(combo, "currentItem", int(item - std::begin(kPasses)));
  }
  // The colour is the channel's output at the current time, so it must have three F32 components;
  // the current and previous values start equal.
  if (ZnInterpolator *background = Channel(kBackground, CEBData::TypeU8, 3);
      background && background->GetOutputType() == CEBData::TypeF32 && background->GetOutputDim() == 3) {
    float rgb[3] = {0, 0, 0};
    background->EvaluateOutput(Now(), rgb);
    for (int i = 0; i < 3; ++i) {
      Set("BgColor", kCurrent[i], double(rgb[i]));
      Set("BgColor", kPrevious[i], double(rgb[i]));
    }
    Set("BgColor", "currentAlphaValue", 1.0);
    Set("BgColor", "previoustAlphaValue", 1.0);
  }
  if (QObject *button = Widget("BgColor"))
    connect(button, SIGNAL(clicked()), this, SLOT(OnChangeColor()));
  if (auto *box = qobject_cast<QComboBox *>(Widget("AspectRatio")))
    connect(box, &QComboBox::activated, this, &ZnxZinkraftSceneSheet::OnAspectRatioChanged);
  return true;
}

// The combo's current item is read back instead of the activated index.
void ZnxZinkraftSceneSheet::OnAspectRatioChanged(int) { ShowCustomSize(Get("AspectRatio", "currentItem").toInt()); }

void ZnxZinkraftSceneSheet::OnChangeColor() {
  CUIFormLoader loader;
  // The dialog is parented to the form but owned here, and deleted on every return.
  std::unique_ptr<QWidget> widget(loader.CreateWidget(QStringLiteral("ZnxColorDialog"), GetForm()));
  auto *dialog = qobject_cast<QDialog *>(widget.get());
  QObject *picker = dialog ? CUIFormAccess::FindChild(dialog, QStringLiteral("ColorPicker")) : nullptr;
  if (!picker)
    return;
  int rgb[3] = {0, 0, 0};
  // Components are scaled to 0..255 and truncated, so 0.5 gives 127.
  for (int i = 0; i < 3; ++i)
    rgb[i] = int(Unit(Get("BgColor", kCurrent[i]).toDouble()) * 255);
  CUIFormAccess::SetProperty(picker, "color", QColor(rgb[0], rgb[1], rgb[2]));
  CUIFormAccess::SetProperty(picker, "alpha", 1.0);
  // The scene's colour has no opacity.
  for (const char *name : {"Alpha", "AlphaSlider", "L7"})
    if (auto *child = qobject_cast<QWidget *>(CUIFormAccess::FindChild(dialog, QString::fromLatin1(name))))
      child->hide();
  // Cancelling leaves the button's colour as it was.
  if (dialog->exec() != QDialog::Accepted)
    return;
  const QColor chosen = CUIFormAccess::GetProperty(picker, "color").value<QColor>();
  const int bytes[3] = {chosen.red(), chosen.green(), chosen.blue()};
  for (int i = 0; i < 3; ++i) {
    Set("BgColor", kCurrent[i], double(bytes[i]) * (1.0 / 255.0));
    Set("BgColor", kPrevious[i], double(bytes[i]) * (1.0 / 255.0));
  }
}

void ZnxZinkraftSceneSheet::KeyValues() {
  KeyFrameSize();
  for (const auto &[channel, combo] : {std::pair{kAntialiasing, "Antialiasing"}, std::pair{kDepthOfField, "DepthOfField"}}) {
    bool ok = false;
    const int item = Get(combo, "currentItem").toInt(&ok);
    // An unreadable index or one outside kPasses keys nothing for that channel; the other channel
    // is still keyed.
    if (!ok || item < 0 || item >= kPassItems)
      continue;
    uint8_t passes = kPasses[item];
    KeyInput(channel, CEBData::TypeU8, 1, 0.0f, &passes);
  }
  ZnInterpolator *background = Channel(kBackground, CEBData::TypeU8, 3);
  if (!background || background->GetOutputType() != CEBData::TypeF32 || background->GetOutputDim() != 3)
    return;
  const float now = Now();
  float shown[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    // Any unreadable component leaves the background unkeyed.
    shown[i] = float(Unit(Get("BgColor", kCurrent[i]).toDouble(&ok)));
    if (!ok)
      return;
  }
  // Compared as shown: a colour read and left alone writes nothing.
  float current[3] = {0, 0, 0};
  background->EvaluateOutput(now, current);
  // The floats are compared bit for bit, so only an exact match skips the key.
  if (std::memcmp(shown, current, sizeof shown) == 0)
    return;
  uint8_t bytes[3];
  for (int i = 0; i < 3; ++i)
    bytes[i] = uint8_t(shown[i] * 255.0f);
  KeyInput(kBackground, CEBData::TypeU8, 3, now, bytes);
}
