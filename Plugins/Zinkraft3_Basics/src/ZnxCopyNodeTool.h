#pragma once

#include <QCollator>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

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
  // Brings the parent list up to date with the nodes that came and went
  // since; posted once per batch of changes (a scene read adds thousands).
  void Flush();

private:
  void OnNodeAdd(ZnNode *node, uintptr_t data);
  void OnNodeRemove(ZnNode *node, uintptr_t data);
  void OnResolverClear(uintptr_t data);
  void Disconnect();

  // A listed name with its collation key, so that the list is searched
  // without asking the combo box for its texts.
  struct Name {
    QString text;
    QCollatorSortKey key;
  };

  // The two fixed items, then every live node's name, sorted, once each.
  void Fill();
  void PostFlush();
  // The combo box's items again from m_Names, its current text kept.
  void ShowNames();

  QPointer<QSpinBox> m_pCopies;
  QPointer<QComboBox> m_pParent;
  // The names after the two fixed items, as the combo box lists them.
  QCollator m_Collator;
  std::vector<Name> m_Names;
  // Names of nodes that came since the last update, in their order; names
  // of nodes that went, with their counts.
  std::vector<QString> m_Added;
  std::unordered_map<QString, int> m_Removed;
  bool m_FlushPosted = false;
  std::unique_ptr<CEBSignal> m_pAddSignal;
  std::unique_ptr<CEBSignal> m_pRemoveSignal;
  CEBResolver *m_pResolver = nullptr;
  uint32_t m_ClearSignalId = 0;
  bool m_Connected = false;
};
