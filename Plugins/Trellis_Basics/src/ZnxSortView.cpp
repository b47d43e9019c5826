/*
 * Mirrors the current scene's sorting channel as a flat list of drawable nodes and lets the user
 * reorder them by dragging inside the list. The view follows the scene's sorting interpolator and
 * rebuilds the list whenever that channel evaluates, the scene changes or the view is shown. It
 * keeps the list selection and the selection manager's node selection in step both ways, and
 * m_Mirroring stops its own changes from echoing back. A drop turns the channel's current order
 * and the selected lines into a new order through znx::sortorder::Drop, then writes it as a
 * keyframe at the current time inside one history entry.
 */
#include "ZnxSortView.h"

#include "CEBData.h"
#include "CEBPtrArray.h"
#include "CEBSignal.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnKeyframeRangeState.h"
#include "ZnNode.h"
#include "ZnResolver.h"
#include "ZnSceneNode.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"
#include "ZnUpdateLocker.h"
#include "internal/QtText.h"
#include "internal/SortOrderRule.h"
#include "pxwInput.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// The classes of the drawable nodes: cell, sketch, text and mask.
constexpr std::array<uint32_t, 4> kListedClasses{2053, 20480, 2065, 1851};
// Drops are refused while either Ctrl or Shift is held. This is checked against
// pxwKeyboardGetFlags rather than the event's modifiers.
constexpr uint32_t kModifierKeys = PXW_KEY_LEFT_CTRL | PXW_KEY_RIGHT_CTRL | PXW_KEY_LEFT_SHIFT | PXW_KEY_RIGHT_SHIFT;
// A line names its node by the node's object id.
constexpr int kIdRole = Qt::UserRole;

// The id is narrowed to the 16 bits used as keys of the id maps. A line without this role reads as
// id 0.
uint16_t IdOf(QTreeWidgetItem *item) { return static_cast<uint16_t>(item->data(0, kIdRole).toUInt()); }

} // namespace

