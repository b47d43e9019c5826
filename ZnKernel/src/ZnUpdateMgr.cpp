#include "ZnUpdateMgr.h"

#include "ZnContext.h"
#include "ZnUpdateLocker.h"

ZnUpdateMgr::~ZnUpdateMgr() { OnChangedSignalArray.DeleteAll(); }

void ZnUpdateMgr::Lock(uint32_t mask) {
  ++m_LockCount;
  m_Mask |= mask;
}

void ZnUpdateMgr::Unlock() {
  if (--m_LockCount != 0)
    return;
  // A listener that locks and unlocks again announces the still-pending mask
  // with its own; the mask is cleared only when every listener has run.
  OnChangedEmitSignal(m_Mask);
  m_Mask = 0;
}

void ZnUpdateMgr::OnChangedEmitSignal(uint32_t mask) { ebEmitSignal<uint32_t>(OnChangedSignalArray, mask); }

uint32_t ZnUpdateMgr::OnChangedConnectSignal(ZnUpdateMgrSignal *signal) {
  return ebConnectSignal(OnChangedSignalArray, signal);
}

void ZnUpdateMgr::OnChangedDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnChangedSignalArray, data, true);
}

void ZnUpdateMgr::OnChangedDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnChangedSignalArray, id, true);
}

ZnUpdateLocker::ZnUpdateLocker(uint32_t flags) : m_Flags(flags) {
  if (!(m_Flags & m_CloseOnly))
    ZnContext::GetUpdateMgr()->Lock(m_Flags);
}

ZnUpdateLocker::~ZnUpdateLocker() {
  if (!(m_Flags & m_KeepOpen))
    ZnContext::GetUpdateMgr()->Unlock();
}
