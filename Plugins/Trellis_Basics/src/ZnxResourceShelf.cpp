/*
 * Shows one resource manager's resources as 64-pixel thumbnails and follows that manager as it
 * adds them. Dropped nodes or clips become new resources through the manager's Add, never as items
 * made here. A double click or the context menu pastes a resource under the selected node. Delete,
 * load and save either fire the editor's named events or delete through CUIContext and commit.
 */
#include "ZnxResourceShelf.h"

#include "CUIContext.h"
#include "CUIDragObject.h"
#include "ZnContext.h"
#include "ZnEventMgr.h"
#include "ZnResource.h"
#include "ZnResourceMgr.h"
#include "ZnSelectionMgr.h"
#include "ZnxTrackView.h"
#include "internal/ZnxObjectShelf.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Each value is stored as a menu action's data and read back by the switch in
// OnContextMenuRequested.
enum MenuId { Delete = 1, DeleteAll, Instantiate, Load, SaveAs };

// Fires the event manager's named event with a zero argument; the shelf handles none of these
// names itself.
void Trigger(const char *name) { ZnContext::GetEventMgr()->Trigger(CEBString(name), 0); }

// Pastes with mode 1 under the selection's single node; a null resource does nothing.
void InstantiateResource(ZnResource *resource) {
  if (resource)
    CUIDragObject::Paste(resource, ZnContext::GetSelectionMgr()->GetSingleNode(), 1, nullptr);
}

} // namespace

ZnxResourceShelf::ZnxResourceShelf(QWidget *parent, const QString &name) : ZnxResourceView(parent, name) {
  setGridSize(ZnxThumbnailGrid(*this));
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, &ZnxResourceShelf::OnContextMenuRequested);
}

ZnxResourceShelf::~ZnxResourceShelf() = default;

// The type text is stored whatever it is, so GetResourceType returns the last text set, even one
// that switched nothing.
void ZnxResourceShelf::SetResourceType(const QString &type) {
  m_ResourceType = type;
  if (type == QLatin1String("Clipboard"))
    SetResourceMgr(ZnContext::GetClipboard());
  else if (type == QLatin1String("High Level Resources"))
    SetResourceMgr(ZnContext::GetResourceMgr());
}

void ZnxResourceShelf::SetResourceMgr(ZnResourceMgr *manager) { FollowManager(manager, true); }

// Deletes through the followed manager's selection, then commits the change under its label.
void ZnxResourceShelf::DeleteSelected() {
  CUIContext::DeleteResourceSelection(GetResourceMgr());
  CUIContext::Commit("Delete multiple resources");
}

// A double click on empty space gives a null item and asks for a resource file to load instead.
void ZnxResourceShelf::OnDoubleClicked(QListWidgetItem *item) {
  if (!item) {
    Trigger("Resource_Open");
    return;
  }
  InstantiateResource(static_cast<ZnxResourceItem *>(item)->GetResource());
}

void ZnxResourceShelf::mouseDoubleClickEvent(QMouseEvent *event) {
  QListWidget::mouseDoubleClickEvent(event);
  // Qt reports a double click only on an item that the press hit.
  OnDoubleClicked(itemAt(event->position().toPoint()));
}

// Delete, Instantiate and Save as need exactly one resource in the kernel's selection, not in this
// view's.
void ZnxResourceShelf::OnContextMenuRequested(const QPoint &point) {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  const bool one = selection->GetMultipleResources()->GetSize() == 1;
  QMenu menu(this);
  const auto add = [&menu](int id, const char *text, bool enabled) {
    QAction *action = menu.addAction(tr(text));
    action->setData(id);
    action->setEnabled(enabled);
  };
  add(Delete, "Delete", one);
  add(DeleteAll, "Delete all", true);
  menu.addSeparator();
  add(Instantiate, "Instantiate", one);
  menu.addSeparator();
  add(Load, "Load resource ...", true);
  add(SaveAs, "Save resource as ...", one);
  // The request's point is in viewport coordinates, so the viewport maps it to the screen.
  QAction *chosen = menu.exec(viewport()->mapToGlobal(point));
  if (!chosen)
    return;
  switch (chosen->data().toInt()) {
  case Delete:
    Trigger("Delete");
    break;
  case DeleteAll:
    // With no followed manager, Delete all does nothing and commits nothing.
    if (ZnResourceMgr *manager = GetResourceMgr()) {
      CUIContext::DeleteResource(manager, manager->GetArray());
      CUIContext::Commit("Delete all resources");
    }
    break;
  case Instantiate:
    InstantiateResource(selection->GetSingleResource());
    break;
  case Load:
    Trigger("Resource_Open");
    break;
  case SaveAs:
    Trigger("Resource_SaveAs");
    break;
  default:
    break;
  }
}

void ZnxResourceShelf::startDrag(Qt::DropActions actions) {
  // A resource is no key range: the track view must not shift its drop.
  if (gTrackView)
    gTrackView->SetGrabOffset(0);
  ZnxResourceView::startDrag(actions);
}

// Every drag is accepted on entry so that move events keep coming; dragMoveEvent then decides at
// each position.
void ZnxResourceShelf::dragEnterEvent(QDragEnterEvent *event) { event->acceptProposedAction(); }

void ZnxResourceShelf::dragMoveEvent(QDragMoveEvent *event) {
  if (GetResourceMgr() && CarriesNodeOrClip(event->mimeData()))
    event->acceptProposedAction();
  else
    event->ignore();
}

void ZnxResourceShelf::dragLeaveEvent(QDragLeaveEvent *) {}

void ZnxResourceShelf::dropEvent(QDropEvent *event) {
  ZnResourceMgr *manager = GetResourceMgr();
  if (!manager) {
    event->ignore();
    return;
  }
  ZnResource *resource = MakeResource(event->mimeData());
  if (!resource) {
    event->ignore();
    return;
  }
  // The manager's OnAdd brings the item.
  manager->Add(resource);
  event->acceptProposedAction();
}
