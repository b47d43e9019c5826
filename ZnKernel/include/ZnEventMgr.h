#pragma once

#include "CEBPtrArray.h"
#include "CEBSignal.h"
#include "CEBString.h"
#include "ZnKernelExport.h"

#include <cstdint>

// Listeners of named events: Emit(name, data word of the trigger), then
// their own data word.
using ZnEventSignal = CEBBaseSignal<CEBString, uintptr_t>;

// Named commands between parts that do not know each other: a menu entry or
// a view triggers a name, and every listener handles the names that are its
// own (compared ignoring letter case). The manager knows no names.
class ZNKERNEL_API ZnEventMgr {
public:
  ZnEventMgr() = default;
  virtual ~ZnEventMgr();
  ZnEventMgr(const ZnEventMgr &) = delete;
  ZnEventMgr &operator=(const ZnEventMgr &) = delete;

  // Calls every listener in connection order, each with its own copy of the
  // name, whether or not one handled it.
  void Trigger(CEBString name, uintptr_t data) { OnTriggerEmitSignal(name, data); }

  // Disconnecting deletes the signal; signals still connected go with the
  // manager.
  void OnTriggerEmitSignal(CEBString name, uintptr_t data);
  uint32_t OnTriggerConnectSignal(ZnEventSignal *signal);
  void OnTriggerDisconnectSignalByData(uintptr_t data);
  void OnTriggerDisconnectSignalById(uint32_t id);

  CEBPtrArray<CEBSignal> OnTriggerSignalArray{64};
};
