#include "ZnxSceneTree.h"

#include "CEBSignal.h"
#include "CUIContext.h"
#include "CUIDragObject.h"
#include "CUIPixmapCache.h"
#include "ZnContext.h"
#include "ZnEventMgr.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnNode.h"
#include "ZnResolver.h"
#include "ZnResource.h"
#include "ZnResourceLoader.h"
#include "ZnResourceMgr.h"
#include "ZnSceneNode.h"
#include "ZnSelectionMgr.h"
#include "ZnUpdateLocker.h"
#include "internal/QtText.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QTimer>

#include <memory>
#include <unordered_set>
#include <vector>

namespace {

// A rename starts only this long after the item was made or its box changed.
constexpr qint64 kRenameDelayMs = 1000;
// The view lays out its open items recursively, a few hundred bytes of stack
// per level: items deeper than this are made closed, so that a copy chain of
// any depth cannot overflow the stack.
constexpr int kOpenDepth = 1000;
// The node's picture: 16 x 16, framed and centred.
constexpr uint32_t kPictureFlags = 5;
// Selections of more ranges than this are handled as a whole: range by range
// the view's costs grow with the square of their number.
constexpr qsizetype kPlacedRanges = 64;

struct OutputData {
  ZnInterpolator *channel;
  void operator()(void *data) const { channel->DeleteOutputData(data); }
};

} // namespace

// --- Item -----------------------------------------------------------------

ZnxSceneTreeItem::ZnxSceneTreeItem(ZnNode *node, int depth) : m_pNode(node), m_Depth(depth) {
  setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable |
           Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
  m_Timer.start();
}

ZnInterpolator *ZnxSceneTreeItem::GetVisibility() const {
  if (!m_pNode)
    return nullptr;
  ZnInterpolator *channel = m_pNode->GetRecord().Get(m_VisibleId);
  // Only a one-byte value can be a switch.
  return channel && channel->GetOutputDataSize() == 1 && channel->GetInputDataSize() == 1 ? channel : nullptr;
}

bool ZnxSceneTreeItem::IsVisible() const {
  ZnInterpolator *channel = GetVisibility();
  if (!channel)
    return true;
  // Read into a buffer of its own: the channel's output stays at the
  // scene's time.
  const std::unique_ptr<void, OutputData> value(channel->NewOutputData(), OutputData{channel});
  if (!value)
    return true;
  channel->EvaluateOutput(0.0f, value.get());
  return *static_cast<const uint8_t *>(value.get()) != 0;
}

bool ZnxSceneTreeItem::SetVisible(bool visible) {
  ZnInterpolator *channel = GetVisibility();
  if (!channel)
    return false;
  uint8_t state = visible ? 1 : 0;
  if (ZnKeyframeItem *key = channel->GetItem(0.0f)) {
    key->GetO()->SetDataC(&state);
    channel->OnChanged(key);
  } else {
    channel->Add(channel->NewC(&state, 0.0f));
  }
  channel->MakeOutputData();
  channel->SetOutputDataE(0.0f);
  return true;
}

QVariant ZnxSceneTreeItem::data(int column, int role) const {
  if (column == 0) {
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return m_pNode ? znx::toQString(m_pNode->GetName()) : QString();
    case Qt::CheckStateRole:
      return IsVisible() ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole:
      // The node's picture as every view of the editor shows it; the cache
      // owns it and draws it once.
      if (const QPixmap *picture = m_pNode ? CUIPixmapCache::Create(m_pNode, 0.0f, 16, 16, kPictureFlags) : nullptr)
        return *picture;
      return {};
    default:
      break;
    }
  }
  return QTreeWidgetItem::data(column, role);
}

void ZnxSceneTreeItem::setData(int column, int role, const QVariant &value) {
  if (column != 0 || !m_pNode)
    return QTreeWidgetItem::setData(column, role, value);
  if (role == Qt::EditRole || role == Qt::DisplayRole) {
    // A refused name leaves the node's, which the item shows again.
    CUIContext::Rename(m_pNode, znx::toCEBString(value.toString()));
    emitDataChanged();
    return;
  }
  if (role == Qt::CheckStateRole) {
    m_Timer.restart();
    if (QTreeWidget *tree = treeWidget())
      tree->closePersistentEditor(this, 0);
    const bool on = value.toInt() == Qt::Checked;
    if (GetVisibility() && on != IsVisible()) {
      ZnUpdateLocker locker(0);
      SetVisible(on);
    }
    emitDataChanged();
    return;
  }
  QTreeWidgetItem::setData(column, role, value);
}

