/*
 * Shows the resources of the followed resource manager as a list and edits them. Single files and
 * group lists are loaded into the manager; selected or all items are saved, deleted or pasted;
 * drops make new resources. Each path that adds a resource adds it to the manager, adds an item
 * for it and selects it. Paths that need the manager check GetFollowedManager first and do nothing
 * without one. A group file is a list of names plus one ".znr" file per item, all gathered in a
 * ResourceSave and committed only after every part has been added.
 */
#include "ZnxResourceGroup.h"

#include "CUIContext.h"
#include "CUIDragObject.h"
#include "CUIResourceFile.h"
#include "ZnContext.h"
#include "ZnResource.h"
#include "ZnResourceMgr.h"
#include "ZnSelectionMgr.h"
#include "internal/ResourceListFile.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QStyledItemDelegate>

#include <string>
#include <vector>

namespace {

// The file name before its last '.'; empty without one.
std::string ResourceNameOf(std::string_view path) {
  // For a file named "Rock.v2.znr" this gives "Rock.v2"; for "README" it gives an empty string.
  const std::string_view file = znx::FileNameOf(path);
  const auto dot = file.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(file.substr(0, dot));
}

// Items at most 48 wide: long names wrap instead of widening the page.
class NarrowItems : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    const QSize natural = QStyledItemDelegate::sizeHint(option, index);
    if (natural.width() <= kMaxWidth)
      return natural;
    // The text is measured in a box 48 wide and 65536 high, so only the width is limited. The item
    // height is the icon height plus the wrapped text height plus 6.
    const QRect text = option.fontMetrics.boundingRect(QRect(0, 0, kMaxWidth, 1 << 16), Qt::TextWordWrap | Qt::AlignHCenter,
                                                       index.data(Qt::DisplayRole).toString());
    return {kMaxWidth, option.decorationSize.height() + text.height() + 6};
  }

private:
  static constexpr int kMaxWidth = 48;
};

} // namespace

ZnxResourceGroup::ZnxResourceGroup(QWidget *parent, const QString &name) : ZnxResourceView(parent, name) {
  // An empty grid size lets each item's size hint decide its spacing.
  setGridSize(QSize());
  setItemDelegate(new NarrowItems(this));
  FollowManager(ZnContext::GetResourceMgr(), false);
}

ZnxResourceGroup::~ZnxResourceGroup() {
  // Deletes every shown resource from the manager, and commits that as a history step, when the
  // view goes away.
  if (GetFollowedManager())
    DeleteAll();
}

bool ZnxResourceGroup::LoadResourceFile(const CEBString &path) {
  ZnResourceMgr *manager = GetFollowedManager();
  // Without a manager the file is not loaded at all.
  ZnResource *resource = manager ? CUIResourceFile::Load(path) : nullptr;
  if (!resource)
    return false;
  // A path without a dot in its file name gives the resource an empty name.
  resource->SetName(CEBString(ResourceNameOf(path.GetView()).c_str()));
  manager->Add(resource);
  AddItem(resource);
  ZnContext::GetSelectionMgr()->Select(resource);
  return true;
}

bool ZnxResourceGroup::SaveResourceFile(const CEBString &path) {
  // Saves only the first selected item that has a resource, in row order; with none selected it
  // returns false and writes nothing.
  for (int row = 0; row < count(); ++row)
    if (ZnxResourceItem *shown = ItemAt(row); shown->GetResource() && shown->isSelected())
      return CUIResourceFile::Save(path, shown->GetResource());
  return false;
}

void ZnxResourceGroup::LoadGroupFile(const CEBString &path) {
  const std::string folder = znx::FolderOf(path.GetView());
  // List entries are read relative to the list file's folder. LoadResourceFile's result is
  // ignored, so an entry that fails to load is skipped and the rest still load.
  for (const std::string &name : znx::ReadResourceList(std::string(path.GetView())))
    LoadResourceFile(CEBString((folder + name).c_str()));
}

bool ZnxResourceGroup::SaveGroupFile(const CEBString &path) {
  znx::ResourceSave save;
  // The && stops Commit from running when any item or the list could not be added.
  return SaveGroupFile(path, save) && save.Commit();
}

bool ZnxResourceGroup::SaveGroupFile(const CEBString &path, znx::ResourceSave &save) {
  const std::string folder = znx::FolderOf(path.GetView());
  std::vector<std::string> names;
  for (int row = 0; row < count(); ++row) {
    ZnxResourceItem *shown = ItemAt(row);
    // The name comes from the item's Latin-1 text through SafeFileName; a safe name "Rock" is
    // saved as "Rock.znr" in the list's folder and listed as "Rock.znr".
    std::string name = znx::SafeFileName(shown->text().toLatin1().toStdString()) + ".znr";
    if (!save.AddResource(folder + name, shown->GetResource()))
      return false;
    names.push_back(std::move(name));
  }
  return save.AddList(std::string(path.GetView()), names);
}

int32_t ZnxResourceGroup::CountSelected() const { return static_cast<int32_t>(selectedItems().size()); }

void ZnxResourceGroup::Delete(bool all) {
  CEBPtrArray<ZnResource> doomed(64);
  for (int row = 0; row < count(); ++row)
    if (ZnxResourceItem *shown = ItemAt(row); shown->GetResource() && (all || shown->isSelected()))
      doomed.AddLast(shown->GetResource());
  // One call deletes all gathered resources, and one history step covers them.
  CUIContext::DeleteResource(GetFollowedManager(), &doomed);
  CUIContext::Commit("Delete multiple resources");
}

void ZnxResourceGroup::DeleteAll() { Delete(true); }

void ZnxResourceGroup::DeleteSelected() { Delete(false); }

void ZnxResourceGroup::InstantiateSelected() {
  for (int row = 0; row < count(); ++row)
    if (ZnxResourceItem *shown = ItemAt(row); shown->GetResource() && shown->isSelected()) {
      // Pastes only the first selected resource, under the selection manager's single node, then
      // stops.
      CUIDragObject::Paste(shown->GetResource(), ZnContext::GetSelectionMgr()->GetSingleNode(), 1, nullptr);
      return;
    }
}

void ZnxResourceGroup::Accept(QDropEvent *event) {
  const QMimeData *payload = event->mimeData();
  // dragEnterEvent and dragMoveEvent share this test, so a payload is accepted or refused the same
  // way throughout a drag.
  if (CarriesNodeOrClip(payload) || CUIDragObject::Decode2ZnResource(payload))
    event->acceptProposedAction();
  else
    event->ignore();
}

void ZnxResourceGroup::dragEnterEvent(QDragEnterEvent *event) { Accept(event); }

void ZnxResourceGroup::dragMoveEvent(QDragMoveEvent *event) { Accept(event); }

void ZnxResourceGroup::dropEvent(QDropEvent *event) {
  setFocus();
  ZnResourceMgr *manager = GetFollowedManager();
  ZnResource *resource = manager ? MakeResource(event->mimeData()) : nullptr;
  if (!resource) {
    // A resource already lives in the kernel: dropping it here adds nothing.
    event->ignore();
    return;
  }
  manager->Add(resource);
  ZnxResourceItem *added = AddItem(resource);
  ZnContext::GetSelectionMgr()->Select(resource);
  event->acceptProposedAction();
  // NoUpdate makes the new item current without changing the selection set above; editItem then
  // opens its name for editing.
  setCurrentItem(added, QItemSelectionModel::NoUpdate);
  editItem(added);
}
