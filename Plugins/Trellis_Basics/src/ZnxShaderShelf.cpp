/*
 * Lists shaders as thumbnails whose selection follows the selection manager's shader selection,
 * and maps the shelf's menu and named commands onto kernel actions. The constructor ties the shelf
 * to the resolver's shaders and the manager's shader-selection signals through ConnectKernel. It
 * also keeps its own listener for shader reloads, so a reloaded shader's item is repainted. Menu
 * rows carry the ids that OnMenuChoice switches on. Several choices go out as named events through
 * Trigger, while OnCommand acts on the Copy, Delete and Paste names using the single selected
 * shader.
 */
#include "ZnxShaderShelf.h"

#include "CEBRepository.h"
#include "CUIContext.h"
#include "CUIDragObject.h"
#include "ZnContext.h"
#include "ZnResolver.h"
#include "ZnSelectionMgr.h"
#include "ZnShader.h"
#include "ZnUpdateLocker.h"

namespace {

constexpr uint32_t kGradientShader = 2054;

} // namespace

// The base gets true as its third argument, where the sketch shelf passes false. ConnectKernel
// gets the manager's connect and disconnect-by-data functions for shader selection changes.
ZnxShaderShelf::ZnxShaderShelf(QWidget *parent, const QString &name) : ZnxObjectShelf(parent, name, true) {
  setGridSize(ZnxThumbnailGrid(*this));
  ConnectKernel<ZnShader>(ZnResolver::Shader, &ZnSelectionMgr::OnShaderSelectionChangedConnectSignal,
                          &ZnSelectionMgr::OnShaderSelectionChangedDisconnectSignalByData);
  // The listener carries this object's address as its data, the same key the destructor uses to
  // disconnect it.
  m_ReloadSignal = std::make_unique<CEBSignalM<ZnxShaderShelf, ZnShader *>>(
      this, &ZnxShaderShelf::OnShaderReload, reinterpret_cast<uintptr_t>(this));
  ZnShader::OnReloadConnectSignal(m_ReloadSignal.get());
}

// Disconnecting in the body runs before m_ReloadSignal is destroyed, since members are destroyed
// after the destructor body, so the reload signal no longer holds the listener when it is freed.
ZnxShaderShelf::~ZnxShaderShelf() { ZnShader::OnReloadDisconnectSignalByData(reinterpret_cast<uintptr_t>(this)); }

void ZnxShaderShelf::OnShaderReload(ZnShader *shader, uintptr_t) {
  // Only that item's rectangle is invalidated, not the whole viewport. A shader with no item here
  // is ignored.
  if (ZnxObjectShelfItem *item = FindItem(static_cast<ZnUnknown *>(shader)))
    viewport()->update(visualItemRect(item));
}

int32_t ZnxShaderShelf::SelectedCount() const {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  return selection ? selection->GetMultipleShaders()->GetSize() : 0;
}

ZnUnknown *ZnxShaderShelf::DragObject() const {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  return selection ? selection->GetSingleShader() : nullptr;
}

// The ids 0 to 8 are the cases of OnMenuChoice, and separators carry -1 and no text. The static
// array lasts for the program, so the returned span stays valid.
std::span<const ZnxObjectShelf::MenuRow> ZnxShaderShelf::Menu() const {
  static const MenuRow rows[] = {
      {0, "Configure ...", Rule::AtLeastOne}, {1, "Reload", Rule::AtLeastOne}, {-1, nullptr, Rule::Separator},
      {2, "Cut", Rule::ExactlyOne},           {3, "Copy", Rule::ExactlyOne},   {4, "Paste", Rule::Always},
      {5, "Delete", Rule::ExactlyOne},        {6, "Delete unused shaders", Rule::Always},
      {-1, nullptr, Rule::Separator},         {7, "Instantiate", Rule::ExactlyOne},
      {8, "New gradient", Rule::Always},
  };
  return rows;
}

void ZnxShaderShelf::OnMenuChoice(int id) {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  switch (id) {
  case 0:
    Trigger("ConfigureShaders");
    break;
  case 1: {
    // The locker lives across the whole loop, and each shader's reload is signalled right after
    // its own refresh.
    const ZnUpdateLocker locker(0);
    if (selection)
      for (ZnShader *shader : *selection->GetMultipleShaders()) {
        shader->Refresh();
        ZnShader::OnReloadEmitSignal(shader);
      }
    break;
  }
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
    CleanUp(CUIContext::CleanupShader(), "] shader(s) deleted", "Remove unused shaders",
            "] shader(s) have been deleted");
    break;
  case 7:
    if (selection && selection->GetSingleShader()) {
      // The payload is built from the single selected shader and pasted onto the selection's
      // single node.
      const CUIDragObject payload(static_cast<CEBFactoryObject *>(selection->GetSingleShader()));
      CUIDragObject::Paste(&payload, selection->GetSingleNode(), 1, nullptr);
    }
    break;
  case 8:
    // The creator's reference stays with the new shader, as for any new
    // object of the scene.
    if (auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kGradientShader, nullptr, 0)))
      if (auto *shader = dynamic_cast<ZnShader *>(object))
        shader->SetName("Gradient");
    break;
  default:
    break;
  }
}

void ZnxShaderShelf::OnCommand(const CEBString &name) {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  // Copy and Delete need a single selected shader, while Paste works without one. Names match
  // without regard to case.
  ZnShader *single = selection ? selection->GetSingleShader() : nullptr;
  if (name.IsEqualNoCase("Copy")) {
    if (single)
      CUIContext::CopyToClipboard(single);
  } else if (name.IsEqualNoCase("Delete")) {
    if (!single)
      return;
    // The result counts the shaders that were kept. The commit runs whatever that count is, and
    // the message shows only when at least one was kept.
    const uint32_t kept = CUIContext::DeleteShaderSelection();
    CUIContext::Commit("Delete shader");
    if (kept != 0)
      Message("Delete shader", "Can't delete all selected shaders because some are still in use");
  } else if (name.IsEqualNoCase("Paste")) {
    CUIContext::PasteFromClipboard();
  }
}
