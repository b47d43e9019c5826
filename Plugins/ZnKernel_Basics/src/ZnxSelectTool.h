#pragma once

// Selects scene nodes in a viewport: a click takes the nearest node under
// the cursor (Alt: every one, Ctrl: toggles), a drag of two pixels or more
// selects by a rubber band, a right click offers the nodes under the cursor
// in a popup list, and the up and down arrows walk the nodes of the last
// click.

#include "CEBPtrArray.h"
#include "ZnTool.h"

#include <cstdint>
#include <vector>

class ZnNode;

class ZnxSelectTool : public ZnTool {
public:
  static constexpr uint32_t m_ClassId = 1820;

  uint32_t GetClassId() override { return m_ClassId; }
  void OnDraw(uint32_t flags) override;
  bool OnKey(uint32_t flags, uint32_t key) override;
  bool OnMouse(uint32_t flags, double x, double y) override;

  // The nodes of the last pick, in the order OpenGL reported them.
  const std::vector<ZnNode *> &GetHits() const { return m_Hits; }
  int32_t GetHitIndex() const { return m_HitIndex; }

private:
  static constexpr uint32_t m_Click = 0x1;
  static constexpr uint32_t m_TakeAll = 0x2;
  static constexpr uint32_t m_Band = 0x4;
  static constexpr uint32_t m_Toggle = 0x10;

  // Picks the scene in the rectangle (centre and size in window pixels) and
  // maps the hits to live nodes at once.
  void Pick(double x, double y, double width, double height);
  // Replaces the node selection by the pick list, or by the toggled result.
  void Apply(bool toggle);
  void Popup();

  std::vector<uint32_t> m_Buffer = std::vector<uint32_t>(1024);
  std::vector<ZnNode *> m_Hits;
  std::vector<uint32_t> m_HitDepths;
  int32_t m_HitIndex = -1;
  CEBPtrArray<ZnNode> m_Selection{64};
  CEBPtrArray<ZnNode> m_PickList{64};
  uint32_t m_Mode = 0;
  // The bits of the last click, kept past its release for the stack keys.
  uint32_t m_ClickMode = 0;
  double m_Start[2] = {0, 0};
  double m_Current[2] = {0, 0};
};
