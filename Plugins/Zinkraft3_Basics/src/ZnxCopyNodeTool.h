#pragma once

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>

#include "CUIComponent.h"

class CEBResolver;
class QComboBox;
class QSpinBox;
class ZnNode;

// The tool bar "Copy nodes" of the main window: copies the selected node a
// chosen number of times under a chosen parent (the node's own, each copy
// under the one before, or a node of the scene by name). The list of parents
// follows the nodes that come and go. It lives as long as its tool bar.
class ZnxCopyNodeTool : public QObject, public CUIComponent {
  Q_OBJECT
public:
  static constexpr uint32_t m_ClassId = 2214;

  ZnxCopyNodeTool();
  ZnxCopyNodeTool(const ZnxCopyNodeTool &) = delete;
  ZnxCopyNodeTool &operator=(const ZnxCopyNodeTool &) = delete;
  ~ZnxCopyNodeTool() override;

  uint32_t GetClassId() override { return m_ClassId; }
  // Builds the tool bar and follows the nodes; false without a main window.
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;

public slots:
  void OnDestroy();
  void OnActivate();

private:
  void OnNodeAdd(ZnNode *node, uintptr_t data);
  void OnNodeRemove(ZnNode *node, uintptr_t data);
  void OnResolverClear(uintptr_t data);
  void Disconnect();

  // The two fixed items, then every live node's name, sorted, once each.
  void Fill();
  // The index of the first name item that compares greater than name.
  int UpperBound(const QString &name) const;
  // The index of the name item equal to name; -1 when none.
  int Find(const QString &name) const;

  QPointer<QSpinBox> m_pCopies;
  QPointer<QComboBox> m_pParent;
  std::unique_ptr<CEBSignal> m_pAddSignal;
  std::unique_ptr<CEBSignal> m_pRemoveSignal;
  CEBResolver *m_pResolver = nullptr;
  uint32_t m_ClearSignalId = 0;
  bool m_Connected = false;
};
