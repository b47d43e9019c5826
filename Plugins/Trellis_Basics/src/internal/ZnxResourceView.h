#pragma once

#include "CEBString.h"

#include <QListWidget>

#include <cstdint>

class QMimeData;
class QPixmap;
class ZnResource;
class ZnResourceMgr;

// One shown resource: its name as text, its cached thumbnail as picture (the
// cache owns the pixmap).
class ZnxResourceItem : public QListWidgetItem {
public:
  ZnxResourceItem(QListWidget *view, ZnResource *resource, int side);

  ZnResource *GetResource() const { return m_pResource; }
  QPixmap *GetThumbnail() const { return m_pThumbnail; }
  // The thumbnail as it is now, so that a redrawn one shows.
  QVariant data(int role) const override;

private:
  ZnResource *m_pResource;
  QPixmap *m_pThumbnail = nullptr;
};

// What the resource shelf and the resource group share: named thumbnails of
// the resources of one manager, kept in step with its removals and names,
// with the kernel's resource selection and with the "Delete" event; drags
// of a resource, and new resources from dropped nodes and keyframe clips.
class ZnxResourceView : public QListWidget {
  Q_OBJECT
public:
  ~ZnxResourceView() override;

  // The item of the resource; null when the view does not show it.
  ZnxResourceItem *FindItem(const ZnResource *resource) const;
  ZnxResourceItem *ItemAt(int row) const;

  // A new resource of a dropped node (with its subtree) or keyframe clip,
  // named after it; null for any other payload.
  static ZnResource *MakeResource(const QMimeData *payload);
  // Whether the payload is a live node or a keyframe clip.
  static bool CarriesNodeOrClip(const QMimeData *payload);

public slots:
  void OnItemRenamed(QListWidgetItem *item);
  void OnSelectionChanged();

protected:
  ZnxResourceView(QWidget *parent, const QString &name);

  // Follows the manager's removals and names (and, asked, its additions);
  // null forgets the manager followed so far.
  void FollowManager(ZnResourceMgr *manager, bool additions);
  ZnResourceMgr *GetFollowedManager() const { return m_pManager; }
  ZnxResourceItem *AddItem(ZnResource *resource);

  // The named event "Delete" reached the view while it had the focus.
  virtual void DeleteSelected() = 0;
  // An item of the view's own kind.
  virtual ZnxResourceItem *NewItem(ZnResource *resource) = 0;

  void startDrag(Qt::DropActions actions) override;

private:
  void OnAdd(ZnResource *resource, uintptr_t);
  void OnRemove(ZnResource *resource, uintptr_t);
  void OnNameChanged(void *object, CEBString name, uintptr_t);
  void OnKernelSelection(uintptr_t);
  void OnTrigger(CEBString name, uintptr_t, uintptr_t);

  ZnResourceMgr *m_pManager = nullptr;
  // Items to kernel: the kernel's answer must not come back.
  bool m_Selecting = false;
};
