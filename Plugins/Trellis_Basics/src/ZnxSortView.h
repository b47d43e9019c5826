#pragma once

#include "CEBString.h"

#include <QTreeWidget>

#include <cstdint>
#include <memory>

class CEBSignal;
class ZnInterpolator;
class ZnNode;
class ZnSceneNode;
template <class T> class CEBPtrArray;

// The drawable nodes of the current scene in drawing order, the node drawn
// last at the top. Dragging lines within the list reorders them: the new
// order is keyed on the scene's drawing-order channel at the current time,
// as one undoable step.
class ZnxSortView : public QTreeWidget {
  Q_OBJECT

public:
  // The logical id of a scene's drawing-order channel.
  static constexpr uint32_t m_SortingId = 2050;
  // What a drag from this list carries.
  static constexpr char m_DragText[] = "Zinkraft/SortView/Selection";

  explicit ZnxSortView(QWidget *parent = nullptr, const QString &name = QString(), int flags = 0);
  ~ZnxSortView() override;

  // Whether nodes of this class are listed (the others keep their places).
  static bool IsListed(ZnNode *node);

public slots:
  void OnSelectionChanged();

protected:
  void showEvent(QShowEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dragLeaveEvent(QDragLeaveEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  void startDrag(Qt::DropActions supportedActions) override;

private:
  // The channel followed, while it is still the object it was.
  ZnInterpolator *GetSorting() const;
  // The channel's output, read anew each time; null without one.
  CEBPtrArray<ZnNode> *GetOrder() const;
  void Rebuild();
  // The listed node of the line, looked up in the current order.
  ZnNode *NodeOf(QTreeWidgetItem *item) const;
  QTreeWidgetItem *ItemOf(ZnNode *node) const;
  void Follow(ZnSceneNode *scene);
  void Unfollow();
  void SetLine(int y);
  // Where a drop at y goes: the line's item (null: empty space) and whether
  // it falls on the item's lower half.
  QTreeWidgetItem *TargetAt(int y, bool *below) const;
  bool MayDrop(const QDropEvent *event) const;

  void onSceneChanged(ZnSceneNode *oldScene, ZnSceneNode *newScene, uintptr_t);
  void onNodeSelect(ZnNode *node, uintptr_t);
  void onNodeUnSelect(ZnNode *node, uintptr_t);
  void onEvaluateOutput(float time, void *previous, void *current, uintptr_t);
  void onNameChanged(void *object, CEBString name, uintptr_t);

  std::unique_ptr<CEBSignal> m_pSceneSignal;
  ZnInterpolator *m_pSorting = nullptr;
  uint16_t m_SortingId16 = 0;
  // The insertion line's y in the viewport; -1 when none is drawn.
  int m_InsertLine = -1;
  // Kernel selection mirrored into the list must not be sent back.
  bool m_Mirroring = false;
};
