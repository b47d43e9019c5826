/*
 * Declares the sound shelf and its item type. The shelf's overrides supply the selection count,
 * drag object, menu rows and command handling for sounds, with "ConfigureSounds" as its item event
 * and "Sound_Open" as its empty event.
 */
#pragma once

#include "internal/ZnxObjectShelf.h"

// An item of the sound shelf.
class ZnxSoundShelfItem final : public ZnxObjectShelfItem {
public:
  using ZnxObjectShelfItem::ZnxObjectShelfItem;
};

// Every live sound as a named thumbnail.
class ZnxSoundShelf : public ZnxObjectShelf {
  Q_OBJECT
public:
  ZnxSoundShelf(QWidget *parent, const QString &name);
  ~ZnxSoundShelf() override;

protected:
  int32_t SelectedCount() const override;
  ZnUnknown *DragObject() const override;
  const char *ItemEvent() const override { return "ConfigureSounds"; }
  const char *EmptyEvent() const override { return "Sound_Open"; }
  std::span<const MenuRow> Menu() const override;
  void OnMenuChoice(int id) override;
  void OnCommand(const CEBString &name) override;
};
