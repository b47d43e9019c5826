/*
 * Shows the resources of one manager as editable, named thumbnails and keeps them in step with the
 * kernel both ways. The constructor hooks the view to the selection manager's resource-selection
 * event and the event manager's trigger, and FollowManager hooks it to a manager's additions,
 * removals and name changes. Every hook is tagged with the view's own address, so disconnecting by
 * that tag drops only this view's handlers. Edits and selections made in the view go to the
 * kernel, and kernel changes come back under a QSignalBlocker so they do not echo. Subclasses
 * supply NewItem and DeleteSelected.
 */
#include "internal/ZnxResourceView.h"
#include "internal/ShelfThumbnail.h"

#include "CUIContext.h"
#include "CUIDragObject.h"
#include "CUIPixmapCache.h"
#include "ZnContext.h"
#include "ZnEventMgr.h"
#include "ZnInterpolator.h"
#include "ZnKeyframeInstance.h"
#include "ZnNode.h"
#include "ZnResource.h"
#include "ZnResourceLoader.h"
#include "ZnResourceMgr.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"

#include <QDrag>
#include <QPixmap>
#include <QSignalBlocker>

#include <cstdio>
#include <string>
#include <unordered_set>

namespace {

constexpr uint32_t kNodeClass = 103;

// Latin-1 both ways: OnItemRenamed sends names back with toLatin1.
QString NameOf(ZnResource *resource) { return QString::fromLatin1(resource->GetName().GetView()); }

// The tag that every connect of this file passes and every disconnect-by-data uses.
uintptr_t DataOf(const ZnxResourceView *view) { return reinterpret_cast<uintptr_t>(view); }

// "%g" gives the shortest form, e.g. 12.0f as "12" and 12.5f as "12.5"; any float fits well within
// 32 characters.
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", double(value));
  return text;
}

// Null when the payload holds no factory object, or one not derived from kNodeClass; the
// static_cast relies on that test.
ZnNode *DecodeNode(const QMimeData *payload) {
  CEBFactoryObject *object = CUIDragObject::Decode2CEBFactoryObject(payload);
  return object && object->IsDerivedFrom(kNodeClass) ? static_cast<ZnNode *>(object) : nullptr;
}

} // namespace

// --- Item -----------------------------------------------------------------------------

ZnxResourceItem::ZnxResourceItem(QListWidget *view, ZnResource *resource, int side)
    : QListWidgetItem(view), m_pResource(resource) {
  // The item keeps only the pointer. The pixmap is asked for even when the resource is null, but
  // the text is set only for a real resource, so the tooltip of such an item is empty.
  m_pThumbnail = CUIPixmapCache::Create(resource, side, side, znx::kShelfThumbnailFlags);
  if (resource)
    setText(NameOf(resource));
  setToolTip(text());
  // Editable, so the view's edit triggers open an editor on the name.
  setFlags(flags() | Qt::ItemIsEditable);
}

// Reads the cached pixmap on every paint, so a thumbnail the cache redraws later shows without
// touching the item. A null or empty pixmap falls back to the base item's data.
QVariant ZnxResourceItem::data(int role) const {
  if (role == Qt::DecorationRole && m_pThumbnail && !m_pThumbnail->isNull())
    return *m_pThumbnail;
  return QListWidgetItem::data(role);
}

// --- View -----------------------------------------------------------------------------

