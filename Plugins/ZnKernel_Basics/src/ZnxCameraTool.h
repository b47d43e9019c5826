#pragma once

// Moves and turns the selected camera from the keyboard (one undo step per
// burst of held keys) and rolls it by dragging round the viewport's centre.

#include "ZnxTransformTools.h"

#include <array>
#include <memory>

class ZnKeyframeRangeState;

class ZnxCameraTool : public ZnxDragTool {
public:
  static constexpr uint32_t m_ClassId = 1826;

  ZnxCameraTool();
  ~ZnxCameraTool() override;

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnKey(uint32_t flags, uint32_t key) override;
  bool OnMouse(uint32_t flags, double x, double y) override;

  // The distance of one key press, shared by every camera tool for the run.
  static double &Step();

private:
  bool MoveKey(uint32_t key);
  void CommitPending();

  double m_LastOffset[2] = {0, 0};
  // One slot per movement key (Page Up to Down arrow), held until the keys
  // are let go.
  std::array<std::unique_ptr<ZnKeyframeRangeState>, 8> m_Pending;
};