// Sorting is off, so the line order is exactly the order Rebuild adds. Qt's drop indicator is off
// because paintEvent draws its own insertion line.
ZnxSortView::ZnxSortView(QWidget *parent, const QString &name, int) : QTreeWidget(parent) {
  setObjectName(name);
  setSortingEnabled(false);
  setColumnCount(1);
  setHeaderLabels({QStringLiteral("Name")});
  header()->hide();
  setRootIsDecorated(false);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDropIndicatorShown(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  connect(this, &QTreeWidget::itemSelectionChanged, this, &ZnxSortView::OnSelectionChanged);

  // Every listener is keyed by this view's address, which is the data the destructor uses to
  // disconnect each of them.
  const auto data = reinterpret_cast<uintptr_t>(this);
  // The context's events leave their listeners to the caller.
  m_pSceneSignal = std::make_unique<CEBSignalM<ZnxSortView, ZnSceneNode *, ZnSceneNode *>>(
      this, &ZnxSortView::onSceneChanged, data);
  ZnContext::OnSceneChangedConnectSignal(
      static_cast<CEBBaseSignal<ZnSceneNode *, ZnSceneNode *> *>(m_pSceneSignal.get()));
  // A scene that is already current at construction is taken up at once, since no change signal
  // will come for it.
  if (ZnSceneNode *scene = ZnContext::GetSceneNode())
    onSceneChanged(nullptr, scene, data);
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  selection->OnNodeSelectConnectSignal(new CEBSignalM<ZnxSortView, ZnNode *>(this, &ZnxSortView::onNodeSelect, data));
  selection->OnNodeUnSelectConnectSignal(
      new CEBSignalM<ZnxSortView, ZnNode *>(this, &ZnxSortView::onNodeUnSelect, data));
  if (ZnResolver *resolver = ZnContext::GetResolver())
    resolver->OnNameChangedConnectSignal(
        new CEBSignalM<ZnxSortView, void *, CEBString>(this, &ZnxSortView::onNameChanged, data));
}

ZnxSortView::~ZnxSortView() {
  const auto data = reinterpret_cast<uintptr_t>(this);
  ZnContext::OnSceneChangedDisconnectSignalByData(data);
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  selection->OnNodeSelectDisconnectSignalByData(data);
  selection->OnNodeUnSelectDisconnectSignalByData(data);
  if (ZnResolver *resolver = ZnContext::GetResolver())
    resolver->OnNameChangedDisconnectSignalByData(data);
  // Unfollow runs while GetSorting can still confirm the channel, so the evaluate listener is
  // removed from a live object.
  Unfollow();
  disconnect(this, nullptr, this, nullptr);
}

bool ZnxSortView::IsListed(ZnNode *node) {
  // Null nodes and nodes whose class is outside kListedClasses are not listed.
  return node && std::ranges::find(kListedClasses, node->GetClassId()) != kListedClasses.end();
}

ZnInterpolator *ZnxSortView::GetSorting() const {
  // A channel that went with its scene without a scene change must not be
  // touched again.
  if (!m_pSorting || CEBFactoryObject::GetObjectA(m_SortingId16) != m_pSorting)
    return nullptr;
  return m_pSorting;
}

CEBPtrArray<ZnNode> *ZnxSortView::GetOrder() const {
  ZnInterpolator *sorting = GetSorting();
  // Only a one-dimensional pointer-array output counts as an order. Any other type or dimension
  // gives null, and every caller then treats the list as empty.
  if (!sorting || sorting->GetOutputType() != CEBData::TypePTRARRAY || sorting->GetOutputDim() != 1)
    return nullptr;
  // The channel keeps each node as the base that starts every node: the
  // same address.
  return static_cast<CEBPtrArray<ZnNode> *>(sorting->GetOutputData());
}

void ZnxSortView::Follow(ZnSceneNode *scene) {
  ZnInterpolator *sorting = scene ? scene->GetRecord().Get(m_SortingId) : nullptr;
  // Follow checks the input type and dimension, while GetOrder checks the output's. A scene
  // without a matching channel leaves the view following nothing.
  if (!sorting || sorting->GetInputType() != CEBData::TypePTRARRAY || sorting->GetInputDim() != 1)
    return;
  m_pSorting = sorting;
  m_SortingId16 = sorting->GetId();
  // The scene evaluates its order when it draws: until then the list shows
  // the order at the current time.
  ZnTimeMgr *timeMgr = ZnContext::GetTimeMgr();
  sorting->SetOutputDataE(timeMgr ? timeMgr->GetAbs() : 0.0f);
  // The evaluate listener is keyed by this view's address, which Unfollow uses to remove it.
  sorting->OnEvaluateOutputConnectSignal(new CEBSignalM<ZnxSortView, float, void *, void *>(
      this, &ZnxSortView::onEvaluateOutput, reinterpret_cast<uintptr_t>(this)));
}

void ZnxSortView::Unfollow() {
  if (ZnInterpolator *sorting = GetSorting())
    sorting->OnEvaluateOutputDisconnectSignalByData(reinterpret_cast<uintptr_t>(this));
  m_pSorting = nullptr;
  m_SortingId16 = 0;
}

void ZnxSortView::onSceneChanged(ZnSceneNode *, ZnSceneNode *newScene, uintptr_t) {
  // Every change leaves the channel followed so far, also a direct switch
  // from one scene to another: the old channel must not call this view.
  Unfollow();
  Follow(newScene);
  // clear() can emit itemSelectionChanged, and m_Mirroring makes OnSelectionChanged ignore it so
  // the manager's selection is not emptied. This clear also empties the list while it is hidden, a
  // case where Rebuild returns without touching it.
  m_Mirroring = true;
  clear();
  m_Mirroring = false;
  Rebuild();
}

// Every evaluation of the followed channel rebuilds the list. The arguments are unused.
void ZnxSortView::onEvaluateOutput(float, void *, void *, uintptr_t) { Rebuild(); }

// The order's output does not change with a name, so no rebuild would
// bring the new one: the node's line takes it at once.
void ZnxSortView::onNameChanged(void *object, CEBString, uintptr_t) {
  CEBPtrArray<ZnNode> *order = GetOrder();
  if (!order)
    return;
  for (ZnNode *node : *order)
    if (node && static_cast<CEBNameable<CEBFactoryObject> *>(node) == object) {
      if (QTreeWidgetItem *item = ItemOf(node))
        item->setText(0, znx::toQString(node->GetName()));
      return;
    }
}

void ZnxSortView::showEvent(QShowEvent *event) {
  QTreeWidget::showEvent(event);
  // A hidden view skips Rebuild, so showing it rebuilds the list to catch up.
  Rebuild();
}

void ZnxSortView::Rebuild() {
  if (!isVisible())
    return;
  // The current line is remembered by id, because clear() deletes its item. hadCurrent tells no
  // current line apart from a line whose id is 0.
  QTreeWidgetItem *current = currentItem();
  const uint16_t currentId = current ? IdOf(current) : 0;
  const bool hadCurrent = current != nullptr;
  m_Mirroring = true;
  clear();
  CEBPtrArray<ZnNode> *order = GetOrder();
  if (!order) {
    m_Mirroring = false;
    return;
  }
  QList<QTreeWidgetItem *> items;
  std::unordered_map<uint16_t, QTreeWidgetItem *> byId;
  // The order is walked from its last entry to its first, so the last node in the channel's array
  // becomes the top line. For example, an order of A, B, C lists C, B, A.
  for (int32_t i = order->GetSize() - 1; i >= 0; --i) {
    ZnNode *node = order->GetAt(i);
    if (!IsListed(node))
      continue;
    auto *item = new QTreeWidgetItem(QStringList{znx::toQString(node->GetName())});
    item->setData(0, kIdRole, node->GetId());
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    items.append(item);
    // emplace keeps the first item for an id. A duplicate id therefore maps to the line made
    // first, which is the one for the later entry in the order.
    byId.emplace(node->GetId(), item);
  }
  addTopLevelItems(items);
  // The selection is restored from the selection manager, not from the old lines, while
  // m_Mirroring still blocks OnSelectionChanged. Selected nodes that have no line are skipped.
  for (ZnNode *node : *ZnContext::GetSelectionMgr()->GetMultipleNodes()) {
    const auto found = node ? byId.find(node->GetId()) : byId.end();
    if (found != byId.end())
      found->second->setSelected(true);
  }
  if (hadCurrent) {
    const auto found = byId.find(currentId);
    if (found != byId.end()) {
      // NoUpdate makes the old line current again without changing the selection that was just
      // set.
      setCurrentItem(found->second, 0, QItemSelectionModel::NoUpdate);
      scrollToItem(found->second);
    }
  }
  m_Mirroring = false;
}

ZnNode *ZnxSortView::NodeOf(QTreeWidgetItem *item) const {
  // The line's id is looked up in the live order instead of keeping pointers in the items. A node
  // that has left the order, or is no longer listed, gives null.
  CEBPtrArray<ZnNode> *order = GetOrder();
  if (!item || !order)
    return nullptr;
  const uint16_t id = IdOf(item);
  for (ZnNode *node : *order)
    if (node && node->GetId() == id && IsListed(node))
      return node;
  return nullptr;
}

QTreeWidgetItem *ZnxSortView::ItemOf(ZnNode *node) const {
  if (!node)
    return nullptr;
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (IdOf(topLevelItem(i)) == node->GetId())
      return topLevelItem(i);
  return nullptr;
}

void ZnxSortView::OnSelectionChanged() {
  if (m_Mirroring)
    return;
  // Replaces the manager's whole node selection with the nodes of the selected lines, in list
  // order. Lines whose nodes are gone are dropped.
  CEBPtrArray<ZnNode> nodes;
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (QTreeWidgetItem *item = topLevelItem(i); item->isSelected())
      if (ZnNode *node = NodeOf(item))
        nodes.AddLast(node);
  ZnContext::GetSelectionMgr()->ReplaceNodes(&nodes);
}

void ZnxSortView::onNodeSelect(ZnNode *node, uintptr_t) {
  // A hidden view or a line that already matches is left alone. m_Mirroring keeps the change from
  // being sent back to the manager, and onNodeUnSelect works the same way.
  QTreeWidgetItem *item = isVisible() ? ItemOf(node) : nullptr;
  if (!item || item->isSelected())
    return;
  m_Mirroring = true;
  item->setSelected(true);
  m_Mirroring = false;
}

void ZnxSortView::onNodeUnSelect(ZnNode *node, uintptr_t) {
  QTreeWidgetItem *item = isVisible() ? ItemOf(node) : nullptr;
  if (!item || !item->isSelected())
    return;
  m_Mirroring = true;
  item->setSelected(false);
  m_Mirroring = false;
}

// --- Drag and drop ------------------------------------------------------------

void ZnxSortView::startDrag(Qt::DropActions) {
  if (selectedItems().isEmpty())
    return;
  // The drag carries only m_DragText. The moved lines are read back from the list's selection when
  // the drop happens.
  auto *drag = new QDrag(this);
  auto *data = new QMimeData;
  data->setText(QString::fromLatin1(m_DragText));
  drag->setMimeData(data);
  drag->exec(Qt::MoveAction, Qt::MoveAction);
}

bool ZnxSortView::MayDrop(const QDropEvent *event) const {
  // Only drags that started in this view qualify, and only while neither Ctrl nor Shift is held.
  return event->source() == this && (pxwKeyboardGetFlags() & kModifierKeys) == 0;
}

void ZnxSortView::dragEnterEvent(QDragEnterEvent *event) {
  // Any drag from this view is accepted on entry. The modifier check falls to dragMoveEvent and
  // dropEvent.
  if (event->source() != this) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

QTreeWidgetItem *ZnxSortView::TargetAt(int y, bool *below) const {
  // The probe is taken at mid-width, so any x finds the line under y. For example, a line from y
  // 40 that is 20 high sets below for y 51 and up, since 40 + 10 = 50.
  QTreeWidgetItem *item = itemAt(QPoint(viewport()->width() / 2, y));
  *below = false;
  if (item) {
    const QRect rect = visualItemRect(item);
    *below = y > rect.top() + rect.height() / 2;
  }
  return item;
}

void ZnxSortView::dragMoveEvent(QDragMoveEvent *event) {
  if (!MayDrop(event)) {
    SetLine(-1);
    event->ignore();
    return;
  }
  bool below = false;
  if (QTreeWidgetItem *item = TargetAt(event->position().toPoint().y(), &below)) {
    const QRect rect = visualItemRect(item);
    // The line shows at the target's bottom edge when below is set and at its top edge otherwise.
    // Over empty space it is hidden.
    SetLine(below ? rect.bottom() : rect.top());
  } else {
    SetLine(-1);
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void ZnxSortView::dragLeaveEvent(QDragLeaveEvent *event) {
  SetLine(-1);
  event->accept();
}

void ZnxSortView::SetLine(int y) {
  // -1 means no line. An unchanged value does nothing, so repeated move events over the same spot
  // cause no repaint.
  if (y == m_InsertLine)
    return;
  // The old line's band is painted again without it.
  const int width = viewport()->width();
  if (m_InsertLine >= 0)
    viewport()->update(QRect(3, m_InsertLine - 1, width - 8, 3));
  m_InsertLine = y;
  if (m_InsertLine >= 0)
    viewport()->update(QRect(3, m_InsertLine - 1, width - 8, 3));
}

void ZnxSortView::paintEvent(QPaintEvent *event) {
  QTreeWidget::paintEvent(event);
  if (m_InsertLine < 0)
    return;
  QPainter painter(viewport());
  // XOR with white inverts the pixels under the line, so the line shows on any row colour.
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setPen(QPen(Qt::white, 1));
  painter.drawLine(3, m_InsertLine, viewport()->width() - 6, m_InsertLine);
}

void ZnxSortView::dropEvent(QDropEvent *event) {
  if (!MayDrop(event)) {
    SetLine(-1);
    event->ignore();
    return;
  }
  // The drop is accepted before the checks below, so a drop without text or without an order is
  // accepted and changes nothing.
  event->setDropAction(Qt::MoveAction);
  event->accept();
  // The locker is held for the rest of the drop, across the history insert, the key change and the
  // output update.
  ZnUpdateLocker locker(0);
  SetLine(-1);
  if (!event->mimeData()->hasText())
    return;
  ZnInterpolator *sorting = GetSorting();
  CEBPtrArray<ZnNode> *order = GetOrder();
  if (!sorting || !order)
    return;
  ZnTimeMgr *timeMgr = ZnContext::GetTimeMgr();
  const float time = timeMgr ? timeMgr->GetAbs() : 0.0f;

  bool below = false;
  QTreeWidgetItem *targetItem = TargetAt(event->position().toPoint().y(), &below);
  // lines maps each shown node id to whether its line is selected. entries then pairs every order
  // entry, in order, with its listed and selected flags, so Drop receives the whole order,
  // including the nodes that are not shown.
  std::unordered_map<uint16_t, bool> lines;
  for (int i = 0; i < topLevelItemCount(); ++i)
    lines.emplace(IdOf(topLevelItem(i)), topLevelItem(i)->isSelected());
  std::vector<znx::sortorder::Entry> entries;
  entries.reserve(static_cast<std::size_t>(order->GetSize()));
  const void *target = nullptr;
  for (ZnNode *node : *order) {
    const auto line = node && IsListed(node) ? lines.find(node->GetId()) : lines.end();
    const bool listed = line != lines.end();
    entries.push_back({node, listed, listed && line->second});
    // The target is the first listed entry with the target line's id. With no line under the
    // cursor, the target stays null and below stays false.
    if (listed && targetItem && IdOf(targetItem) == node->GetId() && !target)
      target = node;
  }
  // A line whose node left the order meanwhile is no target.
  if (targetItem && !target)
    return;
  // Drop returns the whole new order as plain pointers, which are turned back into nodes for the
  // key.
  const std::vector<const void *> moved = znx::sortorder::Drop(entries, target, below);
  CEBPtrArray<ZnNode> next;
  for (const void *node : moved)
    next.AddLast(static_cast<ZnNode *>(const_cast<void *>(node)));

  ZnHistory *history = ZnContext::GetHistory();
  // The history entry is inserted before the key changes and committed after it, so both steps
  // fall inside one entry.
  history->Insert(new ZnKeyframeRangeState(sorting, time), CEBString("Sort"));
  // A key that already sits at this exact time gets the new order written in and is reported
  // changed. Otherwise a new key holding the order is added at that time.
  if (ZnKeyframeItem *key = sorting->GetItem(time)) {
    key->GetO()->SetDataC(&next);
    sorting->OnChanged(key);
  } else {
    sorting->Add(sorting->NewC(&next, time));
  }
  history->Commit(CEBString("Sorting"));
  // Sets the channel's output for the drop time again, so the order that GetOrder reads reflects
  // the new key.
  sorting->SetOutputDataE(time);
}
