#pragma once

#include "CEBPtrArray.h"
#include "CEBString.h"
#include "ZnKernelExport.h"
#include "ZnState.h"

// One undoable step: its states in insertion order, which it owns, and the
// label shown to the user.
class ZNKERNEL_API ZnHistoryItem : public CEBPtrArray<ZnState> {
public:
  ZnHistoryItem() : CEBPtrArray<ZnState>(64) {}
  ZnHistoryItem(const ZnHistoryItem &) = delete;
  ZnHistoryItem &operator=(const ZnHistoryItem &) = delete;
  // Deletes the states from the last to the first.
  ~ZnHistoryItem() override;

  CEBString GetDescription() const { return m_Description; }
  void SetDescription(const CEBString &description) { m_Description = description; }

  // The states' OnUndo from the last to the first / OnRedo from the first to
  // the last.
  void Undo();
  void Redo();

private:
  CEBString m_Description;
};
