/*
 * Signals carry caller data and an id drawn from a shared counter. The helpers add signals to a
 * pointer array, returning the id, and remove the first one matching by data or by id, deleting it
 * when asked.
 */
#include "CEBSignal.h"

uint32_t CEBSignal::m_LastId = 0;

// Ids start at 1; 0 is what ebConnectSignal returns for a null signal.
CEBSignal::CEBSignal(uintptr_t data) : m_Data(data), m_Id(++m_LastId) {}

CEBSignal::~CEBSignal() = default;

CEBBaseSignal0::~CEBBaseSignal0() = default;

CEBSignalF0::~CEBSignalF0() = default;

void CEBSignalF0::Emit() { m_Function(GetData()); }

uint32_t ebConnectSignal(CEBPtrArray<CEBSignal> &array, CEBSignal *signal) {
  if (!signal)
    return 0;
  array.AddLast(signal);
  return signal->GetId();
}

namespace {

template <class Match>
bool DisconnectFirst(CEBPtrArray<CEBSignal> &array, bool destroy, Match match) {
  for (int32_t i = 0; i < array.GetSize(); ++i) {
    CEBSignal *signal = array.GetAt(i);
    // Null entries are skipped.
    if (signal && match(signal)) {
      array.RemoveAt(i);
      if (destroy)
        delete signal;
      return true;
    }
  }
  return false;
}

} // namespace

bool ebDisconnectSignalByData(CEBPtrArray<CEBSignal> &array, uintptr_t data, bool destroy) {
  return DisconnectFirst(array, destroy, [data](const CEBSignal *s) { return s->GetData() == data; });
}

bool ebDisconnectSignalById(CEBPtrArray<CEBSignal> &array, uint32_t id, bool destroy) {
  return DisconnectFirst(array, destroy, [id](const CEBSignal *s) { return s->GetId() == id; });
}
