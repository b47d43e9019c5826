#pragma once

#include <QCollator>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "CEBString.h"
#include "CUIComponent.h"

class ZnResolver;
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
  // Brings the parent list up to date with the nodes that came, went or
  // were renamed since; posted once per batch of changes (a scene read adds
  // thousands).
  void Flush();

private:
  void OnNodeAdd(ZnNode *node, uintptr_t data);
  void OnNodeRemove(ZnNode *node, uintptr_t data);
  void OnNameChanged(void *object, CEBString name, uintptr_t data);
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
  // Marks the list out of date and posts one update.
  void PostFlush();
  // The combo box's items again from m_Names, with current chosen when
  // listed.
  void ShowNames(const QString &current);

  QPointer<QSpinBox> m_pCopies;
  QPointer<QComboBox> m_pParent;
  // The names after the two fixed items, as the combo box lists them.
  QCollator m_Collator;
  std::vector<Name> m_Names;
  // Each live node's name at the last update, to follow a chosen node
  // that is renamed.
  std::unordered_map<const ZnNode *, QString> m_Listed;
  // Nodes came, went or were renamed since the last update.
  bool m_Stale = false;
  bool m_FlushPosted = false;
  std::unique_ptr<CEBSignal> m_pAddSignal;
  std::unique_ptr<CEBSignal> m_pRemoveSignal;
  ZnResolver *m_pResolver = nullptr;
  uint32_t m_ClearSignalId = 0;
  uint32_t m_NameSignalId = 0;
  bool m_Connected = false;
};
