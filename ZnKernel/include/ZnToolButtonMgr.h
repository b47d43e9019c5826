#pragma once

#include "ZnButtonMgr.h"

// The buttons of the selected tool: whenever the tool selection changes, the
// buttons become those that the selected tool's entry offers (none while no
// tool is selected). The kernel context holds the one instance the tool bar
// shows.
class ZNKERNEL_API ZnToolButtonMgr : public ZnButtonMgr {
public:
  // Follows the selection manager's tool selection.
  ZnToolButtonMgr();
  ~ZnToolButtonMgr() override;
  ZnToolButtonMgr(const ZnToolButtonMgr &) = delete;
  ZnToolButtonMgr &operator=(const ZnToolButtonMgr &) = delete;

protected:
  void OnToolSelectionChanged(uintptr_t data);

private:
  uint32_t m_SelectionSignalId = 0;
};
