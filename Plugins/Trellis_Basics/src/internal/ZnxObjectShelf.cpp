/*
 * Shows kernel objects as named thumbnails in an icon-mode list and keeps the list and the kernel
 * in step both ways. ConnectObjectEvents ties the shelf to a resolver name space, the selection
 * manager and the event manager. Each signal is tagged with the shelf's address, so the destructor
 * cuts exactly its own. Names and selection flow out from item signals and back in from kernel
 * signals, and each path blocks Qt signals so it does not echo.
 */
#include "internal/ZnxObjectShelf.h"
#include "internal/ShelfThumbnail.h"

#include "CEBNameSpace.h"
#include "CUIContext.h"
#include "CUIDragObject.h"
#include "CUIPixmapCache.h"
#include "ZnContext.h"
#include "ZnEventMgr.h"
#include "ZnHistory.h"
#include "ZnResolver.h"
#include "ZnSelectionMgr.h"
#include "ZnUnknown.h"

#include <QDrag>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTimer>

namespace {

constexpr int kThumbnailSide = 64;

// Names reach Qt as Latin-1, and OnItemRenamed sends edited text back as Latin-1.
QString NameOf(ZnUnknown *object) { return QString::fromLatin1(object->GetName().GetView()); }

using NameSpace = CEBNameSpace<CEBFactoryObject>;

} // namespace

QSize ZnxThumbnailGrid(const QWidget &view) {
  // A thumbnail plus two text lines and 4 pixels: a line spacing of 15 gives a cell of 64 by 98.
  return QSize(kThumbnailSide, kThumbnailSide + 2 * view.fontMetrics().lineSpacing() + 4);
}

// --- Item ---------------------------------------------------------------------

ZnxObjectShelfItem::ZnxObjectShelfItem(QListWidget *view, ZnUnknown *object, bool deferred)
    : QListWidgetItem(view), m_pObject(object) {
  setText(NameOf(object));
  setToolTip(text());
  // Editable items let the edit triggers start a rename, which ends in itemChanged and
  // OnItemRenamed.
  setFlags(flags() | Qt::ItemIsEditable);
  // With the item as the timer's context, the deferred call is dropped if the item is deleted
  // first.
  if (deferred)
    QTimer::singleShot(0, this, &ZnxObjectShelfItem::OnInitialUpdate);
  else
    m_pThumbnail = CUIPixmapCache::Create(static_cast<CEBFactoryObject *>(object), 0.0f, kThumbnailSide,
                                          kThumbnailSide, znx::kShelfThumbnailFlags);
}

ZnxObjectShelfItem::~ZnxObjectShelfItem() = default;

// Without a usable thumbnail the item shows whatever the base class stores, so nothing until the
// deferred thumbnail is made.
QVariant ZnxObjectShelfItem::data(int role) const {
  if (role == Qt::DecorationRole && m_pThumbnail && !m_pThumbnail->isNull())
    return *m_pThumbnail;
  return QListWidgetItem::data(role);
}

void ZnxObjectShelfItem::OnInitialUpdate() {
  m_pThumbnail = CUIPixmapCache::Create(static_cast<CEBFactoryObject *>(m_pObject), 0.0f, kThumbnailSide,
                                        kThumbnailSide, znx::kShelfThumbnailFlags);
  // An item already taken out of its view only gets its thumbnail.
  if (QListWidget *view = listWidget()) {
    // Many items come in one pass (a scene read): one sort after them all.
    if (!view->property("znxSortPending").toBool()) {
      view->setProperty("znxSortPending", true);
      // The flag is a property of the view, so every item sees it. The first item to finish
      // schedules the sort and the others in the pass skip it, so 100 items read together sort
      // once.
      QTimer::singleShot(0, view, [view] {
        view->setProperty("znxSortPending", false);
        view->sortItems(Qt::AscendingOrder);
      });
    }
    view->viewport()->update();
  }
}

// --- Shelf ----------------------------------------------------------------------

