#pragma once

#include "CUIPropertySheet.h"

#include <QObject>

#include <cstdint>

class CEBFactoryObject;
class QTreeWidget;
class ZnNode;

// The generic sheet of a node: one line per channel of its record with the
// channel's value at the current time, one editable line per component;
// apply writes every channel whose values changed as a key at the current
// time (at 0 for static channels).
class ZnxRecordSheet : public QObject, public CUIPropertySheet {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 218;

  ZnxRecordSheet();
  ~ZnxRecordSheet() override;

  uint32_t GetClassId() override;
  // Reads "Name" and "Node" and builds the list; false when the node name
  // names no node or the form does not load.
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  // Flag bit 0: commits the step under the node's class name.
  void Apply(uint32_t flags, uintptr_t data) override;
  void Notify(uint32_t flags, uintptr_t data) override;

  // The edited node, looked up by the id kept: null once it has gone.
  ZnNode *GetNode() const;

public slots:
  void OnDestroy();

private:
  void Fill(ZnNode *node);

  // The node may go while the dialog is open: it is found again by id.
  uint16_t m_NodeId = 0;
  const CEBFactoryObject *m_pNodeSeen = nullptr;
  QTreeWidget *m_pRecord = nullptr;
};