// --- Tree -----------------------------------------------------------------

ZnxSceneTree::ZnxSceneTree(QWidget *parent, const QString &name) : QTreeWidget(parent) {
  setObjectName(name);
  const auto data = reinterpret_cast<uintptr_t>(this);
  if (ZnResolver *resolver = ZnContext::GetResolver())
    resolver->OnNameChangedConnectSignal(
        new CEBSignalM<ZnxSceneTree, void *, CEBString>(this, &ZnxSceneTree::onNameChanged, data));
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  selection->OnNodeSelectConnectSignal(new CEBSignalM<ZnxSceneTree, ZnNode *>(this, &ZnxSceneTree::onNodeSelect, data));
  selection->OnNodeUnSelectConnectSignal(
      new CEBSignalM<ZnxSceneTree, ZnNode *>(this, &ZnxSceneTree::onNodeUnSelect, data));
  selection->OnNodeSelectionChangedConnectSignal(
      new CEBSignalM<ZnxSceneTree>(this, &ZnxSceneTree::onNodeSelectionChanged, data));
  // The context's events leave their listeners to the caller.
  m_pSceneSignal = std::make_unique<CEBSignalM<ZnxSceneTree, ZnSceneNode *, ZnSceneNode *>>(
      this, &ZnxSceneTree::onSceneChanged, data);
  ZnContext::OnSceneChangedConnectSignal(
      static_cast<CEBBaseSignal<ZnSceneNode *, ZnSceneNode *> *>(m_pSceneSignal.get()));
  m_pParentSignal =
      std::make_unique<CEBSignalM<ZnxSceneTree, ZnNode *, ZnNode *>>(this, &ZnxSceneTree::onSetParent, data);
  ZnContext::OnSetParentConnectSignal(static_cast<CEBBaseSignal<ZnNode *, ZnNode *> *>(m_pParentSignal.get()));
  ZnContext::GetEventMgr()->OnTriggerConnectSignal(
      new CEBSignalM<ZnxSceneTree, CEBString, uintptr_t>(this, &ZnxSceneTree::onTrigger, data));

  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setAutoScroll(true);
  setRootIsDecorated(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setColumnCount(1);
  setHeaderLabels({QStringLiteral("Name")});
  setSortingEnabled(false);
  header()->hide();
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this, &ZnxSceneTree::OnContextMenuRequested);
  connect(this, &QTreeWidget::itemSelectionChanged, this, &ZnxSceneTree::OnSelectionChanged);

  if (ZnSceneNode *scene = ZnContext::GetSceneNode())
    Build(scene);
}

ZnxSceneTree::~ZnxSceneTree() {
  const auto data = reinterpret_cast<uintptr_t>(this);
  if (ZnResolver *resolver = ZnContext::GetResolver())
    resolver->OnNameChangedDisconnectSignalByData(data);
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  selection->OnNodeSelectDisconnectSignalByData(data);
  selection->OnNodeUnSelectDisconnectSignalByData(data);
  selection->OnNodeSelectionChangedDisconnectSignalByData(data);
  ZnContext::OnSceneChangedDisconnectSignalByData(data);
  ZnContext::OnSetParentDisconnectSignalByData(data);
  ZnContext::GetEventMgr()->OnTriggerDisconnectSignalByData(data);
  disconnect(this, nullptr, this, nullptr);
  Clear();
}

ZnxSceneTreeItem *ZnxSceneTree::FindItem(ZnNode *node) const {
  const auto found = m_Items.find(node);
  return found == m_Items.end() ? nullptr : found->second;
}

