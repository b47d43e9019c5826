#pragma once

#include "CEBPtrArray.h"
#include "CEBShareable.h"
#include "CEBSignal.h"
#include "ZnKernelExport.h"

#include <cstdint>

// A listener of OnChanged: Emit(mask).
using ZnUpdateMgrSignal = CEBBaseSignal<uint32_t>;

// Collects the edits made under nested update locks and announces them once,
// when the outermost lock ends. The kernel context holds the one instance.
class ZNKERNEL_API ZnUpdateMgr : public CEBShareable {
public:
  ZnUpdateMgr() = default;
  // Destroys the callbacks still connected.
  ~ZnUpdateMgr() override;

  // Opens one level and adds mask to what the announcement will carry.
  void Lock(uint32_t mask);
  // Closes one level; the close that reaches 0 announces OnChanged(mask)
  // and clears the mask once every listener has run. Unbalanced use is not
  // guarded: a negative count announces nothing until it is back at 0.
  void Unlock();

  int32_t GetLockCount() const { return m_LockCount; }
  uint32_t GetMask() const { return m_Mask; }

  // The event OnChanged(mask), of this object: disconnecting destroys the
  // callback object.
  void OnChangedEmitSignal(uint32_t mask);
  uint32_t OnChangedConnectSignal(ZnUpdateMgrSignal *signal);
  void OnChangedDisconnectSignalByData(uintptr_t data);
  void OnChangedDisconnectSignalById(uint32_t id);

  CEBPtrArray<CEBSignal> OnChangedSignalArray{64};

private:
  int32_t m_LockCount = 0;
  uint32_t m_Mask = 0;
};
