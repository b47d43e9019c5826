#include "ZnxSketchToolSheet.h"

#include "internal/SheetText.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QSpinBox>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

#include "CEBPathConverter.h"
#include "CEBRegistry.h"
#include "CUIFormAccess.h"
#include "CUIFormLoader.h"

namespace {

constexpr const char *kToolSheetForm = "UI/SketchToolSheet.ui";
constexpr const char *kContinuity = "SketchToolContinuity";
constexpr const char *kPrecision = "SketchToolPrecision";
constexpr const char *kCloseContinuous = "SketchToolCloseContinuous";
// The user's preference file.
constexpr uint32_t kUserLayer = 3;

} // namespace

ZnxSketchToolSheet::ZnxSketchToolSheet() {
  CEBRegistry::SetDefaultu32(kContinuity, 4);
  CEBRegistry::SetDefaultf64(kPrecision, 0.01);
  CEBRegistry::SetDefaultb(kCloseContinuous, true);
}

ZnxSketchToolSheet::~ZnxSketchToolSheet() {
  if (m_pForm) {
    disconnect(m_pForm, nullptr, this, nullptr);
    delete m_pForm;
  }
}

// The fields run from 0 to 100; values from a file that fall outside show
// at the nearer end. Truncating instead of rounding would lose a step at
// each OK (25 stored as 0.075 reads back as 24.999...).
int32_t ZnxSketchToolSheet::PrecisionShown(double precision) {
  const double shown = (0.1 - precision) * 1000.0;
  return std::isfinite(shown) ? static_cast<int32_t>(std::lround(std::clamp(shown, 0.0, 100.0))) : 0;
}

double ZnxSketchToolSheet::PrecisionStored(int32_t shown) { return 0.1 - shown * 0.001; }

// Continuity 1 to 24 over the field's 0 to 100, rounded to the nearest both
// ways, so that each continuity comes back as itself.
int32_t ZnxSketchToolSheet::ContinuityShown(uint32_t continuity) {
  const int64_t scaled = 100 * static_cast<int64_t>(continuity) - 100;
  return scaled <= 0 ? 0 : static_cast<int32_t>(std::min<int64_t>((scaled + 11) / 23, 100));
}

uint32_t ZnxSketchToolSheet::ContinuityStored(int32_t shown) {
  return static_cast<uint32_t>((23 * std::clamp(shown, 0, 100) + 50) / 100 + 1);
}

bool ZnxSketchToolSheet::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!CUIComponent::OnRead(parser, flags))
    return false;
  SetCaption(CEBString("Sketch tool"));
  CUIFormLoader loader;
  std::unique_ptr<QWidget> form(loader.Load(QStr(ebGetComputerPath().RelToAbs(CEBString(kToolSheetForm))), nullptr));
  if (!form)
    return false;
  m_pForm = form.get();
  m_Precision.value = CEBRegistry::Getf64(kPrecision);
  m_Precision.shown = PrecisionShown(m_Precision.value);
  m_Continuity.value = CEBRegistry::Getu32(kContinuity);
  m_Continuity.shown = ContinuityShown(m_Continuity.value);
  m_ContinuityField = m_Continuity.shown;
  if (QObject *field = CUIFormAccess::FindChild(m_pForm, QStringLiteral("Precision")))
    CUIFormAccess::SetProperty(field, "value", m_Precision.shown);
  if (QObject *field = CUIFormAccess::FindChild(m_pForm, QStringLiteral("Continuity"))) {
    CUIFormAccess::SetProperty(field, "value", m_Continuity.shown);
    // Held to its values once typing ends, not at each digit typed.
    if (auto *box = qobject_cast<QSpinBox *>(field)) {
      box->setKeyboardTracking(false);
      connect(box, &QSpinBox::valueChanged, this, &ZnxSketchToolSheet::OnContinuity);
    }
  }
  if (auto *box = CUIFormAccess::FindChild<QCheckBox>(m_pForm, QStringLiteral("CloseContinuous")))
    box->setCheckState(CEBRegistry::Getb(kCloseContinuous) ? Qt::Checked : Qt::Unchecked);
  connect(form.get(), &QObject::destroyed, this, &ZnxSketchToolSheet::OnDestroy);
  SetWidget(form.release());
  return true;
}

void ZnxSketchToolSheet::Apply(uint32_t, uintptr_t) {
  if (!m_pForm)
    return;
  // What is still being typed into a field counts, as if it had been left.
  for (auto *box : m_pForm->findChildren<QAbstractSpinBox *>())
    box->interpretText();
  bool ok = false;
  if (QObject *field = CUIFormAccess::FindChild(m_pForm, QStringLiteral("Precision"))) {
    const int shown = CUIFormAccess::GetProperty(field, "value").toInt(&ok);
    if (ok) {
      if (shown != m_Precision.shown)
        m_Precision = {PrecisionStored(shown), shown};
      CEBRegistry::Setf64(kPrecision, kUserLayer, m_Precision.value);
    }
  }
  if (QObject *field = CUIFormAccess::FindChild(m_pForm, QStringLiteral("Continuity"))) {
    const int shown = CUIFormAccess::GetProperty(field, "value").toInt(&ok);
    if (ok) {
      if (shown != m_Continuity.shown)
        m_Continuity = {ContinuityStored(shown), shown};
      CEBRegistry::Setu32(kContinuity, kUserLayer, m_Continuity.value);
    }
  }
  if (auto *box = CUIFormAccess::FindChild<QCheckBox>(m_pForm, QStringLiteral("CloseContinuous")))
    CEBRegistry::Setb(kCloseContinuous, kUserLayer, box->checkState() == Qt::Checked);
}

// The field shows no value that a continuity would not come back as: a new
// value goes to the nearest one it can show, or, when that is where it was
// (a step up or down), on to the next in its direction.
void ZnxSketchToolSheet::OnContinuity(int shown) {
  int32_t held = ContinuityShown(ContinuityStored(shown));
  if (held == m_ContinuityField && shown != held) {
    const uint32_t continuity = ContinuityStored(held);
    held = ContinuityShown(shown > held ? continuity + 1 : continuity - 1);
  }
  m_ContinuityField = held;
  if (held != shown && m_pForm)
    if (QObject *field = CUIFormAccess::FindChild(m_pForm, QStringLiteral("Continuity")))
      CUIFormAccess::SetProperty(field, "value", held);
}

void ZnxSketchToolSheet::OnDestroy() {
  SetWidget(nullptr);
  m_pForm = nullptr;
  Release();
}
