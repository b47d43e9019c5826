#include "ZnxCopyNodeTool.h"

#include <QComboBox>
#include <QSpinBox>
#include <QStringList>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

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

QString NameOf(ZnNode *node) {
  const CEBString name = node->GetName();
  return QString::fromUtf8(name.GetView().data(), static_cast<qsizetype>(name.GetView().size()));
}

bool Less(const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; }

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

void ZnxCopyNodeTool::Fill() {
  if (!m_pParent)
    return;
  QStringList names;
  names.reserve(ZnNode::GetArray()->GetSize());
  for (ZnNode *node : *ZnNode::GetArray())
    if (node)
      names.push_back(NameOf(node));
  // Sorted once as a whole: a scene of many nodes is listed in n log n.
  std::stable_sort(names.begin(), names.end(), Less);
  names.erase(std::unique(names.begin(), names.end()), names.end());
  m_pParent->clear();
  m_pParent->addItems({kCurrentParent, kPreviousCopy});
  m_pParent->addItems(names);
}

int ZnxCopyNodeTool::UpperBound(const QString &name) const {
  int low = kFixed;
  int high = m_pParent->count();
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (Less(name, m_pParent->itemText(middle)))
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

int ZnxCopyNodeTool::Find(const QString &name) const {
  // Names that the locale orders as equal stand together before the upper
  // bound; the exact one is among them.
  for (int i = UpperBound(name) - 1; i >= kFixed; --i) {
    const QString item = m_pParent->itemText(i);
    if (item == name)
      return i;
    if (QString::localeAwareCompare(item, name) != 0)
      break;
  }
  return -1;
}

void ZnxCopyNodeTool::OnNodeAdd(ZnNode *node, uintptr_t) {
  if (!m_pParent || !node)
    return;
  const QString name = NameOf(node);
  if (Find(name) < 0)
    m_pParent->insertItem(UpperBound(name), name);
}

void ZnxCopyNodeTool::OnNodeRemove(ZnNode *node, uintptr_t) {
  if (!m_pParent || !node)
    return;
  const int index = Find(NameOf(node));
  if (index >= 0)
    m_pParent->removeItem(index);
}

void ZnxCopyNodeTool::OnResolverClear(uintptr_t) { Fill(); }

void ZnxCopyNodeTool::OnActivate() {
  if (!m_pCopies || !m_pParent)
    return;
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
  // New names may have moved the chosen item.
  const int index = m_pParent->findText(choice);
  if (index >= 0)
    m_pParent->setCurrentIndex(index);
  if (made > 0)
    history->Commit("Copy nodes");
}
