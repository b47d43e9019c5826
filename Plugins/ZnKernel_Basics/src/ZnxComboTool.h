#pragma once

// Places a node with translation, rotation and scale channels through a
// frame of handles drawn round it: each drag goes to the translate, rotate,
// scale, set pivot or select tool chosen by the handle under the cursor,
// with that tool's axes set by axis keys.

#include "ZnTool.h"
#include "ZnMatrix.h"

#include <cstdint>

class ZnNode;

class ZnxComboTool : public ZnTool {
public:
  static constexpr uint32_t m_ClassId = 1825;

  // Modes besides the handle names (4 to 1024): idle, selection, no handle.
  static constexpr uint32_t m_Idle = 0;
  static constexpr uint32_t m_Selection = 1;
  static constexpr uint32_t m_NoHandle = 2;

  ZnxComboTool();
  ~ZnxComboTool() override;
  ZnxComboTool(const ZnxComboTool &) = delete;
  ZnxComboTool &operator=(const ZnxComboTool &) = delete;

  uint32_t GetClassId() override { return m_ClassId; }
  void OnDraw(uint32_t flags) override;
  bool OnKey(uint32_t flags, uint32_t key) override;
  bool OnMouse(uint32_t flags, double x, double y) override;

  uint32_t GetMode() const { return m_Mode; }

private:
  // The handle under the cursor: the largest name hit, or m_NoHandle.
  uint32_t PickHandle(ZnNode *node, double x, double y);
  // Draws the handles of the node, placed through the projection; in
  // selection mode named and seen through the pick matrix. Leaves the
  // matrices to the caller.
  void DrawHandles(ZnNode *node, const ZnMatrix &projection, const ZnMatrix *pick);
  // Keeps the frame at a constant size on screen.
  void UpdateExtents(ZnNode *node, const ZnMatrix &projection);
  ZnMatrix HandleFrame(ZnNode *node) const;
  bool FitToImage();
  void OnToolUnSelect(ZnTool *tool, uintptr_t data);

  uint32_t m_Mode = m_Idle;
  double m_Half[2] = {1.0, 1.0};
  uint32_t m_ToolSignalId = 0;
};
