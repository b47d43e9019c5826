#pragma once

#include "internal/ZnxObjectShelf.h"

// An item of the geometry shelf.
class ZnxGeometryShelfItem final : public ZnxObjectShelfItem {
public:
  using ZnxObjectShelfItem::ZnxObjectShelfItem;
};

// The geometry of one category, the shelf's object name: "Common" also
// takes geometry without a category.
class ZnxGeometryShelf : public ZnxObjectShelf {
  Q_OBJECT
public:
  ZnxGeometryShelf(QWidget *parent, const QString &name);
  ~ZnxGeometryShelf() override;

  // The geometry's category: the text of its first parameter 1828 at time 0,
  // when that parameter holds text; empty otherwise.
  static CEBString GetCategory(ZnUnknown *geometry);

protected:
  bool Takes(ZnUnknown *object) const override;
  int32_t SelectedCount() const override;
  ZnUnknown *DragObject() const override;
  const char *ItemEvent() const override { return "ConfigureGeometrys"; }
  const char *EmptyEvent() const override { return "Geometry_Open"; }
  std::span<const MenuRow> Menu() const override;
  void OnMenuChoice(int id) override;
  void OnCommand(const CEBString &name) override;

private:
  // The widget name as given: matching is exact.
  QString m_Category;
};
