/*
 * Lists the camera nodes other than the edited one, sorted by name behind a leading None item,
 * selects the camera that the node's channel holds, and keys the chosen camera back. ShowValues
 * reads and KeyValues writes the same channel at the current time. Without the combo box, nothing
 * is shown or keyed.
 */
#include "ZnxRenderCameraSheet.h"

#include <QComboBox>

#include "CEBFactoryObject.h"
#include "ZnContext.h"
#include "ZnNode.h"
#include "ZnResolver.h"
#include "internal/SheetText.h"

namespace {

constexpr uint32_t kCameraChannel = 0x70B;
constexpr uint32_t kCameraClass = 115;

} // namespace

ZnxRenderCameraSheet::ZnxRenderCameraSheet()
    : ZnxConfigureSheet(m_ClassId, Edits::Node, "UI/RenderCameraSheet.ui", "Render camera") {}

bool ZnxRenderCameraSheet::ShowValues() {
  auto *box = qobject_cast<QComboBox *>(Widget("Camera"));
  if (!box)
    return true;
  // None goes in first and InsertSorted starts at index 1, so None always stays item 0.
  box->addItem(QStringLiteral("None"));
  const ZnUnknown *self = GetObject();
  for (ZnNode *node : *ZnNode::GetArray())
    if (node && node != self && node->IsDerivedFrom(kCameraClass))
      znx::sheet::InsertSorted(box, znx::sheet::QStr(node->GetName()), 1);
  CEBFactoryObject *camera = nullptr;
  box->setCurrentIndex(0);
  if (ReadInput(kCameraChannel, 0, 1, Now(), &camera) && camera) {
    const int item = box->findText(znx::sheet::QStr(camera->GetName()), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // findText returns the first match, so a camera named None matches item 0; that and -1 both
    // select None.
    box->setCurrentIndex(item > 0 ? item : 0);
  }
  return true;
}

void ZnxRenderCameraSheet::KeyValues() {
  auto *box = qobject_cast<QComboBox *>(Widget("Camera"));
  if (!box)
    return;
  // Item 0 is no camera, even where a node is named "None".
  CEBFactoryObject *camera = nullptr;
  if (box->currentIndex() > 0)
    if (ZnResolver *resolver = ZnContext::GetResolver())
      camera = static_cast<CEBFactoryObject *>(resolver->Find(znx::sheet::Str(box->currentText()), ZnNode::m_ClassId));
  // Only a camera can be looked through.
  if (camera && !camera->IsDerivedFrom(kCameraClass))
    camera = nullptr;
  // With no camera chosen, a null pointer is keyed.
  KeyInput(kCameraChannel, 0, 1, Now(), &camera);
}
