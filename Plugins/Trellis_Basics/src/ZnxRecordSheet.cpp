/*
 * Shows and edits a node's record channels in a tree loaded from a UI form. OnRead resolves the
 * node by name and keeps both its id and its address, loads the form, finds the "Record" tree and
 * lets Fill add one line per channel with one editable child per component. Apply finds the node
 * again by id, matches each top-level line to a channel by its name, and starts from the channel's
 * evaluated value. It overwrites the components whose text parses and writes the result as a key,
 * all under an update lock, then commits if asked. The sheet owns the form until the form is
 * destroyed; OnDestroy then clears the pointers and releases the sheet.
 */
#include "ZnxRecordSheet.h"

#include "internal/ChannelInput.h"
#include "CEBNodeParser.h"
#include "CEBPathConverter.h"
#include "CUIChannelKey.h"
#include "CUIFormAccess.h"
#include "CUIFormLoader.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnNode.h"
#include "ZnResolver.h"
#include "ZnTimeMgr.h"
#include "ZnUpdateLocker.h"
#include "internal/ChannelText.h"
#include "internal/QtText.h"

#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

namespace {

// Only the value column of a component line can be edited.
class ValueDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    // Returning null refuses an editor in column 0, so channel and component names cannot be
    // edited in place.
    return index.column() == 1 ? QStyledItemDelegate::createEditor(parent, option, index) : nullptr;
  }
};


} // namespace

ZnxRecordSheet::ZnxRecordSheet() = default;

ZnxRecordSheet::~ZnxRecordSheet() {
  if (QWidget *widget = GetWidget()) {
    // Disconnecting first stops the form's destroyed signal from calling OnDestroy, and so
    // Release, while this sheet is being destroyed.
    disconnect(widget, nullptr, this, nullptr);
    delete widget;
  }
}

uint32_t ZnxRecordSheet::GetClassId() { return m_ClassId; }

ZnNode *ZnxRecordSheet::GetNode() const {
  if (!m_pNodeSeen)
    return nullptr;
  // The id may have been taken by a newer object: only the same node counts.
  // The address kept is only compared, never followed.
  CEBFactoryObject *object = CEBFactoryObject::GetObjectA(m_NodeId);
  // The dynamic_cast also refuses an object under this id that is not a node.
  return object == m_pNodeSeen ? dynamic_cast<ZnNode *>(object) : nullptr;
}

bool ZnxRecordSheet::OnRead(CEBNodeParser &parser, uint32_t flags) {
  CEBString name;
  if (!CUIComponent::OnRead(parser, flags) || !parser.ReadString(CEBString("Node"), name))
    return false;
  ZnResolver *resolver = ZnContext::GetResolver();
  // Without a resolver the lookup gives null and the read fails.
  auto *object = resolver ? static_cast<CEBFactoryObject *>(resolver->Find(name, ZnNode::m_ClassId)) : nullptr;
  auto *node = dynamic_cast<ZnNode *>(object);
  if (!node)
    return false;
  m_pNodeSeen = object;
  m_NodeId = node->GetId();
  SetCaption(node->GetName());

  const CEBString path = ebGetComputerPath().RelToAbs(CEBString("UI/RecordSheet.ui"));
  CUIFormLoader loader;
  // The unique_ptr deletes the form on each early false return; it gives the form up only once all
  // checks pass.
  std::unique_ptr<QWidget> form(loader.Load(znx::toQString(path), nullptr, nullptr));
  if (!form)
    return false;
  m_pRecord = CUIFormAccess::FindChild<QTreeWidget>(form.get(), QStringLiteral("Record"));
  // Component values live in column 1, so a tree with fewer columns cannot be used.
  if (!m_pRecord || m_pRecord->columnCount() < 2)
    return false;
  // With sorting off, child c stays at component c. Apply relies on that, and sorting the "[%1]"
  // labels as text would put "[10]" before "[2]".
  m_pRecord->setSortingEnabled(false);
  m_pRecord->setItemDelegate(new ValueDelegate(m_pRecord));
  m_pRecord->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::SelectedClicked);
  Fill(node);

  connect(form.get(), &QObject::destroyed, this, &ZnxRecordSheet::OnDestroy);
  SetWidget(form.release());
  return true;
}

