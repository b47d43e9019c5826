#pragma once

// The tools that place one selected node by dragging in a viewport: move,
// turn, scale and set its pivot. Each drag writes keyframes at the current
// time (the pivot at time 0) under one update lock and one undo step.

#include "ZnTool.h"
#include "ZnVector3d.h"
#include "internal/ToolSupport.h"

#include <array>
#include <cstdint>

class ZnButton;
class ZnInterpolator;
class ZnNode;

// What the translate, rotate, scale and set pivot tools share: the node held
// by the drag, its channel, the axes, the last cursor and the drag's lock.
// The drag ends, and its lock closes, when the tool is unselected or the
// node leaves the selection (deleted) before the release.
class ZnxDragTool : public ZnTool {
public:
  ZnxDragTool();
  ~ZnxDragTool() override;
  ZnxDragTool(const ZnxDragTool &) = delete;
  ZnxDragTool &operator=(const ZnxDragTool &) = delete;

  bool IsDragging() const { return m_pNode != nullptr; }
  // Ends a drag under way, closing its lock.
  void CancelDrag();

protected:
  // The single selected node when exactly one node is selected.
  static ZnNode *SelectedNode();
  // Starts a drag on the selected node's channel of three doubles: opens
  // the lock and commits the channel's keyframe state under the label at
  // time. False, and nothing done, without such a node and channel.
  bool BeginDrag(uint32_t logicalId, const char *label, float time);
  // Clears the node; the lock stays open until the release.
  void EndDrag();
  // The release: closes the lock and clears the node.
  void ReleaseDrag();

  ZnNode *m_pNode = nullptr;
  ZnInterpolator *m_pInterpolator = nullptr;
  uint32_t m_Axes = 0;
  double m_LastX = 0.0;
  double m_LastY = 0.0;

private:
  void OnToolUnSelect(ZnTool *tool, uintptr_t data);
  void OnNodeUnSelect(ZnNode *node, uintptr_t data);

  znxtools::DragLock m_Lock;
  uint32_t m_ToolSignalId = 0;
  uint32_t m_NodeSignalId = 0;
};

// Buttons x, y, z (pushed = that axis locked), shared by every tool of a
// class and kept until the process ends.
using ZnxAxisButtons = std::array<ZnButton *, 3>;

class ZnxTranslateTool : public ZnxDragTool {
public:
  static constexpr uint32_t m_ClassId = 1804;
  uint32_t GetClassId() override { return m_ClassId; }
  bool OnKey(uint32_t flags, uint32_t key) override;
  bool OnMouse(uint32_t flags, double x, double y) override;

  static ZnxAxisButtons &Buttons();

private:
  bool Press(double x, double y);
  bool Move(double x, double y);
  ZnMatrix Frame(const double *value) const;

  uint32_t m_Facing = 0;
  double m_AnchorXY[2] = {0, 0};
  double m_AnchorXZ[2] = {0, 0};
  double m_AnchorYZ[2] = {0, 0};
};

class ZnxRotateTool : public ZnxDragTool {
public:
  static constexpr uint32_t m_ClassId = 1805;
  uint32_t GetClassId() override { return m_ClassId; }
  bool OnKey(uint32_t flags, uint32_t key) override;
  bool OnMouse(uint32_t flags, double x, double y) override;

  static ZnxAxisButtons &Buttons();

private:
  bool Press(double x, double y);
  bool Move(double x, double y);
  bool CursorAngle(double x, double y, double *angle) const;

  double m_StartAngle = 0.0;
  ZnVector3d m_Pivot{0.0, 0.0, 0.0};
  ZnVector3d m_ReciprocalScale{0.0, 0.0, 0.0};
};

class ZnxScaleTool : public ZnxDragTool {
public:
  static constexpr uint32_t m_ClassId = 1806;
  uint32_t GetClassId() override { return m_ClassId; }
  bool OnKey(uint32_t flags, uint32_t key) override;
  bool OnMouse(uint32_t flags, double x, double y) override;

  // x and y only (the third stays null).
  static ZnxAxisButtons &Buttons();

private:
  bool Press(double x, double y);
  bool Move(uint32_t flags, double x, double y);

  ZnVector3d m_Pivot{0.0, 0.0, 0.0};
  uint32_t m_Facing = 0;
  double m_Anchor[2] = {0, 0};
};

class ZnxSetPivotTool : public ZnxDragTool {
public:
  static constexpr uint32_t m_ClassId = 1824;
  uint32_t GetClassId() override { return m_ClassId; }
  void OnDraw(uint32_t flags) override;
  bool OnKey(uint32_t flags, uint32_t key) override;
  bool OnMouse(uint32_t flags, double x, double y) override;

  const double *GetPoint() const { return m_Point; }

private:
  bool MapCursor(double x, double y);

  double m_Point[3] = {0, 0, 0};
};
