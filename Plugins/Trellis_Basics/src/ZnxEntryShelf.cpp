#include "ZnxEntryShelf.h"

#include "CEBPtrArray.h"
#include "CEBRepository.h"
#include "CEBRepositoryEntry.h"
#include "CEBSurface.h"
#include "CEBSurfaceMgr.h"
#include "CUIDragObject.h"
#include "CUIPixmapCache.h"
#include "ZnContext.h"
#include "ZnNode.h"
#include "ZnSelectionMgr.h"
#include "ZnxVisualizers.h"
#include "internal/ZnxObjectShelf.h"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>

namespace {

QPixmap *LoadIcon(CEBRepositoryEntry *entry) {
  const CEBString name = entry->GetResourceName();
  if (name.IsEmpty())
    return nullptr;
  CEBPtrArray<CEBSurface> surfaces(64);
  if (!ZnContext::GetSurfaceMgr()->LoadStatic(ZnxIconPath(name), &surfaces, 0, 0) || surfaces.GetSize() < 1 ||
      !surfaces.GetFirst())
    return nullptr;
  return CUIPixmapCache::Create(surfaces.GetFirst(), 64, 64, 5);
}

} // namespace

ZnxEntryShelfItem::ZnxEntryShelfItem(QListWidget *view, CEBRepositoryEntry *entry, QPixmap *icon)
    : QListWidgetItem(view), m_pEntry(entry), m_pIcon(icon) {
  setText(QString::fromLatin1(entry->GetPopularName().GetView()));
  setToolTip(text());
  setFlags(flags() & ~Qt::ItemIsEditable);
}

QVariant ZnxEntryShelfItem::data(int role) const {
  if (role == Qt::DecorationRole) {
    if (m_pIcon && !m_pIcon->isNull())
      return *m_pIcon;
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
  }
  return QListWidgetItem::data(role);
}

ZnxEntryShelf::ZnxEntryShelf(QWidget *parent, const QString &name) : QListWidget(parent) {
  setObjectName(name);
  setViewMode(QListView::IconMode);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setGridSize(ZnxThumbnailGrid(*this));
  setWordWrap(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(true);
  const auto data = reinterpret_cast<uintptr_t>(this);
  m_AddSignal = std::make_unique<CEBSignalM<ZnxEntryShelf, CEBRepositoryEntry *>>(this, &ZnxEntryShelf::OnEntryAdd,
                                                                                    data);
  m_RemoveSignal = std::make_unique<CEBSignalM<ZnxEntryShelf, CEBRepositoryEntry *>>(
      this, &ZnxEntryShelf::OnEntryRemove, data);
  CEBRepository::OnEntryAddConnectSignal(m_AddSignal.get());
  CEBRepository::OnEntryRemoveConnectSignal(m_RemoveSignal.get());
}

ZnxEntryShelf::~ZnxEntryShelf() {
  const auto data = reinterpret_cast<uintptr_t>(this);
  CEBRepository::OnEntryAddDisconnectSignalByData(data);
  CEBRepository::OnEntryRemoveDisconnectSignalByData(data);
}

void ZnxEntryShelf::SetEntries(const QString &entries) {
  m_Entries = entries;
  clear();
  for (CEBRepositoryEntry *entry : *CEBRepository::GetEntries())
    OnEntryAdd(entry, 0);
}

void ZnxEntryShelf::OnEntryAdd(CEBRepositoryEntry *entry, uintptr_t) {
  if (!entry || !entry->IsDerivedFrom(ZnNode::m_ClassId))
    return;
  // A name that is part of a longer listed one matches too.
  if (!m_Entries.contains(QString::fromLatin1(entry->GetClassNameA().GetView()), Qt::CaseSensitive))
    return;
  new ZnxEntryShelfItem(this, entry, LoadIcon(entry));
}

void ZnxEntryShelf::OnEntryRemove(CEBRepositoryEntry *entry, uintptr_t) {
  for (int row = 0; row < count(); ++row)
    if (static_cast<ZnxEntryShelfItem *>(item(row))->GetEntry() == entry) {
      delete item(row);
      return;
    }
}

void ZnxEntryShelf::OnDoubleClicked(QListWidgetItem *item) {
  auto *entryItem = static_cast<ZnxEntryShelfItem *>(item);
  if (!entryItem || !entryItem->GetEntry())
    return;
  // Mode 0: the paste rules make nothing of it.
  const CUIDragObject payload(entryItem->GetEntry());
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  CUIDragObject::Paste(&payload, selection ? selection->GetSingleNode() : nullptr, 0, nullptr);
}

void ZnxEntryShelf::mouseDoubleClickEvent(QMouseEvent *event) {
  QListWidget::mouseDoubleClickEvent(event);
  OnDoubleClicked(itemAt(event->position().toPoint()));
}

void ZnxEntryShelf::startDrag(Qt::DropActions actions) {
  auto *current = static_cast<ZnxEntryShelfItem *>(currentItem());
  if (!current || !current->GetEntry())
    return;
  auto *drag = new QDrag(this);
  drag->setMimeData(new CUIDragObject(current->GetEntry()));
  drag->exec(actions, Qt::CopyAction);
}
