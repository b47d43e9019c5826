/*
 * Builds a tool bar that clones the selected node a chosen number of times and attaches each clone
 * under a parent picked from a combo box. The combo box holds two fixed choices, then the names of
 * all live nodes, kept current by the node add and remove signals and the resolver's rename and
 * clear signals. Those handlers only mark the list stale and post one queued Flush, which compares
 * the live names with m_Names and merges new ones in collation order. OnActivate flushes, makes
 * the copies, commits them as one history entry, then flushes again to list their names.
 */
#include "ZnxCopyNodeTool.h"

#include <QComboBox>
#include <QSpinBox>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "CEBLog.h"
#include "CEBResolver.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnNode.h"
#include "ZnNodeState.h"
#include "ZnResolver.h"
#include "ZnSelectionMgr.h"
#include "internal/ToolBarParts.h"

namespace {

// These texts double as keys: OnActivate compares the chosen text with them first, so a node
// carrying one of these names is read as the fixed choice.
const QString kCurrentParent = QStringLiteral("Current parent");
const QString kPreviousCopy = QStringLiteral("Previous copy");
// The items before the node names.
constexpr int kFixed = 2;

QString NodeName(ZnNode *node) {
  const CEBString name = node->GetName();
  return QString::fromUtf8(name.GetView().data(), static_cast<qsizetype>(name.GetView().size()));
}

} // namespace

ZnxCopyNodeTool::ZnxCopyNodeTool() {
  // The object's address is the data each signal carries; the handlers ignore it, and Disconnect
  // finds the signals by id instead.
  const auto self = reinterpret_cast<uintptr_t>(this);
  m_pAddSignal = std::make_unique<CEBSignalM<ZnxCopyNodeTool, ZnNode *>>(this, &ZnxCopyNodeTool::OnNodeAdd, self);
  m_pRemoveSignal =
      std::make_unique<CEBSignalM<ZnxCopyNodeTool, ZnNode *>>(this, &ZnxCopyNodeTool::OnNodeRemove, self);
}

ZnxCopyNodeTool::~ZnxCopyNodeTool() { Disconnect(); }

void ZnxCopyNodeTool::Disconnect() {
  // m_Connected makes a second call, from OnDestroy and then the destructor, do nothing.
  if (!m_Connected)
    return;
  m_Connected = false;
  ZnNode::OnAddDisconnectSignalById(m_pAddSignal->GetId());
  ZnNode::OnRemoveDisconnectSignalById(m_pRemoveSignal->GetId());
  // A resolver of an earlier kernel start is gone, and its listeners with it.
  if (m_pResolver && m_pResolver == ZnContext::GetResolver()) {
    m_pResolver->OnClearDisconnectSignalById(m_ClearSignalId);
    m_pResolver->OnNameChangedDisconnectSignalById(m_NameSignalId);
  }
  m_pResolver = nullptr;
}

bool ZnxCopyNodeTool::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!CUIComponent::OnRead(parser, flags))
    return false;
  QMainWindow *main = znx_toolbar::LastMainWindow();
  if (!main) {
    CEBLog::Error("[" + CEBString(GetClassNameA()) + "] no main window \"Main\" to add the tool bar to");
    return false;
  }
  QToolBar *bar = znx_toolbar::AddToolBar(main, QStringLiteral("Copy nodes"));
  m_pCopies = znx_toolbar::AddSpinBox(
      bar, QStringLiteral("copies"), 1, QStringLiteral("Copies"),
      QStringLiteral("In this box, you can choose how many copies are taken of the object you have selected in the "
                     "tree view"));
  auto *parent = new QComboBox(bar);
  parent->setObjectName(QStringLiteral("Parent"));
  parent->setFixedWidth(200);
  parent->setToolTip(QStringLiteral("Parent"));
  parent->setWhatsThis(QStringLiteral("Here you can choose, to which parent the copies will be attached"));
  bar->addWidget(parent);
  m_pParent = parent;
  Fill();
  QToolButton *button =
      znx_toolbar::AddButton(bar, QStringLiteral("/UI/Copy_Nodes.xpm"), QStringLiteral("Ctrl+Shift+n"),
                             QStringLiteral("Copy nodes"),
                             QStringLiteral("This icon is used to paste the selected pasted objects"));
  connect(bar, &QObject::destroyed, this, &ZnxCopyNodeTool::OnDestroy);
  connect(button, &QToolButton::clicked, this, &ZnxCopyNodeTool::OnActivate);

  // The unique_ptrs keep owning these signal objects; the destructor's Disconnect removes them by
  // id before the members are freed.
  ZnNode::OnAddConnectSignal(static_cast<CEBBaseSignal<ZnNode *> *>(m_pAddSignal.get()));
  ZnNode::OnRemoveConnectSignal(static_cast<CEBBaseSignal<ZnNode *> *>(m_pRemoveSignal.get()));
  m_pResolver = ZnContext::GetResolver();
  if (m_pResolver) {
    const auto self = reinterpret_cast<uintptr_t>(this);
    m_ClearSignalId = m_pResolver->OnClearConnectSignal(
        new CEBSignalM<ZnxCopyNodeTool>(this, &ZnxCopyNodeTool::OnResolverClear, self));
    // A node is named after it came (a new node of the shelves takes its
    // class's name) and renamed later: the list shows the names of now.
    m_NameSignalId = m_pResolver->OnNameChangedConnectSignal(
        new CEBSignalM<ZnxCopyNodeTool, void *, CEBString>(this, &ZnxCopyNodeTool::OnNameChanged, self));
  }
  m_Connected = true;
  SetWidget(bar);
  return true;
}

