#pragma once

#include "internal/ZnxResourceView.h"

// An item of a resource shelf: a 64 x 64 thumbnail.
class ZnxResourceShelfItem final : public ZnxResourceItem {
public:
  ZnxResourceShelfItem(QListWidget *view, ZnResource *resource) : ZnxResourceItem(view, resource, 64) {}
};

// The resources added to one of the kernel's two resource managers, chosen
// by resourcetype: "High Level Resources" or "Clipboard".
class ZnxResourceShelf : public ZnxResourceView {
  Q_OBJECT
  Q_PROPERTY(QString resourcetype READ GetResourceType WRITE SetResourceType)
public:
  ZnxResourceShelf(QWidget *parent, const QString &name);
  ~ZnxResourceShelf() override;

  QString GetResourceType() const { return m_ResourceType; }
  // Another text leaves the shown manager as it is.
  void SetResourceType(const QString &type);
  // Shows only what the manager adds from now on.
  void SetResourceMgr(ZnResourceMgr *manager);
  ZnResourceMgr *GetResourceMgr() const { return GetFollowedManager(); }

public slots:
  void OnContextMenuRequested(const QPoint &point);
  void OnDoubleClicked(QListWidgetItem *item);

protected:
  void DeleteSelected() override;
  ZnxResourceItem *NewItem(ZnResource *resource) override { return new ZnxResourceShelfItem(this, resource); }

  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dragLeaveEvent(QDragLeaveEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void startDrag(Qt::DropActions actions) override;

private:
  QString m_ResourceType;
};
