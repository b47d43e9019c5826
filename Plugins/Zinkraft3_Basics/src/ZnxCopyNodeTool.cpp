#include "ZnxCopyNodeTool.h"

#include <QComboBox>
#include <QSpinBox>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <iterator>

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
  const auto self = reinterpret_cast<uintptr_t>(this);
  m_pAddSignal = std::make_unique<CEBSignalM<ZnxCopyNodeTool, ZnNode *>>(this, &ZnxCopyNodeTool::OnNodeAdd, self);
  m_pRemoveSignal =
      std::make_unique<CEBSignalM<ZnxCopyNodeTool, ZnNode *>>(this, &ZnxCopyNodeTool::OnNodeRemove, self);
}

ZnxCopyNodeTool::~ZnxCopyNodeTool() { Disconnect(); }

void ZnxCopyNodeTool::Disconnect() {
  if (!m_Connected)
    return;
  m_Connected = false;
  ZnNode::OnAddDisconnectSignalById(m_pAddSignal->GetId());
  ZnNode::OnRemoveDisconnectSignalById(m_pRemoveSignal->GetId());
  // A resolver of an earlier kernel start is gone, and its listeners with it.
  if (m_pResolver && m_pResolver == ZnContext::GetResolver())
    m_pResolver->OnClearDisconnectSignalById(m_ClearSignalId);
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

  ZnNode::OnAddConnectSignal(static_cast<CEBBaseSignal<ZnNode *> *>(m_pAddSignal.get()));
  ZnNode::OnRemoveConnectSignal(static_cast<CEBBaseSignal<ZnNode *> *>(m_pRemoveSignal.get()));
  m_pResolver = ZnContext::GetResolver();
  if (m_pResolver)
    m_ClearSignalId = m_pResolver->OnClearConnectSignal(
        new CEBSignalM<ZnxCopyNodeTool>(this, &ZnxCopyNodeTool::OnResolverClear, reinterpret_cast<uintptr_t>(this)));
  m_Connected = true;
  SetWidget(bar);
  return true;
}

void ZnxCopyNodeTool::OnDestroy() {
  Disconnect();
  Release();
}

namespace {

bool KeyLess(const auto &a, const auto &b) { return a.key.compare(b.key) < 0; }

} // namespace

void ZnxCopyNodeTool::Fill() {
  m_Added.clear();
  m_Removed.clear();
  m_Names.clear();
  m_Names.reserve(static_cast<std::size_t>(ZnNode::GetArray()->GetSize()));
  for (ZnNode *node : *ZnNode::GetArray())
    if (node) {
      const QString name = NodeName(node);
      m_Names.push_back({name, m_Collator.sortKey(name)});
    }
  // Sorted once as a whole: a scene of many nodes is listed in n log n.
  std::stable_sort(m_Names.begin(), m_Names.end(), [](const Name &a, const Name &b) { return KeyLess(a, b); });
  m_Names.erase(std::unique(m_Names.begin(), m_Names.end(),
                            [](const Name &a, const Name &b) { return a.text == b.text; }),
                m_Names.end());
  ShowNames();
}

void ZnxCopyNodeTool::ShowNames() {
  if (!m_pParent)
    return;
  const QString current = m_pParent->currentText();
  QStringList items{kCurrentParent, kPreviousCopy};
  items.reserve(kFixed + static_cast<qsizetype>(m_Names.size()));
  for (const Name &name : m_Names)
    items.push_back(name.text);
  m_pParent->clear();
  m_pParent->addItems(items);
  m_pParent->setCurrentIndex(std::max(0, m_pParent->findText(current)));
}

void ZnxCopyNodeTool::PostFlush() {
  if (m_FlushPosted)
    return;
  m_FlushPosted = true;
  QMetaObject::invokeMethod(this, &ZnxCopyNodeTool::Flush, Qt::QueuedConnection);
}

void ZnxCopyNodeTool::OnNodeAdd(ZnNode *node, uintptr_t) {
  if (!node)
    return;
  const QString name = NodeName(node);
  // Gone and back within one batch: it keeps its place.
  if (auto removed = m_Removed.find(name); removed != m_Removed.end() && removed->second > 0) {
    --removed->second;
    return;
  }
  m_Added.push_back(name);
  PostFlush();
}

void ZnxCopyNodeTool::OnNodeRemove(ZnNode *node, uintptr_t) {
  if (!node)
    return;
  // Names that came before it are listed first, so that it may take one.
  if (!m_Added.empty())
    Flush();
  ++m_Removed[NodeName(node)];
  PostFlush();
}

void ZnxCopyNodeTool::Flush() {
  m_FlushPosted = false;
  bool changed = false;
  // Each name that went takes the first listed item of that name.
  if (!m_Removed.empty()) {
    const auto kept = std::remove_if(m_Names.begin(), m_Names.end(), [&](const Name &name) {
      auto removed = m_Removed.find(name.text);
      if (removed == m_Removed.end() || removed->second <= 0)
        return false;
      --removed->second;
      return true;
    });
    changed = kept != m_Names.end();
    m_Names.erase(kept, m_Names.end());
    m_Removed.clear();
  }
  // Names that came go after the names that compare equal, as one by one
  // insertion would put them; a name already listed is not listed again.
  if (!m_Added.empty()) {
    std::vector<Name> incoming;
    incoming.reserve(m_Added.size());
    for (QString &name : m_Added) {
      QCollatorSortKey key = m_Collator.sortKey(name);
      incoming.push_back({std::move(name), std::move(key)});
    }
    m_Added.clear();
    std::stable_sort(incoming.begin(), incoming.end(), [](const Name &a, const Name &b) { return KeyLess(a, b); });
    std::vector<Name> merged;
    merged.reserve(m_Names.size() + incoming.size());
    std::merge(std::make_move_iterator(m_Names.begin()), std::make_move_iterator(m_Names.end()),
               std::make_move_iterator(incoming.begin()), std::make_move_iterator(incoming.end()),
               std::back_inserter(merged), [](const Name &a, const Name &b) { return KeyLess(a, b); });
    // The same text has the same key: a repeat stands in the run of equal
    // keys before it.
    m_Names.clear();
    for (Name &name : merged) {
      bool repeated = false;
      for (auto it = m_Names.rbegin(); it != m_Names.rend() && it->key.compare(name.key) == 0 && !repeated; ++it)
        repeated = it->text == name.text;
      if (!repeated)
        m_Names.push_back(std::move(name));
    }
    changed = true;
  }
  if (changed)
    ShowNames();
}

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
    history->Insert(new ZnNodeState(copy->GetId()));
    copy->SetParentT(parent);
    if (previous)
      previous->Release();
    previous = copy;
    ++made;
  }
  if (previous)
    previous->Release();
  // The copies' names join the list now; the chosen item stays chosen.
  Flush();
  const int index = m_pParent->findText(choice);
  if (index >= 0)
    m_pParent->setCurrentIndex(index);
  if (made > 0)
    history->Commit("Copy nodes");
}
