/*
 * Lists the repository's node classes whose class names occur in the entries text, showing each
 * one as an icon with its name. Each item keeps its repository entry and an icon loaded from the
 * entry's resource. Repository add and remove signals keep the list current, and each change
 * refits the grid so every name fits below its thumbnail. Dragging an item, or double-clicking it,
 * hands a CUIDragObject for its entry on to make a node.
 */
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
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>

#include <algorithm>

namespace {

// Returns null when the entry names no resource or the image does not load; the item then shows a
// standard icon.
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
  // The name is read as Latin-1 and serves as the tooltip too, since a long name can be cut short
  // in the grid.
  setText(QString::fromLatin1(entry->GetPopularName().GetView()));
  setToolTip(text());
  setFlags(flags() & ~Qt::ItemIsEditable);
}

QVariant ZnxEntryShelfItem::data(int role) const {
  if (role == Qt::DecorationRole) {
    // A null or empty pixmap counts as no icon.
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
  // The thumbnail size is the starting grid; FitGrid widens or heightens it as names need.
  setGridSize(ZnxThumbnailGrid(*this));
  setWordWrap(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setDragEnabled(true);
  // The shelf's address tags both connections, so the destructor can remove exactly these two.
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
  // Disconnecting before the signal objects are destroyed means the repository is not left holding
  // them after this shelf is gone.
  CEBRepository::OnEntryAddDisconnectSignalByData(data);
  CEBRepository::OnEntryRemoveDisconnectSignalByData(data);
}

void ZnxEntryShelf::SetEntries(const QString &entries) {
  m_Entries = entries;
  clear();
  // Replays every registered class through OnEntryAdd, so the new filter applies to all of them.
  for (CEBRepositoryEntry *entry : *CEBRepository::GetEntries())
    OnEntryAdd(entry, 0);
  FitGrid();
}

void ZnxEntryShelf::FitGrid() {
  // The view wraps a name at the grid's width less a margin each side, and
  // elides a word that does not fit: the grid takes the widest word, and the
  // lines of the longest name below the thumbnail.
  const QFontMetrics metrics = fontMetrics();
  // With a focus-frame margin of 2 this is 2 × 3 = 6 pixels, shared between both sides.
  const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
  const QSize thumbnails = ZnxThumbnailGrid(*this);
  int width = thumbnails.width();
  for (int row = 0; row < count(); ++row)
    for (const QString &word : item(row)->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
      width = std::max(width, metrics.horizontalAdvance(word) + margins);
  int height = thumbnails.height();
  for (int row = 0; row < count(); ++row) {
    const QRect text = metrics.boundingRect(QRect(0, 0, width - margins, QWIDGETSIZE_MAX),
                                            Qt::AlignHCenter | Qt::TextWordWrap, item(row)->text());
    // The thumbnail grid allows two lines of text: a name that wraps to three lines adds one line
    // spacing, while one or two lines keep the thumbnail height.
    height = std::max(height, thumbnails.height() - 2 * metrics.lineSpacing() + text.height());
  }
  // Setting the grid only when it changes avoids laying out the view again for nothing.
  if (gridSize() != QSize(width, height))
    setGridSize(QSize(width, height));
}

void ZnxEntryShelf::OnEntryAdd(CEBRepositoryEntry *entry, uintptr_t) {
  // Null entries and classes that do not derive from a node are skipped.
  if (!entry || !entry->IsDerivedFrom(ZnNode::m_ClassId))
    return;
  // A name that is part of a longer listed one matches too.
  if (!m_Entries.contains(QString::fromLatin1(entry->GetClassNameA().GetView()), Qt::CaseSensitive))
    return;
  // The list widget takes the new item as soon as it is constructed.
  new ZnxEntryShelfItem(this, entry, LoadIcon(entry));
  FitGrid();
}

void ZnxEntryShelf::OnEntryRemove(CEBRepositoryEntry *entry, uintptr_t) {
  // Only the first item with this entry is removed; an entry with no item changes nothing.
  for (int row = 0; row < count(); ++row)
    if (static_cast<ZnxEntryShelfItem *>(item(row))->GetEntry() == entry) {
      delete item(row);
      FitGrid();
      return;
    }
}

void ZnxEntryShelf::OnDoubleClicked(QListWidgetItem *item) {
  auto *entryItem = static_cast<ZnxEntryShelfItem *>(item);
  // A null item, such as a double-click on empty space, does nothing.
  if (!entryItem || !entryItem->GetEntry())
    return;
  // A node of the class under the selected node (the scene without one), as
  // a drop without a position makes it.
  const CUIDragObject payload(entryItem->GetEntry());
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  CUIDragObject::Paste(&payload, selection ? selection->GetSingleNode() : nullptr, CUIDragObject::m_CopyMode, nullptr);
}

void ZnxEntryShelf::mouseDoubleClickEvent(QMouseEvent *event) {
  QListWidget::mouseDoubleClickEvent(event);
  // The base handler runs first, so the view's own double-click handling comes before the node is
  // made.
  OnDoubleClicked(itemAt(event->position().toPoint()));
}

void ZnxEntryShelf::changeEvent(QEvent *event) {
  QListWidget::changeEvent(event);
  // A new font or style changes text widths and margins, so the grid is fitted again.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
    FitGrid();
}

void ZnxEntryShelf::startDrag(Qt::DropActions actions) {
  // Drags the current item, not the item under the pointer.
  auto *current = static_cast<ZnxEntryShelfItem *>(currentItem());
  if (!current || !current->GetEntry())
    return;
  auto *drag = new QDrag(this);
  drag->setMimeData(new CUIDragObject(current->GetEntry()));
  // Copying is the default action offered to the drop target.
  drag->exec(actions, Qt::CopyAction);
}
