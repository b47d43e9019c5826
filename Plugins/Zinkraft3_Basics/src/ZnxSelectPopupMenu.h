#pragma once

#include <QObject>

#include <cstdint>

#include "CUIComponent.h"

// The nodes under the mouse, named in its text ("StringCount", then
// "Strings"), offered in a menu; the one chosen becomes the selection. The
// menu runs while the component reads its text; the creator releases it
// right after.
class ZnxSelectPopupMenu : public QObject, public CUIComponent {
  Q_OBJECT
public:
  static constexpr uint32_t m_ClassId = 2068;

  uint32_t GetClassId() override { return m_ClassId; }
  // False when the count is not positive or the strings cannot be read.
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;

public slots:
  // The id is the node's object id; a node gone since the menu opened is
  // passed over.
  void OnMenuItem(int id);
};
