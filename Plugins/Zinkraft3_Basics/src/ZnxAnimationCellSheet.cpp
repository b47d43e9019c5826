/*
 * Builds the animation cell's configure sheet. ShowValues fills the placement, the pivot and a
 * combo of shader names, and KeyValues writes them back in the same order. The pivot is read and
 * keyed at time 0; the placement and the shader are read and keyed at the current time. Item 0 of
 * the combo stands for no shader, every shader's name is inserted sorted after it, and a chosen
 * name is turned back into a shader through the resolver when keyed.
 */
#include "ZnxAnimationCellSheet.h"

#include <QComboBox>

#include "CEBData.h"
#include "CEBFactoryObject.h"
#include "CUIFormAccess.h"
#include "ZnContext.h"
#include "ZnResolver.h"
#include "ZnShader.h"
#include "internal/SheetText.h"

namespace {

// The same values as ZnxAnimationCell::m_ShaderId (1798) and m_PivotId (1810).
constexpr uint32_t kShaderChannel = 0x706;
constexpr uint32_t kPivot = 0x712;

} // namespace

ZnxAnimationCellSheet::ZnxAnimationCellSheet()
    : ZnxConfigureSheet(m_ClassId, Edits::Node, "UI/AnimationCellSheet.ui", "Cell") {}

bool ZnxAnimationCellSheet::ShowValues() {
  const float now = Now();
  ShowPlacement(now);
  // The channel holds three doubles, but only the first two go into the form's two fields.
  double pivot[3] = {0, 0, 0};
  if (ReadInput(kPivot, CEBData::TypeF64, 3, 0.0f, pivot))
    SetNumbers({"PivotX", "PivotY"}, pivot);

  // Item 0 is the form's own and stands for no shader.
  auto *box = qobject_cast<QComboBox *>(Widget("Shader"));
  if (!box)
    return true;
  // An empty form gets an empty item to serve as item 0, so that inserting from position 1 always
  // leaves it first.
  if (box->count() == 0)
    box->addItem(QString());
  CEBPtrArray<ZnShader> *shaders = ZnShader::GetArray();
  for (int32_t i = 0; shaders && i < shaders->GetSize(); ++i)
    if (ZnShader *shader = shaders->GetAt(i))
      znx::sheet::InsertSorted(box, znx::sheet::QStr(shader->GetName()), 1);
  CEBFactoryObject *current = nullptr;
  box->setCurrentIndex(0);
  // Type 0 reads an object reference. A null reference, or a name that findText does not find
  // (-1), leaves item 0 selected.
  if (ReadInput(kShaderChannel, 0, 1, now, &current) && current) {
    const int index = box->findText(znx::sheet::QStr(current->GetName()), Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(index > 0 ? index : 0);
  }
  return true;
}

void ZnxAnimationCellSheet::KeyValues() {
  const float now = Now();
  KeyPlacement(now);
  // GetNumbers fills only the first two values, so the third is always keyed as 0.
  double pivot[3] = {0, 0, 0};
  if (GetNumbers({"PivotX", "PivotY"}, pivot))
    KeyInput(kPivot, CEBData::TypeF64, 3, 0.0f, pivot);

  if (auto *box = qobject_cast<QComboBox *>(Widget("Shader"))) {
    CEBFactoryObject *shader = nullptr;
    // Item 0 keys a null reference, which clears the shader. Without a resolver, null is keyed as
    // well.
    if (box->currentIndex() > 0) {
      ZnResolver *resolver = ZnContext::GetResolver();
      shader = resolver ? static_cast<CEBFactoryObject *>(
                              resolver->Find(znx::sheet::Str(box->currentText()), ZnShader::m_ClassId))
                        : nullptr;
    }
    KeyInput(kShaderChannel, 0, 1, now, &shader);
  }
}
