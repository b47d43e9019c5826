#pragma once

#include "CEBRepository.h"

#include <QListWidget>
#include <QString>

#include <memory>

class CEBRepositoryEntry;
class QPixmap;

// A node class of the repository: its display name and icon.
class ZnxEntryShelfItem final : public QListWidgetItem {
public:
  ZnxEntryShelfItem(QListWidget *view, CEBRepositoryEntry *entry, QPixmap *icon);

  CEBRepositoryEntry *GetEntry() const { return m_pEntry; }
  QPixmap *GetIcon() const { return m_pIcon; }
  // The class's icon when it has one, else the default picture.
  QVariant data(int role) const override;

private:
  CEBRepositoryEntry *m_pEntry;
  QPixmap *m_pIcon;
};

// The node classes named in `entries`, to drag onto a view that makes a node
// of the class. Follows classes as they are registered and go.
class ZnxEntryShelf : public QListWidget {
  Q_OBJECT
  Q_PROPERTY(QString entries READ GetEntries WRITE SetEntries)
public:
  ZnxEntryShelf(QWidget *parent, const QString &name);
  ~ZnxEntryShelf() override;

  QString GetEntries() const { return m_Entries; }
  // Rebuilds from the repository: a node class shows when its class name
  // occurs in the text.
  void SetEntries(const QString &entries);

public slots:
  // Makes a node of the item's class under the selected node.
  void OnDoubleClicked(QListWidgetItem *item);

protected:
  void changeEvent(QEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void startDrag(Qt::DropActions actions) override;

private:
  void OnEntryAdd(CEBRepositoryEntry *entry, uintptr_t);
  void OnEntryRemove(CEBRepositoryEntry *entry, uintptr_t);
  // A grid in which every name shows whole below its thumbnail.
  void FitGrid();

  QString m_Entries;
  std::unique_ptr<CEBRepositoryEntrySignal> m_AddSignal;
  std::unique_ptr<CEBRepositoryEntrySignal> m_RemoveSignal;
};
