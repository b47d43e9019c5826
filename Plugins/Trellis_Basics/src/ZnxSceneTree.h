#pragma once

#include "CEBString.h"

#include <QElapsedTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class CEBSignal;
class QMenu;
class ZnInterpolator;
class ZnNode;
class ZnSceneNode;

// One node of the scene tree: its text is the node's name (editing it
// renames the node), its check box the node's "Visible" channel at time 0.
class ZnxSceneTreeItem : public QTreeWidgetItem {
public:
  // The logical id of a node's visibility channel.
  static constexpr uint32_t m_VisibleId = 1814;

  // depth: the number of items above this one.
  explicit ZnxSceneTreeItem(ZnNode *node, int depth = 0);

  ZnNode *GetNode() const { return m_pNode; }
  int GetDepth() const { return m_Depth; }
  // Null when the node has no visibility channel.
  ZnInterpolator *GetVisibility() const;
  // Whether the node shows at time 0 (a node without the channel always
  // does).
  bool IsVisible() const;
  // Keys the visibility at time 0; false when the node has no channel.
  bool SetVisible(bool visible);
  // Restarted at every check box change: renaming waits a second after it.
  QElapsedTimer &GetTimer() { return m_Timer; }

  QVariant data(int column, int role) const override;
  void setData(int column, int role, const QVariant &value) override;

private:
  ZnNode *m_pNode;
  int m_Depth;
  QElapsedTimer m_Timer;
};

// The node hierarchy of the current scene as a one-column tree: it mirrors
// the kernel's selection both ways, renames, shows and hides nodes, takes
// part in Copy, Paste and Delete while it has the focus, drags nodes and
// takes nodes and class entries dropped on its items.
class ZnxSceneTree : public QTreeWidget {
  Q_OBJECT

public:
  // Context menu ids.
  enum MenuId { Configure = 0, Show = 1, Hide = 2, Cut = 3, Copy = 4, Paste = 5, Delete = 6 };

  explicit ZnxSceneTree(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxSceneTree() override;

  // Null when the node has no item.
  ZnxSceneTreeItem *FindItem(ZnNode *node) const;
  // The context menu over the current selection (null when no node is
  // selected); its actions carry their id as data.
  QMenu *NewContextMenu(QWidget *parent);
  // What a menu entry does.
  void RunMenuAction(int id);

public slots:
  void OnContextMenuRequested(const QPoint &position);
  void OnSelectionChanged();

protected:
  bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  QRegion visualRegionForSelection(const QItemSelection &selection) const override;

private:
  void Build(ZnNode *root);
  void Remove(ZnxSceneTreeItem *item);
  void Clear();
  void onSceneChanged(ZnSceneNode *oldScene, ZnSceneNode *newScene, uintptr_t);
  void onSetParent(ZnNode *node, ZnNode *oldParent, uintptr_t);
  void onNodeSelect(ZnNode *node, uintptr_t);
  void onNodeUnSelect(ZnNode *node, uintptr_t);
  void onNodeSelectionChanged(uintptr_t);
  // Applies the kernel's selection changes noted since the last time, in one
  // step of the view's selection: item by item, a thousand took 0.2 s.
  void MirrorSelection();
  void onNameChanged(void *object, CEBString name, uintptr_t);
  void onTrigger(CEBString name, uintptr_t, uintptr_t);
  void SetSelectedVisible(bool visible);

  uint32_t m_DropOperations = 0;
  // Kernel selection mirrored into the tree must not be sent back.
  bool m_Mirroring = false;
  std::unordered_map<ZnNode *, ZnxSceneTreeItem *> m_Items;
  std::unique_ptr<CEBSignal> m_pSceneSignal;
  std::unique_ptr<CEBSignal> m_pParentSignal;
  // Nodes the kernel selected (true) or unselected since the last mirror.
  std::vector<std::pair<ZnNode *, bool>> m_Mirror;
};
