#pragma once

#include "internal/ZnxObjectShelf.h"

// An item of the sketch shelf.
class ZnxSketchShelfItem final : public ZnxObjectShelfItem {
public:
  using ZnxObjectShelfItem::ZnxObjectShelfItem;
};

// The geometry of the sketch class 20494. It handles no named event.
class ZnxSketchShelf : public ZnxObjectShelf {
  Q_OBJECT
public:
  static constexpr uint32_t m_SketchClassId = 20494;

  ZnxSketchShelf(QWidget *parent, const QString &name);
  ~ZnxSketchShelf() override;

protected:
  bool Takes(ZnUnknown *object) const override;
  int32_t SelectedCount() const override;
  ZnUnknown *DragObject() const override;
  const char *ItemEvent() const override { return "ConfigureGeometries"; }
  const char *EmptyEvent() const override { return nullptr; }
  std::span<const MenuRow> Menu() const override;
  void OnMenuChoice(int id) override;
};