void ZnxSceneTree::Build(ZnNode *root) {
  if (!root || m_Items.contains(root))
    return;
  ZnxSceneTreeItem *above = nullptr;
  if (ZnNode *parent = root->GetParent()) {
    above = FindItem(parent);
    if (!above)
      return;
  }
  // The subtree is made apart and joins the view in one step. Copy chains
  // run deep: the walk keeps its own stack.
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  auto *top = new ZnxSceneTreeItem(root, above ? above->GetDepth() + 1 : 0);
  m_Items[root] = top;
  std::vector<ZnxSceneTreeItem *> opened, chosen;
  std::vector<ZnxSceneTreeItem *> stack{top};
  while (!stack.empty()) {
    ZnxSceneTreeItem *item = stack.back();
    stack.pop_back();
    ZnNode *node = item->GetNode();
    if (selection->IsSelected(node))
      chosen.push_back(item);
    if (node->GetFirstChild() && item->GetDepth() < kOpenDepth)
      opened.push_back(item);
    for (ZnNode *child = node->GetFirstChild(); child; child = child->GetNext()) {
      auto *childItem = new ZnxSceneTreeItem(child, item->GetDepth() + 1);
      item->addChild(childItem);
      m_Items[child] = childItem;
    }
    for (int i = item->childCount() - 1; i >= 0; --i)
      stack.push_back(static_cast<ZnxSceneTreeItem *>(item->child(i)));
  }
  // With a whole layout pending, the view only notes each opened item;
  // otherwise every one of them searches the laid-out rows, and a chain
  // grown link by link costs its depth squared.
  scheduleDelayedItemsLayout();
  if (above) {
    // At the node's place among its siblings: a node put back by Undo goes
    // where it was, not to the end.
    int index = above->childCount();
    if (root->GetNext()) {
      index = 0;
      for (ZnNode *sibling = root->GetPrevious(); sibling; sibling = sibling->GetPrevious())
        index += FindItem(sibling) ? 1 : 0;
    }
    above->insertChild(index, top);
    if (above->GetDepth() < kOpenDepth)
      opened.push_back(above);
  } else {
    addTopLevelItem(top);
  }
  const bool mirroring = m_Mirroring;
  m_Mirroring = true;
  QItemSelection selected;
  for (ZnxSceneTreeItem *item : chosen)
    selected.select(indexFromItem(item), indexFromItem(item));
  if (!selected.isEmpty())
    selectionModel()->select(selected, QItemSelectionModel::Select);
  for (ZnxSceneTreeItem *item : opened)
    item->setExpanded(true);
  m_Mirroring = mirroring;
}

void ZnxSceneTree::Remove(ZnxSceneTreeItem *item) {
  if (!item)
    return;
  const bool mirroring = m_Mirroring;
  m_Mirroring = true;
  // The subtree leaves the view in one step; then its items go leaves
  // first, so that no item deletes a deep subtree of its own and the view
  // hears of none of them.
  if (QTreeWidgetItem *parent = item->parent())
    parent->takeChild(parent->indexOfChild(item));
  else
    takeTopLevelItem(indexOfTopLevelItem(item));
  std::vector<QTreeWidgetItem *> order{item};
  for (std::size_t i = 0; i < order.size(); ++i)
    for (int c = 0; c < order[i]->childCount(); ++c)
      order.push_back(order[i]->child(c));
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    m_Items.erase(static_cast<ZnxSceneTreeItem *>(*it)->GetNode());
    delete *it;
  }
  m_Mirroring = mirroring;
}

void ZnxSceneTree::Clear() {
  while (topLevelItemCount() > 0)
    Remove(static_cast<ZnxSceneTreeItem *>(topLevelItem(topLevelItemCount() - 1)));
  m_Items.clear();
}

void ZnxSceneTree::onSceneChanged(ZnSceneNode *, ZnSceneNode *newScene, uintptr_t) {
  Clear();
  if (newScene)
    Build(newScene);
}

void ZnxSceneTree::onSetParent(ZnNode *node, ZnNode *oldParent, uintptr_t) {
  if (!node)
    return;
  if (oldParent || FindItem(node)) {
    ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
    selection->Block();
    Remove(FindItem(node));
    if (node->GetParent())
      Build(node);
    selection->UnBlock();
  } else if (node->GetParent()) {
    Build(node);
  }
}

void ZnxSceneTree::onNodeSelect(ZnNode *node, uintptr_t) {
  if (m_Mirror.empty())
    // A change that the kernel does not announce is mirrored all the same.
    QTimer::singleShot(0, this, &ZnxSceneTree::MirrorSelection);
  m_Mirror.emplace_back(node, true);
}

void ZnxSceneTree::onNodeUnSelect(ZnNode *node, uintptr_t) {
  if (m_Mirror.empty())
    QTimer::singleShot(0, this, &ZnxSceneTree::MirrorSelection);
  m_Mirror.emplace_back(node, false);
}

void ZnxSceneTree::onNodeSelectionChanged(uintptr_t) { MirrorSelection(); }