void ZnxCopyNodeTool::OnDestroy() {
  Disconnect();
  Release();
}

void ZnxCopyNodeTool::Fill() {
  m_Names.clear();
  m_Listed.clear();
  m_Stale = true;
  Flush();
}

void ZnxCopyNodeTool::ShowNames(const QString &current) {
  if (!m_pParent)
    return;
  QStringList items{kCurrentParent, kPreviousCopy};
  items.reserve(kFixed + static_cast<qsizetype>(m_Names.size()));
  for (const Name &name : m_Names)
    items.push_back(name.text);
  m_pParent->clear();
  m_pParent->addItems(items);
  // findText gives -1 when the text is no longer listed; max turns that into 0, so the choice
  // falls back to "Current parent".
  m_pParent->setCurrentIndex(std::max(0, m_pParent->findText(current)));
}

void ZnxCopyNodeTool::PostFlush() {
  // m_Stale is set on every call but a Flush is posted only when none is pending, so a burst of
  // thousands of node events becomes one rebuild on a later event loop turn.
  m_Stale = true;
  if (m_FlushPosted)
    return;
  m_FlushPosted = true;
  QMetaObject::invokeMethod(this, &ZnxCopyNodeTool::Flush, Qt::QueuedConnection);
}

void ZnxCopyNodeTool::OnNodeAdd(ZnNode *node, uintptr_t) {
  if (node)
    PostFlush();
}

void ZnxCopyNodeTool::OnNodeRemove(ZnNode *node, uintptr_t) {
  if (!node)
    return;
  // Its address may come back with another node before the update.
  m_Listed.erase(node);
  PostFlush();
}

void ZnxCopyNodeTool::OnNameChanged(void *, CEBString, uintptr_t) { PostFlush(); }

void ZnxCopyNodeTool::Flush() {
  // Cleared first so that a change arriving after this point posts a new update.
  m_FlushPosted = false;
  if (!m_Stale)
    return;
  m_Stale = false;
  const QString current = m_pParent ? m_pParent->currentText() : QString();
  // Only a node item can follow a rename; the fixed items keep their text.
  const bool nodeChosen = m_pParent && m_pParent->currentIndex() >= kFixed;
  QString chosen = current;
  // Every live node's name now; a chosen node that was renamed stays chosen
  // under its new name.
  std::unordered_map<const ZnNode *, QString> listed;
  std::unordered_set<QString> names;
  const auto count = static_cast<std::size_t>(ZnNode::GetArray()->GetSize());
  listed.reserve(count);
  names.reserve(count);
  for (ZnNode *node : *ZnNode::GetArray()) {
    if (!node)
      continue;
    QString name = NodeName(node);
    // Old text equal to the chosen text and new text different means the chosen node was renamed:
    // "Box" renamed "Lid" moves the choice to "Lid". If several nodes had the chosen text, the
    // last one visited decides.
    if (auto was = m_Listed.find(node);
        nodeChosen && was != m_Listed.end() && was->second == current && name != current)
      chosen = name;
    // The set holds each text once, so nodes with the same name share one item.
    names.insert(name);
    listed.emplace(node, std::move(name));
  }
  m_Listed = std::move(listed);

  // Names that went leave the list; the rest keep their places.
  const auto kept =
      std::remove_if(m_Names.begin(), m_Names.end(), [&](const Name &name) { return !names.contains(name.text); });
  bool changed = kept != m_Names.end();
  m_Names.erase(kept, m_Names.end());
  for (const Name &name : m_Names)
    names.erase(name.text);
  // Names that came are merged in, sorted: a scene read adds thousands at
  // once.
  if (!names.empty()) {
    std::vector<Name> incoming;
    incoming.reserve(names.size());
    for (const QString &name : names)
      incoming.push_back({name, m_Collator.sortKey(name)});
    // Collation key first, then plain text, so names that collate equal still get one fixed order;
    // merge needs both inputs sorted by this same rule.
    const auto less = [](const Name &a, const Name &b) {
      const int order = a.key.compare(b.key);
      return order < 0 || (order == 0 && a.text < b.text);
    };
    std::sort(incoming.begin(), incoming.end(), less);
    std::vector<Name> merged;
    merged.reserve(m_Names.size() + incoming.size());
    std::merge(std::make_move_iterator(m_Names.begin()), std::make_move_iterator(m_Names.end()),
               std::make_move_iterator(incoming.begin()), std::make_move_iterator(incoming.end()),
               std::back_inserter(merged), less);
    m_Names = std::move(merged);
    changed = true;
  }
  // The combo box is rebuilt only when the names or the chosen text changed, since ShowNames
  // clears and refills every item.
  if (changed || chosen != current)
    ShowNames(chosen);
}

