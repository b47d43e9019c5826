#pragma once

#include <QObject>

#include <cstdint>

#include "CUIComponent.h"

// The drawing-order commands at the mouse: set first, set last, move one up
// or down, and, for each node named in its text, set in front of or behind
// that node. The menu runs while the component reads its text
// ("StringCount", then "Strings"); the creator releases it right after.
class ZnxSortPopupMenu : public QObject, public CUIComponent {
  Q_OBJECT
public:
  static constexpr uint32_t m_ClassId = 2057;

  uint32_t GetClassId() override { return m_ClassId; }
  // False when the count or the strings cannot be read; a count of 0 offers
  // the four commands only.
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;

public slots:
  // 1 set first, 2 set last, 3 move one up, 4 move one down.
  void OnMenuItem(int id);
  // The id is the object id of the node to sort against; a node gone since
  // the menu opened is passed over.
  void OnSortBehind(int id);
  void OnSortInFrontOf(int id);
};
