#pragma once

#include "CEBPtrArray.h"
#include "CEBSignal.h"
#include "CEBString.h"

#include <cstdint>

// The members of a class-wide event with one argument: its signal array and
// the four operations on it. Disconnecting takes the first matching callback
// out of the array and leaves the callback object to the listener. The array
// itself is defined with the other kernel statics.
#define ZN_CLASS_EVENT1(Event, A1)                                                                                  \
  static CEBPtrArray<CEBSignal> Event##SignalArray;                                                                 \
  static void Event##EmitSignal(A1 a1) { ebEmitSignal<A1>(Event##SignalArray, a1); }                                \
  static uint32_t Event##ConnectSignal(CEBBaseSignal<A1> *signal) {                                                 \
    return ebConnectSignal(Event##SignalArray, signal);                                                             \
  }                                                                                                                 \
  static void Event##DisconnectSignalByData(uintptr_t data) {                                                       \
    ebDisconnectSignalByData(Event##SignalArray, data, false);                                                      \
  }                                                                                                                 \
  static void Event##DisconnectSignalById(uint32_t id) { ebDisconnectSignalById(Event##SignalArray, id, false); }

// The live list of a kernel class and its OnAdd and OnRemove events. The
// list holds no reference: the kernel's start-up hooks fill and empty it as
// the foundation announces objects.
#define ZN_LIVE_LIST(Class)                                                                                         \
public:                                                                                                             \
  static CEBPtrArray<Class> *GetArray() { return &m_Array; }                                                        \
  ZN_CLASS_EVENT1(OnAdd, Class *)                                                                                   \
  ZN_CLASS_EVENT1(OnRemove, Class *)                                                                                \
  static CEBPtrArray<Class> m_Array;

// The first object of a live list whose name equals name ignoring case (two
// empty names are equal); null when none.
template <class Class>
Class *znFindByName(const CEBPtrArray<Class> &array, const CEBString &name) {
  for (int32_t i = 0; i < array.GetSize(); ++i) {
    Class *object = array.GetAt(i);
    if (!object)
      continue;
    const CEBString own = object->GetName();
    // A name never set and an empty one are both "no name".
    if (own.IsEmpty() ? name.IsEmpty() : own.CompareNoCase(name) == 0)
      return object;
  }
  return nullptr;
}