ZnxResourceView::ZnxResourceView(QWidget *parent, const QString &name) : QListWidget(parent) {
  setObjectName(name);
  setViewMode(QListView::IconMode);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setWordWrap(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Double-click is not among the triggers; only the edit key or a click on an item that is
  // already selected starts a rename.
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  setDragEnabled(true);
  // A static icon view turns drops off on its viewport.
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  // itemChanged also fires on setText made in code, which is why every setText here runs under a
  // QSignalBlocker.
  connect(this, &QListWidget::itemChanged, this, &ZnxResourceView::OnItemRenamed);
  connect(this, &QListWidget::itemSelectionChanged, this, &ZnxResourceView::OnSelectionChanged);
  ZnContext::GetSelectionMgr()->OnResourceSelectionChangedConnectSignal(
      new CEBSignalM<ZnxResourceView>(this, &ZnxResourceView::OnKernelSelection, DataOf(this)));
  ZnContext::GetEventMgr()->OnTriggerConnectSignal(
      new CEBSignalM<ZnxResourceView, CEBString, uintptr_t>(this, &ZnxResourceView::OnTrigger, DataOf(this)));
}

// FollowManager(nullptr) first, so the items and the manager hooks go before the view does. The
// selection manager is null-checked here and the event manager is not.
ZnxResourceView::~ZnxResourceView() {
  FollowManager(nullptr, false);
  if (ZnSelectionMgr *selection = ZnContext::GetSelectionMgr())
    selection->OnResourceSelectionChangedDisconnectSignalByData(DataOf(this));
  ZnContext::GetEventMgr()->OnTriggerDisconnectSignalByData(DataOf(this));
}

// The old manager's items are cleared with signals blocked, so clearing sends no deselection to
// the kernel. With no manager followed so far, existing items stay. Without additions, items come
// only from the subclass's AddItem, while removals and names are always followed.
void ZnxResourceView::FollowManager(ZnResourceMgr *manager, bool additions) {
  if (m_pManager) {
    const QSignalBlocker blocker(this);
    clear();
    m_pManager->OnAddDisconnectSignalByData(DataOf(this));
    m_pManager->OnRemoveDisconnectSignalByData(DataOf(this));
    m_pManager->GetNameSpace()->OnChangedDisconnectSignalByData(DataOf(this));
  }
  m_pManager = manager;
  if (!manager)
    return;
  if (additions)
    manager->OnAddConnectSignal(
        new CEBSignalM<ZnxResourceView, ZnResource *>(this, &ZnxResourceView::OnAdd, DataOf(this)));
  manager->OnRemoveConnectSignal(
      new CEBSignalM<ZnxResourceView, ZnResource *>(this, &ZnxResourceView::OnRemove, DataOf(this)));
  manager->GetNameSpace()->OnChangedConnectSignal(
      new CEBSignalM<ZnxResourceView, void *, CEBString>(this, &ZnxResourceView::OnNameChanged, DataOf(this)));
}

// Assumes every item came from NewItem.
ZnxResourceItem *ZnxResourceView::ItemAt(int row) const { return static_cast<ZnxResourceItem *>(item(row)); }

// A linear scan that returns the first match. A null resource matches the first item that shows
// none.
ZnxResourceItem *ZnxResourceView::FindItem(const ZnResource *resource) const {
  for (int row = 0; row < count(); ++row)
    if (ItemAt(row)->GetResource() == resource)
      return ItemAt(row);
  return nullptr;
}

// Blocked, so filling in the new item's name is not taken as a rename.
ZnxResourceItem *ZnxResourceView::AddItem(ZnResource *resource) {
  const QSignalBlocker blocker(this);
  return NewItem(resource);
}

void ZnxResourceView::OnAdd(ZnResource *resource, uintptr_t) {
  if (resource)
    AddItem(resource);
}

// The static icon grid is laid out again so it closes the gap left by the item.
void ZnxResourceView::OnRemove(ZnResource *resource, uintptr_t) {
  if (ZnxResourceItem *found = FindItem(resource)) {
    const QSignalBlocker blocker(this);
    delete found;
    doItemsLayout();
  }
}

void ZnxResourceView::OnNameChanged(void *object, CEBString, uintptr_t) {
  if (ZnxResourceItem *found = FindItem(static_cast<ZnResource *>(object))) {
    const QSignalBlocker blocker(this);
    // Reads the name from the resource and not the one passed in, so the text always matches the
    // kernel.
    found->setText(NameOf(found->GetResource()));
    found->setToolTip(found->text());
  }
}

void ZnxResourceView::OnItemRenamed(QListWidgetItem *item) {
  auto *resourceItem = static_cast<ZnxResourceItem *>(item);
  if (!resourceItem || !resourceItem->GetResource())
    return;
  ZnResource *resource = resourceItem->GetResource();
  // The text is read back afterwards: a refused name brings back the old one, and a taken one may
  // come back numbered.
  CUIContext::Rename(resource, CEBString(resourceItem->text().toLatin1().constData()));
  // A refused name leaves the old one; the name space may have numbered a
  // taken one.
  const QSignalBlocker blocker(this);
  resourceItem->setText(NameOf(resource));
  resourceItem->setToolTip(resourceItem->text());
}

// Pushes the state of every shown item between Block and UnBlock. m_Selecting makes
// OnKernelSelection ignore the notice that the kernel sends back.
void ZnxResourceView::OnSelectionChanged() {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  m_Selecting = true;
  selection->Block();
  for (int row = 0; row < count(); ++row) {
    ZnxResourceItem *shown = ItemAt(row);
    if (!shown->GetResource())
      continue;
    if (shown->isSelected())
      selection->Select(shown->GetResource());
    else
      selection->UnSelect(shown->GetResource());
  }
  selection->UnBlock();
  m_Selecting = false;
}

void ZnxResourceView::OnKernelSelection(uintptr_t) {
  if (m_Selecting)
    return;
  // One look-up per item: a model sheet load selects hundreds one by one.
  const CEBPtrArray<ZnResource> *selected = ZnContext::GetSelectionMgr()->GetMultipleResources();
  // A set gives one look-up per item instead of a scan of the selection for each item.
  const std::unordered_set<const ZnResource *> chosen(selected->begin(), selected->end());
  // Without the blocker, setSelected would call OnSelectionChanged and push the same state back to
  // the kernel.
  const QSignalBlocker blocker(this);
  for (int row = 0; row < count(); ++row)
    if (ZnxResourceItem *shown = ItemAt(row); shown->GetResource()) {
      // Selecting costs a pass over Qt's ranges: only the items that change.
      const bool wanted = chosen.count(shown->GetResource()) > 0;
      if (shown->isSelected() != wanted)
        shown->setSelected(wanted);
    }
  viewport()->update();
}

void ZnxResourceView::OnTrigger(CEBString name, uintptr_t, uintptr_t) {
  // Compared without regard to case, and acted on only by the view that has the focus, so only one
  // of several views deletes.
  if (hasFocus() && name.IsEqualNoCase("Delete"))
    DeleteSelected();
}

// Only the current item is dragged, even when several are selected; Copy is the default action.
void ZnxResourceView::startDrag(Qt::DropActions actions) {
  auto *current = static_cast<ZnxResourceItem *>(currentItem());
  if (!current || !current->GetResource())
    return;
  auto *drag = new QDrag(this);
  drag->setMimeData(new CUIDragObject(current->GetResource()));
  drag->exec(actions, Qt::CopyAction);
}

bool ZnxResourceView::CarriesNodeOrClip(const QMimeData *payload) {
  return DecodeNode(payload) || CUIDragObject::Decode2ZnKeyframeInstance(payload);
}

// Null without a loader or for any other payload. A clip is named after its first channel and its
// frames, e.g. channel "Arm" from frame 0 to end frame 25 gives "Arm: 0 to 24", since the end
// frame itself is not shown. Without a channel or a time manager, the loader's own name stays.
ZnResource *ZnxResourceView::MakeResource(const QMimeData *payload) {
  ZnResourceLoader *loader = ZnContext::GetResourceLoader();
  if (!loader)
    return nullptr;
  if (ZnNode *node = DecodeNode(payload)) {
    ZnResource *resource = loader->SaveNode(node, true, 0, 0);
    if (resource)
      resource->SetName(node->GetName());
    return resource;
  }
  ZnKeyframeInstance *clip = CUIDragObject::Decode2ZnKeyframeInstance(payload);
  if (!clip)
    return nullptr;
  ZnResource *resource = loader->SaveKeyframe(clip, 0, 0);
  CEBPtrArray<ZnInterpolator> *channels = clip->GetInterpolatorArray();
  const ZnTimeMgr *time = ZnContext::GetTimeMgr();
  if (resource && time && channels->GetSize() > 0 && channels->GetAt(0)) {
    const std::string name = std::string(channels->GetAt(0)->GetName().GetView()) + ": " +
                             Number(time->MilliSecondToFrame(clip->GetBeginTime())) + " to " +
                             Number(time->MilliSecondToFrame(clip->GetEndTime()) - 1);
    resource->SetName(CEBString(name.c_str()));
  }
  return resource;
}
