/*
 * A shelf of sounds built on ZnxObjectShelf. It takes its selection count and drag object from the
 * kernel's selection manager, which it looks up again on every call; if there is none, nothing is
 * selected. Menu() lists rows with ids, and OnMenuChoice switches on those ids: most raise a named
 * trigger, while clean-up and instantiate act directly. The Copy, Delete and Paste commands arrive
 * by name in OnCommand and act on the single selected sound.
 */
#include "ZnxSoundShelf.h"

#include "CUIContext.h"
#include "CUIDragObject.h"
#include "ZnContext.h"
#include "ZnResolver.h"
#include "ZnSelectionMgr.h"
#include "ZnSound.h"


ZnxSoundShelf::ZnxSoundShelf(QWidget *parent, const QString &name) : ZnxObjectShelf(parent, name, false) {
  setGridSize(ZnxThumbnailGrid(*this));
  // The disconnect-by-data function is passed together with the connect function, so the
  // sound-selection link can be removed by data later.
  ConnectKernel<ZnSound>(ZnResolver::Sound, &ZnSelectionMgr::OnSoundSelectionChangedConnectSignal,
                         &ZnSelectionMgr::OnSoundSelectionChangedDisconnectSignalByData);
}

ZnxSoundShelf::~ZnxSoundShelf() = default;

int32_t ZnxSoundShelf::SelectedCount() const {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  // The count is the size of the multiple-sound selection, and zero when no selection manager
  // exists.
  return selection ? selection->GetMultipleSounds()->GetSize() : 0;
}

ZnUnknown *ZnxSoundShelf::DragObject() const {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  return selection ? selection->GetSingleSound() : nullptr;
}

std::span<const ZnxObjectShelf::MenuRow> ZnxSoundShelf::Menu() const {
  // The ids here must match the cases in OnMenuChoice. Separators carry id -1 and no text, and no
  // row uses id 1.
  static const MenuRow rows[] = {
      {0, "Configure ...", Rule::AtLeastOne}, {-1, nullptr, Rule::Separator},
      {2, "Cut", Rule::ExactlyOne},           {3, "Copy", Rule::ExactlyOne},
      {4, "Paste", Rule::Always},             {5, "Delete", Rule::ExactlyOne},
      {6, "Delete unused sounds", Rule::Always}, {-1, nullptr, Rule::Separator},
      {7, "Instantiate", Rule::ExactlyOne},
  };
  return rows;
}

void ZnxSoundShelf::OnMenuChoice(int id) {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  switch (id) {
  case 0:
    Trigger("ConfigureSounds");
    break;
  case 2:
    Trigger("Cut");
    break;
  case 3:
    Trigger("Copy");
    break;
  case 4:
    Trigger("Paste");
    break;
  case 5:
    Trigger("Delete");
    break;
  case 6:
    CleanUp(CUIContext::CleanupSound(), "] sound(s) deleted", "Remove unused sounds", "] sound(s) have been deleted");
    break;
  case 7:
    // Instantiate wraps the single selected sound in a drag payload and pastes it onto the single
    // selected node. Without a selected sound it does nothing.
    if (selection && selection->GetSingleSound()) {
      const CUIDragObject payload(static_cast<CEBFactoryObject *>(selection->GetSingleSound()));
      CUIDragObject::Paste(&payload, selection->GetSingleNode(), 1, nullptr);
    }
    break;
  default:
    break;
  }
}

void ZnxSoundShelf::OnCommand(const CEBString &name) {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  ZnSound *single = selection ? selection->GetSingleSound() : nullptr;
  if (name.IsEqualNoCase("Copy")) {
    if (single)
      CUIContext::CopyToClipboard(single);
  } else if (name.IsEqualNoCase("Delete")) {
    if (!single)
      return;
    // Commit runs whether or not the delete succeeded; a failure only adds a message after it.
    const bool deleted = CUIContext::DeleteSound(single);
    CUIContext::Commit("Delete sound");
    if (!deleted)
      Message("Delete sound", "Can't delete sound because it is still in use");
  } else if (name.IsEqualNoCase("Paste")) {
    CUIContext::PasteFromClipboard();
  }
}