void ZnxRecordSheet::Fill(ZnNode *node) {
  ZnTimeMgr *timeMgr = ZnContext::GetTimeMgr();
  // Without a time manager the channels are read at time 0.
  const float now = timeMgr ? timeMgr->GetAbs() : 0.0f;
  for (ZnInterpolator *channel : node->GetRecord()) {
    if (!channel)
      continue;
    // A line is added for each non-null channel, so a channel without components still shows as a
    // bare name.
    auto *line = new QTreeWidgetItem(m_pRecord, QStringList{znx::toQString(channel->GetName())});
    line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    const uint32_t type = channel->GetInputType();
    if (!znx::channeltext::HasComponents(type))
      continue;
    const znx::ChannelInput value = znx::NewChannelInput(channel);
    if (!value)
      continue;
    // Channels derived from class 120 are read at time 0, all others at the current time; Apply
    // uses the same choice when it writes.
    const bool isStatic = channel->IsDerivedFrom(120);
    channel->EvaluateInput(isStatic ? 0.0f : now, value.get());
    // Child i is labelled "[i]" and shows component i's text in column 1.
    for (uint32_t i = 0; i < channel->GetInputDim(); ++i) {
      auto *component = new QTreeWidgetItem(
          line, QStringList{QStringLiteral("[%1]").arg(i), znx::channeltext::Text(type, value.get(), i)});
      component->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    }
  }
}

void ZnxRecordSheet::Apply(uint32_t flags, uintptr_t) {
  ZnNode *node = GetNode();
  if (!node || !m_pRecord)
    return;
  {
    // The lock covers the whole write loop and is released at the closing brace, before the
    // commit.
    ZnUpdateLocker locker(0);
    ZnTimeMgr *timeMgr = ZnContext::GetTimeMgr();
    const float now = timeMgr ? timeMgr->GetAbs() : 0.0f;
    for (int i = 0; i < m_pRecord->topLevelItemCount(); ++i) {
      QTreeWidgetItem *line = m_pRecord->topLevelItem(i);
      // Lines are matched by the text in column 0, so a renamed or removed channel is simply
      // skipped.
      ZnInterpolator *channel = node->GetRecord().Find(znx::toCEBString(line->text(0)));
      // A channel that left the record while the dialog was open.
      if (!channel || !znx::channeltext::HasComponents(channel->GetInputType()))
        continue;
      const float time = channel->IsDerivedFrom(120) ? 0.0f : now;
      const znx::ChannelInput value = znx::NewChannelInput(channel);
      if (!value)
        continue;
      // A component whose text does not parse keeps the value it has there.
      channel->EvaluateInput(time, value.get());
      // Edits apply only up to the smaller of the line count and the current dimension. For
      // example, with 3 lines and a dimension of 4, components 0 to 2 are parsed and component 3
      // keeps its evaluated value.
      const int count = std::min<int>(line->childCount(), static_cast<int>(channel->GetInputDim()));
      for (int c = 0; c < count; ++c)
        znx::channeltext::Parse(channel->GetInputType(), line->child(c)->text(1), value.get(),
                                static_cast<uint32_t>(c));
      // Each matched channel is written here whether or not its text was edited.
      CUIChannelKey::Write(channel, time, value.get());
    }
  }
  // Only flag bit 0 commits, and the step is named after the node's class.
  if (flags & 0x1)
    ZnContext::GetHistory()->Commit(node->GetClassNameA());
}

void ZnxRecordSheet::Notify(uint32_t, uintptr_t) {}

void ZnxRecordSheet::OnDestroy() {
  // The form is already being destroyed, so clearing the widget stops anything from deleting it
  // again. Release comes last, after both pointers are cleared.
  SetWidget(nullptr);
  m_pRecord = nullptr;
  Release();
}