void ZnxSceneTree::MirrorSelection() {
  if (m_Mirror.empty())
    return;
  // The last change of each node holds.
  std::unordered_map<ZnNode *, bool> last;
  for (const auto &[node, on] : m_Mirror)
    last[node] = on;
  m_Mirror.clear();
  std::vector<ZnxSceneTreeItem *> selected, unselected;
  for (const auto &[node, on] : last)
    if (ZnxSceneTreeItem *item = FindItem(node); item && item->isSelected() != on)
      (on ? selected : unselected).push_back(item);
  if (selected.empty() && unselected.empty())
    return;
  const auto range = [this](ZnxSceneTreeItem *item) {
    const QModelIndex index = indexFromItem(item);
    return QItemSelectionRange(index, index);
  };
  const bool mirroring = m_Mirroring;
  m_Mirroring = true;
  if (selected.size() + unselected.size() > kPlacedRanges) {
    // The selection model compares every range given with every range held:
    // many changes are applied as the whole new selection.
    std::unordered_set<ZnxSceneTreeItem *> leaving(unselected.begin(), unselected.end());
    QItemSelection whole;
    for (QTreeWidgetItem *item : selectedItems())
      if (!leaving.contains(static_cast<ZnxSceneTreeItem *>(item)))
        whole.append(range(static_cast<ZnxSceneTreeItem *>(item)));
    for (ZnxSceneTreeItem *item : selected)
      whole.append(range(item));
    selectionModel()->select(whole, QItemSelectionModel::ClearAndSelect);
  } else {
    QItemSelection on, off;
    for (ZnxSceneTreeItem *item : selected)
      on.append(range(item));
    for (ZnxSceneTreeItem *item : unselected)
      off.append(range(item));
    if (!off.isEmpty())
      selectionModel()->select(off, QItemSelectionModel::Deselect);
    if (!on.isEmpty())
      selectionModel()->select(on, QItemSelectionModel::Select);
  }
  m_Mirroring = mirroring;
}

void ZnxSceneTree::onNameChanged(void *, CEBString, uintptr_t) {
  // The items read their text from their nodes.
  viewport()->update();
}

void ZnxSceneTree::OnSelectionChanged() {
  if (m_Mirroring)
    return;
  CEBPtrArray<ZnNode> nodes;
  for (QTreeWidgetItemIterator it(this, QTreeWidgetItemIterator::Selected); *it; ++it)
    nodes.AddLast(static_cast<ZnxSceneTreeItem *>(*it)->GetNode());
  ZnContext::GetSelectionMgr()->ReplaceNodes(&nodes);
}

QRegion ZnxSceneTree::visualRegionForSelection(const QItemSelection &selection) const {
  // Placing each of many ranges searches the laid-out rows: a thousand took
  // a tenth of a second. The whole viewport is painted again instead.
  if (selection.size() > kPlacedRanges)
    return QRegion(viewport()->rect());
  return QTreeWidget::visualRegionForSelection(selection);
}

bool ZnxSceneTree::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
  if (trigger == SelectedClicked || trigger == EditKeyPressed || trigger == DoubleClicked) {
    auto *item = static_cast<ZnxSceneTreeItem *>(itemFromIndex(index));
    // A click on the check box must not turn into a rename right away.
    if (!item || item->GetTimer().elapsed() <= kRenameDelayMs)
      return false;
  }
  return QTreeWidget::edit(index, trigger, event);
}

QMenu *ZnxSceneTree::NewContextMenu(QWidget *parent) {
  CEBPtrArray<ZnNode> *nodes = ZnContext::GetSelectionMgr()->GetMultipleNodes();
  if (nodes->GetSize() == 0)
    return nullptr;
  bool someHidden = false, someVisible = false;
  for (ZnNode *node : *nodes) {
    ZnxSceneTreeItem probe(node);
    if (!probe.GetVisibility())
      continue;
    (probe.IsVisible() ? someVisible : someHidden) = true;
  }
  auto *menu = new QMenu(parent);
  auto add = [this, menu](int id, const char *text) {
    QAction *action = menu->addAction(QString::fromLatin1(text));
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { RunMenuAction(id); });
  };
  add(Configure, "Configure ...");
  if (someHidden || someVisible)
    menu->addSeparator();
  if (someHidden)
    add(Show, "Show");
  if (someVisible)
    add(Hide, "Hide");
  menu->addSeparator();
  add(Cut, "Cut");
  add(Copy, "Copy");
  add(Paste, "Paste");
  add(Delete, "Delete");
  return menu;
}

void ZnxSceneTree::OnContextMenuRequested(const QPoint &position) {
  const std::unique_ptr<QMenu> menu(NewContextMenu(this));
  if (!menu)
    return;
  // Each entry acts through its own triggered() signal.
  menu->exec(viewport()->mapToGlobal(position));
}

