#pragma once

#include "internal/ZnxResourceView.h"

#include <cstdint>

namespace znx {
class ResourceSave;
}

// An item of a resource group: a 48 x 48 thumbnail.
class ZnxResourceGroupItem final : public ZnxResourceItem {
public:
  ZnxResourceGroupItem(QListWidget *view, ZnResource *resource) : ZnxResourceItem(view, resource, 48) {}
};

// One named group of the kernel's resources, a page of the model sheet: a
// second, user-arranged view of some of them, loaded and saved as resource
// files and as a group file. Destroying the group deletes its resources from
// the kernel (one undo step).
class ZnxResourceGroup : public ZnxResourceView {
  Q_OBJECT
public:
  ZnxResourceGroup(QWidget *parent, const QString &name);
  ~ZnxResourceGroup() override;

  // Adds the file's resource, named after the file (before its last '.'),
  // to the kernel and the group, and selects it.
  bool LoadResourceFile(const CEBString &path);
  // Saves the first selected resource; false (file untouched) when there is
  // none or the save fails.
  bool SaveResourceFile(const CEBString &path);
  // The list file and the resource files it names, all in its folder.
  void LoadGroupFile(const CEBString &path);
  // Every resource as a file beside the list, named after its item, then
  // the list, all in place together or none (logged).
  bool SaveGroupFile(const CEBString &path);
  // The same files added to a larger save; false (logged) when one cannot
  // be written.
  bool SaveGroupFile(const CEBString &path, znx::ResourceSave &save);
  int32_t CountSelected() const;
  void DeleteAll();
  void InstantiateSelected();

protected:
  void DeleteSelected() override;
  ZnxResourceItem *NewItem(ZnResource *resource) override { return new ZnxResourceGroupItem(this, resource); }

  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  void Delete(bool all);
  void Accept(QDropEvent *event);
};
