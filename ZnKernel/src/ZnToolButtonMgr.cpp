/*
 * Keeps the button set in step with the tool selection: on each change it collects the buttons of
 * the single selected tool, if there is one, and replaces the current set with them.
 */
#include "ZnToolButtonMgr.h"

#include "ZnButton.h"
#include "ZnContext.h"
#include "ZnSelectionMgr.h"
#include "ZnTool.h"

ZnToolButtonMgr::ZnToolButtonMgr() {
  m_SelectionSignalId = ZnContext::GetSelectionMgr()->OnToolSelectionChangedConnectSignal(
      new CEBSignalM<ZnToolButtonMgr>(this, &ZnToolButtonMgr::OnToolSelectionChanged, 0));
}

ZnToolButtonMgr::~ZnToolButtonMgr() {
  // The selection manager is built before this one and outlives it.
  ZnContext::GetSelectionMgr()->OnToolSelectionChangedDisconnectSignalById(m_SelectionSignalId);
}

void ZnToolButtonMgr::OnToolSelectionChanged(uintptr_t) {
  CEBPtrArray<ZnButton> buttons(64);
  if (ZnTool *tool = ZnContext::GetSelectionMgr()->GetSingleTool())
    tool->QueryButtons(&buttons);
  // This also runs when no single tool is selected, and then the set is emptied.
  Replace(&buttons);
}