void ZnxSceneTree::RunMenuAction(int id) {
  ZnEventMgr *events = ZnContext::GetEventMgr();
  switch (id) {
  case Configure:
    events->Trigger(CEBString("ConfigureNodes"), 0);
    break;
  case Show:
  case Hide:
    SetSelectedVisible(id == Show);
    break;
  case Cut:
    events->Trigger(CEBString("Cut"), 0);
    break;
  case Copy:
    events->Trigger(CEBString("Copy"), 0);
    break;
  case Paste:
    events->Trigger(CEBString("Paste"), 0);
    break;
  case Delete:
    events->Trigger(CEBString("Delete"), 0);
    break;
  default:
    break;
  }
}

void ZnxSceneTree::SetSelectedVisible(bool visible) {
  ZnUpdateLocker locker(0);
  for (ZnNode *node : *ZnContext::GetSelectionMgr()->GetMultipleNodes())
    ZnxSceneTreeItem(node).SetVisible(visible);
  viewport()->update();
}

void ZnxSceneTree::onTrigger(CEBString name, uintptr_t, uintptr_t) {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  ZnNode *node = selection->GetSingleNode();
  if (!hasFocus() || !node || selection->GetMultipleNodes()->GetSize() != 1)
    return;
  if (name.IsEqualNoCase(CEBString("Copy"))) {
    ZnResource *resource = ZnContext::GetResourceLoader()->SaveNode(node, false, 0, 0);
    if (!resource)
      return;
    resource->SetName(CEBString("Copy of [") + node->GetName() + "]");
    ZnContext::GetClipboard()->Add(resource);
  } else if (name.IsEqualNoCase(CEBString("Delete"))) {
    CUIContext::DeleteNodeSelection();
    CUIContext::Commit(CEBString("Delete multiple nodes"));
  } else if (name.IsEqualNoCase(CEBString("Paste"))) {
    if (ZnResource *resource = ZnContext::GetClipboard()->GetLast()) {
      CUIDragObject payload(resource);
      CUIDragObject::Paste(&payload, node, CUIDragObject::m_CopyMode, nullptr);
    }
  }
}

void ZnxSceneTree::dragEnterEvent(QDragEnterEvent *event) {
  // A class from a shelf, or a node: its own or one that another view drags.
  // Over each item the paste rules decide.
  const QMimeData *payload = event->mimeData();
  if (!payload->hasFormat(QLatin1String(CUIDragObject::m_RepositoryEntryFormat)) &&
      !dynamic_cast<ZnNode *>(CUIDragObject::Decode2CEBFactoryObject(payload))) {
    event->ignore();
    return;
  }
  if (event->proposedAction() == Qt::CopyAction)
    event->acceptProposedAction();
  else
    event->accept();
}

void ZnxSceneTree::dragMoveEvent(QDragMoveEvent *event) {
  auto *item = static_cast<ZnxSceneTreeItem *>(itemAt(event->position().toPoint()));
  if (!item) {
    event->ignore();
    return;
  }
  if (!item->isSelected()) {
    // The drop target shows as the selection.
    ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
    selection->Block();
    clearSelection();
    item->setSelected(true);
    selection->UnBlock();
  }
  // Ctrl pressed or let go during the drag changes what the drop does.
  const CUIDragObject::DropKeys keys(event->modifiers());
  m_DropOperations = CUIDragObject::CanPaste(event->mimeData(), item->GetNode());
  if (m_DropOperations != 0)
    CUIDragObject::AcceptAs(event, m_DropOperations);
  else
    event->ignore();
}

void ZnxSceneTree::dropEvent(QDropEvent *event) {
  auto *item = static_cast<ZnxSceneTreeItem *>(itemAt(event->position().toPoint()));
  if (!item) {
    event->ignore();
    return;
  }
  // The keys held at the drop decide, whatever the last move saw.
  const CUIDragObject::DropKeys keys(event->modifiers());
  m_DropOperations = CUIDragObject::CanPaste(event->mimeData(), item->GetNode());
  if (m_DropOperations != 0 && CUIDragObject::Paste(event->mimeData(), item->GetNode(), m_DropOperations, nullptr))
    CUIDragObject::AcceptAs(event, m_DropOperations);
  else
    event->ignore();
}

void ZnxSceneTree::startDrag(Qt::DropActions) {
  CEBPtrArray<ZnNode> *nodes = ZnContext::GetSelectionMgr()->GetMultipleNodes();
  if (nodes->GetSize() == 0 || !nodes->GetAt(0))
    return;
  auto *drag = new QDrag(this);
  drag->setMimeData(new CUIDragObject(nodes->GetAt(0)));
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}
