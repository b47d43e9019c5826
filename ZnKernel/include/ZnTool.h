#pragma once

#include "CEBFactoryObject.h"
#include "ZnClassEvent.h"
#include "ZnKernelExport.h"

class ZnButton;
class ZnNode;
class ZnToolEntry;

// An interactive tool of the scene views. The view drives the selected tool
// with these flags (one word; the top 8 bits of a press carry a value of the
// view's own): keys 0x1 pressed, 0x2 released; buttons: left 0x8 pressed,
// 0x10 released, 0x40 down; middle 0x100, 0x200, 0x400; right 0x1000, 0x2000,
// 0x8000; modifiers left and right: Alt 0x4 and 0x800, Ctrl 0x20 and 0x4000,
// Shift 0x80 and 0x10000. The kernel passes them through unchanged.
class ZNKERNEL_API ZnTool : public CEBFactoryObject {
public:
  static constexpr uint32_t m_ClassId = 117;

  enum : uint32_t {
    m_KeyPressed = 0x1,
    m_KeyReleased = 0x2,
    m_Alt = 0x4,
    m_LeftPressed = 0x8,
    m_LeftReleased = 0x10,
    m_Ctrl = 0x20,
    m_LeftDown = 0x40,
    m_Shift = 0x80,
    m_MiddlePressed = 0x100,
    m_MiddleReleased = 0x200,
    m_MiddleDown = 0x400,
    m_RightAlt = 0x800,
    m_RightPressed = 0x1000,
    m_RightReleased = 0x2000,
    m_RightCtrl = 0x4000,
    m_RightDown = 0x8000,
    m_RightShift = 0x10000,
  };

  ZnTool() = default;
  // A tool has no data of its own to copy.
  ZnTool(const ZnTool &other) : CEBShareable(other), CEBFactoryObject(other) {}
  ZnTool &operator=(const ZnTool &) { return *this; }

  uint32_t GetClassId() override;
  // The tool's feedback over the viewport (nothing by default).
  virtual void OnDraw(uint32_t flags);
  // A key (flags first, then the key code); true when handled.
  virtual bool OnKey(uint32_t flags, uint32_t key);
  // A mouse event at x pixels from the left, y from the bottom; true when
  // handled.
  virtual bool OnMouse(uint32_t flags, double x, double y);

  // Forward to the tool's repository entry; a class without a tool entry
  // offers no buttons and supports nothing.
  void QueryButtons(CEBPtrArray<ZnButton> *buttons);
  bool Supports(CEBPtrArray<ZnNode> *nodes);
  // The entry, when the class is registered with a tool entry.
  ZnToolEntry *GetToolEntry();

  ZN_LIVE_LIST(ZnTool)
};
