#pragma once

#include "CEBPtrArray.h"
#include "CEBSignal.h"

#include <cstdint>

// The members of an event of one object: its signal array and the four
// operations on it. The object owns the callbacks connected to it:
// disconnecting destroys the callback taken out, and so does the object's
// destructor for the callbacks still connected (ZnDeleteSignals).
#define ZN_OBJECT_EVENT(Event, ...)                                                                                 \
  void Event##EmitSignal(__VA_ARGS__);                                                                              \
  uint32_t Event##ConnectSignal(CEBBaseSignal<__VA_ARGS__> *signal) {                                              \
    return ebConnectSignal(Event##SignalArray, signal);                                                             \
  }                                                                                                                 \
  void Event##DisconnectSignalByData(uintptr_t data) { ebDisconnectSignalByData(Event##SignalArray, data, true); } \
  void Event##DisconnectSignalById(uint32_t id) { ebDisconnectSignalById(Event##SignalArray, id, true); }         \
  CEBPtrArray<CEBSignal> Event##SignalArray { 64 }

// Destroys every callback of an object's event and empties its array.
inline void ZnDeleteSignals(CEBPtrArray<CEBSignal> &array) {
  for (int32_t i = array.GetSize() - 1; i >= 0; --i)
    delete array.GetAt(i);
  array.RemoveAll(true);
}
