#pragma once

#include <cstdint>
#include <vector>

#include "ZnTool.h"
#include "ZnToolEntry.h"

class ZnNode;

// Puts the selected nodes behind the node under the mouse (left press, then
// release; with Shift in front of it instead), the arrow keys stepping the
// target through the other nodes under the press; a right press offers the
// drawing-order commands in the sort popup menu. The target is drawn in blue
// until the release.
class ZnxSortTool : public ZnTool {
public:
  static constexpr uint32_t m_ClassId = 2052;

  uint32_t GetClassId() override { return m_ClassId; }
  void OnDraw(uint32_t flags) override;
  bool OnKey(uint32_t flags, uint32_t key) override;
  bool OnMouse(uint32_t flags, double x, double y) override;

  // The node the release would sort against; null when none (or gone).
  ZnNode *GetTarget() const;

private:
  static constexpr uint32_t m_Behind = 1;
  static constexpr uint32_t m_InFrontOf = 2;

  // A node under the press, by object id: it is looked up again when used.
  struct Hit {
    uint16_t id;
    uint32_t minDepth;
  };

  // The scene's nodes in a 3 x 3 pixel square around the point, in the order
  // OpenGL reported them.
  void Pick(double x, double y);
  void OpenPopup();
  void Clear();

  std::vector<uint32_t> m_Buffer = std::vector<uint32_t>(1024);
  std::vector<Hit> m_Hits;
  int32_t m_Current = -1;
  uint16_t m_Target = 0xFFFF;
  uint32_t m_Mode = 0;
};

// The sort tool applies to a node selection that does not hold the scene.
class ZnxSortToolEntry final : public ZnToolEntry {
public:
  using ZnToolEntry::ZnToolEntry;
  bool Supports(CEBPtrArray<ZnNode> *nodes) override;
};
