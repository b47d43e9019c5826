#pragma once

#include <QObject>

#include <cstdint>

#include "CUIPropertySheet.h"

class ZnInterpolator;
class ZnNode;

// The configure sheet of a sketch: its edge width (one value for all
// times), its edge colour and its placement at the current time, keyed back
// with one undo state per changed channel.
class ZnxSketchSheet final : public QObject, public CUIPropertySheet {
  Q_OBJECT

public:
  static constexpr uint32_t m_ClassId = 0x2005000;

  ZnxSketchSheet();
  ~ZnxSketchSheet() override;

  uint32_t GetClassId() override { return m_ClassId; }
  // False, with no form left behind, when the text names no node or the
  // form does not load.
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  // Flag bit 0: the sheet commits the step itself under "Sketch".
  void Apply(uint32_t flags, uintptr_t data) override;
  void Notify(uint32_t, uintptr_t) override {}

public slots:
  void OnDestroy();
  void OnChangeColor();

private:
  // The edited node; null once it has gone.
  ZnNode *Node() const;
  // The node's first channel of that logical id when its input holds dim
  // values of type; null (with a warning) otherwise.
  ZnInterpolator *Channel(uint32_t logicalId, uint32_t type, uint32_t dim) const;
  QObject *Widget(const char *name) const;
  double Number(const char *widget, const char *property, bool *ok) const;
  void SetNumber(const char *widget, const char *property, double value) const;

  // The node is found again by id at each use: it may go while the dialog
  // is open. Its address is only compared.
  uint16_t m_NodeId = 0;
  const void *m_pNodeSeen = nullptr;
  QWidget *m_pForm = nullptr;
};
