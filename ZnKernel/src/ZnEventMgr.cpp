/*
 * Broadcasts named trigger events with a data word to connected signals, and deletes them on
 * destruction.
 */
#include "ZnEventMgr.h"

#include "ZnObjectEvent.h"

ZnEventMgr::~ZnEventMgr() { OnTriggerSignalArray.DeleteAll(); }

void ZnEventMgr::OnTriggerEmitSignal(CEBString name, uintptr_t data) {
  ebEmitSignal<CEBString, uintptr_t>(OnTriggerSignalArray, name, data);
}

ZN_OBJECT_EVENT_MEMBERS(ZnEventMgr, OnTrigger, ZnEventSignal)