// After the resolver clears, the list is rebuilt from scratch at once rather than posted, and
// rename tracking starts over.
void ZnxCopyNodeTool::OnResolverClear(uintptr_t) { Fill(); }

void ZnxCopyNodeTool::OnActivate() {
  if (!m_pCopies || !m_pParent)
    return;
  Flush();
  // The current kernel object: the tool manager's selected tool is an
  // object of the selection too, the latest one.
  auto *node = dynamic_cast<ZnNode *>(ZnContext::GetSelectionMgr()->GetSingleUnknown());
  if (!node)
    return;
  // A root (the scene itself) has no parent for its copies, and cannot be
  // one for "Previous copy" either: the copies would be left unattached.
  if (!node->GetParent()) {
    CEBLog::Warning("[" + node->GetName() + "] a node without a parent is not copied");
    return;
  }
  const QString choice = m_pParent->currentText();
  const int copies = m_pCopies->value();
  ZnHistory *history = ZnContext::GetHistory();
  ZnNode *previous = nullptr;
  int made = 0;
  // With "Previous copy" and three copies the chain is copy 1 under node, copy 2 under copy 1,
  // copy 3 under copy 2; with "Current parent" all three become siblings of node.
  for (int i = 0; i < copies; ++i) {
    CEBFactoryObject *clone = node->Clone();
    auto *copy = dynamic_cast<ZnNode *>(clone);
    if (!copy) {
      if (clone)
        clone->Release();
      CEBLog::Error("[" + node->GetName() + "] could not be copied");
      break;
    }
    ZnNode *parent = nullptr;
    if (choice == kPreviousCopy) {
      parent = previous ? previous : node;
    } else if (choice == kCurrentParent) {
      parent = node->GetParent();
    } else {
      // A named parent is looked up again for each copy; when none is found, the error is logged
      // and the loop stops after releasing the fresh clone.
      ZnResolver *resolver = ZnContext::GetResolver();
      const QByteArray name = choice.toUtf8();
      parent = resolver ? dynamic_cast<ZnNode *>(static_cast<CEBFactoryObject *>(
                              resolver->Find(CEBString(name.constData()), ZnNode::m_ClassId)))
                        : nullptr;
      if (!parent)
        CEBLog::Error("[" + CEBString(name.constData()) + "] no node of that name to attach the copies to");
    }
    if (!parent) {
      copy->Release();
      break;
    }
    // The state is recorded by the copy's id before the copy is attached, and joins the entry
    // committed below.
    history->Insert(new ZnNodeState(copy->GetId()));
    copy->SetParentT(parent);
    // Each copy's reference is held until the next copy has been attached under it, then dropped;
    // the last one is dropped after the loop.
    if (previous)
      previous->Release();
    previous = copy;
    ++made;
  }
  if (previous)
    previous->Release();
  // The copies' names join the list now; the chosen item stays chosen.
  Flush();
  // Flush may rebuild the items and move the selection, so the choice is set again by its text
  // while it is still listed.
  const int index = m_pParent->findText(choice);
  if (index >= 0)
    m_pParent->setCurrentIndex(index);
  if (made > 0)
    history->Commit("Copy nodes");
}
