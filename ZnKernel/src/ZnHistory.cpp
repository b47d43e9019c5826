/*
 * Records undoable steps. Insert gathers states into a pending item, Commit appends it as a step
 * after dropping any undone steps, and Undo and Redo move m_Current, which is the index of the
 * last done step or -1. m_Clean follows one step index through trimming, with m_NeverClean meaning
 * none, and a scene change clears everything.
 */
#include "ZnHistory.h"

#include "ZnContext.h"
#include "ZnHistoryItem.h"

// --- States and steps ----------------------------------------------------------

ZnState::~ZnState() = default;

void ZnState::OnUndo() {}

void ZnState::OnRedo() {}

ZnHistoryItem::~ZnHistoryItem() {
  for (int32_t i = GetSize() - 1; i >= 0; --i)
    delete GetAt(i);
  RemoveAll(true);
}

// Undo runs the states newest first; Redo runs them in insertion order.
void ZnHistoryItem::Undo() {
  for (int32_t i = GetSize() - 1; i >= 0; --i)
    GetAt(i)->OnUndo();
}

void ZnHistoryItem::Redo() {
  for (int32_t i = 0; i < GetSize(); ++i)
    GetAt(i)->OnRedo();
}

// --- History -------------------------------------------------------------------

ZnHistory::ZnHistory() {
  auto signal =
      std::make_unique<CEBSignalM<ZnHistory, ZnSceneNode *, ZnSceneNode *>>(this, &ZnHistory::OnSceneChanged, 0);
  ZnContext::OnSceneChangedConnectSignal(signal.get());
  m_pSceneSignal = std::move(signal);
}

ZnHistory::~ZnHistory() {
  // The context's arrays are built before the history and outlive it.
  ZnContext::OnSceneChangedDisconnectSignalById(m_pSceneSignal->GetId());
  Clear();
  ZnDeleteSignals(OnUndoSignalArray);
  ZnDeleteSignals(OnRedoSignalArray);
  ZnDeleteSignals(OnCommitSignalArray);
}

void ZnHistory::Insert(ZnState *state) {
  if (!state)
    return;
  if (!m_pPending)
    m_pPending = std::make_unique<ZnHistoryItem>();
  m_pPending->AddLast(state);
}

void ZnHistory::Insert(ZnState *state, const CEBString &description) {
  Insert(state);
  Commit(description);
}

void ZnHistory::DeleteStep(int32_t index) {
  delete m_Steps.GetAt(index);
  m_Steps.RemoveAt(index);
}

void ZnHistory::Commit(const CEBString &description) {
  if (m_pPending) {
    // The undone steps are lost; when the clean one is among them, no step
    // of the new line can be the saved one.
    if (m_Clean > m_Current)
      m_Clean = m_NeverClean;
    for (int32_t i = m_Steps.GetSize() - 1; i > m_Current; --i)
      DeleteStep(i);
    ZnHistoryItem *step = m_pPending.release();
    step->SetDescription(description);
    m_Steps.AddLast(step);
    ++m_Current;
    OnCommitEmitSignal(step);
  }
  // Only done steps go, oldest first: an undone step is still to be redone.
  while (m_UndoDepth != 0 && m_Steps.GetSize() > m_UndoDepth && m_Current >= 0) {
    DeleteStep(0);
    --m_Current;
    if (m_Clean != m_NeverClean)
      --m_Clean;
  }
  if (m_Clean < m_NeverClean)
    m_Clean = m_NeverClean;
}

void ZnHistory::Rollback() {
  if (!m_pPending)
    return;
  // The pending states are undone newest first and then deleted with the item; no step is recorded
  // and no signal is sent.
  std::unique_ptr<ZnHistoryItem> step = std::move(m_pPending);
  step->Undo();
}

void ZnHistory::Undo() {
  if (m_Current < 0 || m_Current >= m_Steps.GetSize())
    return;
  ZnHistoryItem *step = m_Steps.GetAt(m_Current);
  // m_Current already points at the previous step when this step's states are undone and listeners
  // are told.
  --m_Current;
  step->Undo();
  OnUndoEmitSignal(step);
}

void ZnHistory::Redo() {
  if (m_Current + 1 >= m_Steps.GetSize())
    return;
  ++m_Current;
  ZnHistoryItem *step = m_Steps.GetAt(m_Current);
  step->Redo();
  OnRedoEmitSignal(step);
}

void ZnHistory::Clear() {
  for (int32_t i = m_Steps.GetSize() - 1; i >= 0; --i)
    DeleteStep(i);
  m_Steps.RemoveAll(true);
  m_pPending.reset();
  m_Current = -1;
  m_Clean = -1;
}

// Any scene change empties the history without announcing it.
void ZnHistory::OnSceneChanged(ZnSceneNode *, ZnSceneNode *, uintptr_t) { Clear(); }

void ZnHistory::OnCommitEmitSignal(ZnHistoryItem *step) { ebEmitSignal<ZnHistoryItem *>(OnCommitSignalArray, step); }

void ZnHistory::OnRedoEmitSignal(ZnHistoryItem *step) { ebEmitSignal<ZnHistoryItem *>(OnRedoSignalArray, step); }

void ZnHistory::OnUndoEmitSignal(ZnHistoryItem *step) { ebEmitSignal<ZnHistoryItem *>(OnUndoSignalArray, step); }
