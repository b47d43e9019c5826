#include "ZnxSketchToolSheet.h"

#include "internal/SheetText.h"

#include <QCheckBox>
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
// at the nearer end.
int32_t ZnxSketchToolSheet::PrecisionShown(double precision) {
  const double shown = (0.1 - precision) * 1000.0;
  return std::isfinite(shown) ? static_cast<int32_t>(std::clamp(shown, 0.0, 100.0)) : 0;
}

double ZnxSketchToolSheet::PrecisionStored(int32_t shown) { return 0.1 - shown * 0.001; }

int32_t ZnxSketchToolSheet::ContinuityShown(uint32_t continuity) {
  const int64_t shown = (100 * static_cast<int64_t>(continuity) - 100) / 23;
  return static_cast<int32_t>(std::clamp<int64_t>(shown, 0, 100));
}

uint32_t ZnxSketchToolSheet::ContinuityStored(int32_t shown) {
  return static_cast<uint32_t>((23 * std::clamp(shown, 0, 100)) / 100 + 1);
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
  if (QObject *field = CUIFormAccess::FindChild(m_pForm, QStringLiteral("Precision")))
    CUIFormAccess::SetProperty(field, "value", PrecisionShown(CEBRegistry::Getf64(kPrecision)));
  if (QObject *field = CUIFormAccess::FindChild(m_pForm, QStringLiteral("Continuity")))
    CUIFormAccess::SetProperty(field, "value", ContinuityShown(CEBRegistry::Getu32(kContinuity)));
  if (auto *box = CUIFormAccess::FindChild<QCheckBox>(m_pForm, QStringLiteral("CloseContinuous")))
    box->setCheckState(CEBRegistry::Getb(kCloseContinuous) ? Qt::Checked : Qt::Unchecked);
  connect(form.get(), &QObject::destroyed, this, &ZnxSketchToolSheet::OnDestroy);
  SetWidget(form.release());
  return true;
}

void ZnxSketchToolSheet::Apply(uint32_t, uintptr_t) {
  if (!m_pForm)
    return;
  bool ok = false;
  if (QObject *field = CUIFormAccess::FindChild(m_pForm, QStringLiteral("Precision"))) {
    const int shown = CUIFormAccess::GetProperty(field, "value").toInt(&ok);
    if (ok)
      CEBRegistry::Setf64(kPrecision, kUserLayer, PrecisionStored(shown));
  }
  if (QObject *field = CUIFormAccess::FindChild(m_pForm, QStringLiteral("Continuity"))) {
    const int shown = CUIFormAccess::GetProperty(field, "value").toInt(&ok);
    if (ok)
      CEBRegistry::Setu32(kContinuity, kUserLayer, ContinuityStored(shown));
  }
  if (auto *box = CUIFormAccess::FindChild<QCheckBox>(m_pForm, QStringLiteral("CloseContinuous")))
    CEBRegistry::Setb(kCloseContinuous, kUserLayer, box->checkState() == Qt::Checked);
}

void ZnxSketchToolSheet::OnDestroy() {
  SetWidget(nullptr);
  m_pForm = nullptr;
  Release();
}
