#pragma once

#include "CEBPtrArray.h"
#include "CEBString.h"
#include "ZnKernelExport.h"
#include "ZnObjectEvent.h"

#include <cstdint>
#include <memory>

class ZnHistoryItem;
class ZnSceneNode;
class ZnState;

using ZnHistorySignal = CEBBaseSignal<ZnHistoryItem *>;

// The program-wide undo history. An edit inserts the states that describe
// what it is about to change into the pending step, makes the change and
// commits the step under a label; undo and redo swap the states back and
// forth. It is cleared whenever the current scene changes. The kernel
// context holds the one instance.
class ZNKERNEL_API ZnHistory {
public:
  // Follows the context's scene.
  ZnHistory();
  ZnHistory(const ZnHistory &) = delete;
  ZnHistory &operator=(const ZnHistory &) = delete;
  virtual ~ZnHistory();

  // Appends the state to the pending step (made when there is none); the
  // history owns it from now on.
  void Insert(ZnState *state);
  // Insert, then Commit.
  void Insert(ZnState *state, const CEBString &description);
  // Appends the pending step under the label (the steps undone before are
  // lost) and trims the history to its depth.
  void Commit(const CEBString &description);
  // Undoes and deletes the pending step; announces nothing.
  void Rollback();
  void Undo();
  void Redo();
  // Deletes every step and the pending one; clean again.
  void Clear();

  // The largest number of steps kept; 0 keeps all. Takes effect at the next
  // Commit.
  int32_t GetUndoDepth() const { return m_UndoDepth; }
  void SetUndoDepth(int32_t depth) { m_UndoDepth = depth > 0 ? depth : 0; }

  // Whether the done steps differ from those at the last ClearDirty.
  bool IsDirty() const { return m_Current != m_Clean; }
  void ClearDirty() { m_Clean = m_Current; }
  // For a change that no step holds (a setting kept in the scene): dirty
  // until the next ClearDirty, whatever is undone or redone meanwhile.
  void MarkDirty() { m_Clean = m_NeverClean; }

  // Inspection: the steps, oldest first, the index of the last one done (-1
  // when none) and the pending step (null when none).
  int32_t GetSize() const { return m_Steps.GetSize(); }
  ZnHistoryItem *GetAt(int32_t index) const { return m_Steps.GetAt(index); }
  int32_t GetCurrentIndex() const { return m_Current; }
  ZnHistoryItem *GetPending() const { return m_pPending.get(); }

  ZN_OBJECT_EVENT(OnCommit, ZnHistoryItem *);
  ZN_OBJECT_EVENT(OnRedo, ZnHistoryItem *);
  ZN_OBJECT_EVENT(OnUndo, ZnHistoryItem *);

  // Listener of the context's OnSceneChanged: Clear.
  void OnSceneChanged(ZnSceneNode *oldScene, ZnSceneNode *newScene, uintptr_t data);

private:
  // The clean index when the clean state can no longer be reached.
  static constexpr int32_t m_NeverClean = -2;

  void DeleteStep(int32_t index);

  CEBPtrArray<ZnHistoryItem> m_Steps{64};
  int32_t m_Current = -1;
  int32_t m_Clean = -1;
  std::unique_ptr<ZnHistoryItem> m_pPending;
  int32_t m_UndoDepth = 100;
  // The context's events leave their callbacks to the listener.
  std::unique_ptr<CEBSignal> m_pSceneSignal;
};
