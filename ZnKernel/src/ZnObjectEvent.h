#pragma once

#include "CEBSignal.h"

// The connect and disconnect members of an event that an object owns: the
// object keeps the signals it is given, and disconnecting deletes them.
#define ZN_OBJECT_EVENT_MEMBERS(Class, Event, SignalType)                                                          \
  uint32_t Class::Event##ConnectSignal(SignalType *signal) { return ebConnectSignal(Event##SignalArray, signal); } \
  void Class::Event##DisconnectSignalByData(uintptr_t data) {                                                     \
    ebDisconnectSignalByData(Event##SignalArray, data, true);                                                      \
  }                                                                                                                \
  void Class::Event##DisconnectSignalById(uint32_t id) { ebDisconnectSignalById(Event##SignalArray, id, true); }