ZnxObjectShelf::ZnxObjectShelf(QWidget *parent, const QString &name, bool deferredThumbnails)
    : QListWidget(parent), m_DeferredThumbnails(deferredThumbnails) {
  setObjectName(name);
  setViewMode(QListView::IconMode);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setWordWrap(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  setContextMenuPolicy(Qt::CustomContextMenu);
  setDragEnabled(true);
  connect(this, &QWidget::customContextMenuRequested, this, &ZnxObjectShelf::OnContextMenuRequested);
  connect(this, &QListWidget::itemChanged, this, &ZnxObjectShelf::OnItemRenamed);
  connect(this, &QListWidget::itemSelectionChanged, this, &ZnxObjectShelf::OnSelectionChanged);
}

ZnxObjectShelf::~ZnxObjectShelf() {
  // Every connection carried this address as its data, so disconnecting by it removes only this
  // shelf's connections. The name space is reached only while a resolver still exists.
  const auto data = reinterpret_cast<uintptr_t>(this);
  if (m_DisconnectClass)
    m_DisconnectClass();
  if (m_pNameSpace && ZnContext::GetResolver())
    static_cast<NameSpace *>(m_pNameSpace)->OnChangedDisconnectSignalByData(data);
  if (ZnSelectionMgr *selection = ZnContext::GetSelectionMgr(); selection && m_SelectionDisconnect)
    (selection->*m_SelectionDisconnect)(data);
  ZnContext::GetEventMgr()->OnTriggerDisconnectSignalByData(data);
  // Items go with the view; their deferred calls go with them.
  clear();
}

void ZnxObjectShelf::ConnectObjectEvents(int resolverKind, SelectionConnect connect,
                                         SelectionDisconnect disconnect) {
  // resolverKind picks the name space whose renames reach OnNameChanged. Connect and disconnect
  // are member pointers of the selection manager, and disconnect is kept for the destructor.
  const auto data = reinterpret_cast<uintptr_t>(this);
  if (ZnResolver *resolver = ZnContext::GetResolver()) {
    NameSpace *space = resolver->GetSpace(static_cast<ZnResolver::EKind>(resolverKind));
    if (space) {
      space->OnChangedConnectSignal(
          new CEBSignalM<ZnxObjectShelf, void *, CEBString>(this, &ZnxObjectShelf::OnNameChanged, data));
      m_pNameSpace = space;
    }
  }
  if (ZnSelectionMgr *selection = ZnContext::GetSelectionMgr()) {
    (selection->*connect)(new CEBSignalM<ZnxObjectShelf>(this, &ZnxObjectShelf::OnKernelSelection, data));
    m_SelectionDisconnect = disconnect;
  }
  ZnContext::GetEventMgr()->OnTriggerConnectSignal(
      new CEBSignalM<ZnxObjectShelf, CEBString, uintptr_t>(this, &ZnxObjectShelf::OnTrigger, data));
}

ZnxObjectShelfItem *ZnxObjectShelf::FindItem(const void *object) const {
  for (int row = 0; row < count(); ++row) {
    auto *shelfItem = static_cast<ZnxObjectShelfItem *>(item(row));
    if (shelfItem->GetObject() == object)
      return shelfItem;
  }
  return nullptr;
}

bool ZnxObjectShelf::Takes(ZnUnknown *) const { return true; }

void ZnxObjectShelf::AddObject(ZnUnknown *object) {
  if (!object || !Takes(object))
    return;
  // Blocked so the setText in the item's constructor does not reach OnItemRenamed and rename the
  // object.
  const QSignalBlocker blocker(this);
  new ZnxObjectShelfItem(this, object, m_DeferredThumbnails);
}

void ZnxObjectShelf::RemoveObject(ZnUnknown *object) {
  if (ZnxObjectShelfItem *found = FindItem(object)) {
    const QSignalBlocker blocker(this);
    delete found;
  }
}

// The new name carried by the signal is not used; the text is read back from the object.
void ZnxObjectShelf::OnNameChanged(void *object, CEBString, uintptr_t) {
  if (ZnxObjectShelfItem *found = FindItem(object)) {
    const QSignalBlocker blocker(this);
    found->setText(NameOf(found->GetObject()));
    found->setToolTip(found->text());
  }
}

void ZnxObjectShelf::OnItemRenamed(QListWidgetItem *item) {
  auto *shelfItem = static_cast<ZnxObjectShelfItem *>(item);
  if (!shelfItem || !shelfItem->GetObject())
    return;
  ZnUnknown *object = shelfItem->GetObject();
  // The blocker below stops the setText from re-entering this slot.
  CUIContext::Rename(object, CEBString(shelfItem->text().toLatin1().constData()));
  // A refused name leaves the old one; the name space may have numbered a
  // taken one.
  const QSignalBlocker blocker(this);
  shelfItem->setText(NameOf(object));
  shelfItem->setToolTip(shelfItem->text());
}

void ZnxObjectShelf::OnSelectionChanged() {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  if (!selection)
    return;
  // Every item with an object is pushed, selected or not, so objects the view no longer selects
  // are unselected in the kernel. Block and UnBlock bracket the whole pass.
  selection->Block();
  for (int row = 0; row < count(); ++row) {
    auto *shelfItem = static_cast<ZnxObjectShelfItem *>(item(row));
    if (!shelfItem->GetObject())
      continue;
    if (shelfItem->isSelected())
      selection->Select(shelfItem->GetObject());
    else
      selection->UnSelect(shelfItem->GetObject());
  }
  selection->UnBlock();
}

void ZnxObjectShelf::OnKernelSelection(uintptr_t) {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  if (!selection)
    return;
  // Blocked so the setSelected calls do not fire itemSelectionChanged and echo the state back
  // through OnSelectionChanged.
  const QSignalBlocker blocker(this);
  for (int row = 0; row < count(); ++row) {
    auto *shelfItem = static_cast<ZnxObjectShelfItem *>(item(row));
    if (shelfItem->GetObject())
      shelfItem->setSelected(selection->IsSelected(shelfItem->GetObject()));
  }
  viewport()->update();
}

void ZnxObjectShelf::OnTrigger(CEBString name, uintptr_t, uintptr_t) {
  // Every shelf hears every command; only the one holding keyboard focus acts on it.
  if (hasFocus())
    OnCommand(name);
}

void ZnxObjectShelf::OnCommand(const CEBString &) {}

void ZnxObjectShelf::OnDoubleClicked(QListWidgetItem *item) {
  // An item raises the event named by ItemEvent and empty space the one named by EmptyEvent; a
  // null name raises nothing.
  const char *event = item ? ItemEvent() : EmptyEvent();
  if (event)
    Trigger(event);
}

void ZnxObjectShelf::mouseDoubleClickEvent(QMouseEvent *event) {
  QListWidget::mouseDoubleClickEvent(event);
  OnDoubleClicked(itemAt(event->position().toPoint()));
}

void ZnxObjectShelf::OnContextMenuRequested(const QPoint &point) {
  const int32_t n = SelectedCount();
  QMenu menu(this);
  for (const MenuRow &row : Menu()) {
    if (row.rule == Rule::Separator) {
      menu.addSeparator();
      continue;
    }
    QAction *action = menu.addAction(QString::fromLatin1(row.text));
    action->setData(row.id);
    // Each row is enabled by its rule against the selected count. With 2 selected, AtLeastOne rows
    // are enabled and ExactlyOne rows are greyed.
    action->setEnabled(row.rule == Rule::Always || (row.rule == Rule::AtLeastOne && n >= 1) ||
                       (row.rule == Rule::ExactlyOne && n == 1));
  }
  // exec blocks until a choice is made. A dismissed menu returns null and nothing runs; otherwise
  // the row's id, stored as action data, goes to OnMenuChoice.
  if (QAction *chosen = menu.exec(viewport()->mapToGlobal(point)))
    OnMenuChoice(chosen->data().toInt());
}

void ZnxObjectShelf::startDrag(Qt::DropActions actions) {
  // A drag carries one object: of several selected, the selection's single
  // pointer names only the last, and none is dragged.
  ZnUnknown *object = SelectedCount() == 1 ? DragObject() : nullptr;
  if (!object)
    return;
  auto *drag = new QDrag(this);
  drag->setMimeData(new CUIDragObject(static_cast<CEBFactoryObject *>(object)));
  drag->exec(actions, Qt::CopyAction);
}

void ZnxObjectShelf::Trigger(const char *name) { ZnContext::GetEventMgr()->Trigger(CEBString(name), 0); }

void ZnxObjectShelf::Message(const QString &caption, const QString &text) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, this);
  box.exec();
}

void ZnxObjectShelf::CleanUp(uint32_t count, const char *labelEnding, const char *caption, const char *textEnding) {
  // Both texts start with "[" and the count, so a count of 3 gives "[3" followed by each ending as
  // given. Without a history only the message appears.
  const std::string k = "[" + std::to_string(count);
  if (ZnHistory *history = ZnContext::GetHistory())
    history->Commit(CEBString((k + labelEnding).c_str()));
  Message(QString::fromLatin1(caption), QString::fromLatin1((k + textEnding).c_str()));
}
