#include "CEBLog.h"

// Built before any code runs, so that every library may log while it loads.
constinit bool CEBLog::m_IsCaching = false;
constinit CEBStringArray CEBLog::m_TextArray;
constinit CEBArray<uint32_t> CEBLog::m_TypeArray(64);
constinit CEBArray<uintptr_t> CEBLog::m_DataArray(64);
constinit CEBPtrArray<CEBSignal> CEBLog::OnLogSignalArray(64);

CEBLogSignal::~CEBLogSignal() {
  while (CEBLog::OnLogSignalArray.RemoveFirst(this)) {
  }
}

void CEBLog::Error(CEBString text, uintptr_t data) { Log(text, EB_LOG_ERROR, data); }

void CEBLog::Info(CEBString text, uintptr_t data) { Log(text, EB_LOG_INFO, data); }

void CEBLog::Warning(CEBString text, uintptr_t data) { Log(text, EB_LOG_WARNING, data); }

void CEBLog::Cache(bool on) {
  if (on) {
    m_IsCaching = true;
    return;
  }
  // Still caching while the held-back messages go out: whatever a listener
  // logs meanwhile joins the end of the queue and goes out in order.
  for (int32_t i = 0; i < m_TextArray.GetSize(); ++i)
    OnLogEmitSignal(*m_TextArray.GetAt(i), *m_TypeArray.GetAt(i), *m_DataArray.GetAt(i));
  Empty();
  m_IsCaching = false;
}

void CEBLog::Empty() {
  m_TextArray.RemoveAll(true);
  m_TypeArray.RemoveAll(true);
  m_DataArray.RemoveAll(true);
}

void CEBLog::Log(CEBString text, uint32_t type, uintptr_t data) {
  if (m_IsCaching) {
    m_TextArray.AddLast(&text);
    m_TypeArray.AddLast(&type);
    m_DataArray.AddLast(&data);
    return;
  }
  OnLogEmitSignal(text, type, data);
}

void CEBLog::OnLogEmitSignal(CEBString text, uint32_t type, uintptr_t data) {
  ebEmitSignal<CEBString, uint32_t, uintptr_t>(OnLogSignalArray, text, type, data);
}

uint32_t CEBLog::OnLogConnectSignal(CEBLogSignal *signal) { return ebConnectSignal(OnLogSignalArray, signal); }

void CEBLog::OnLogDisconnectSignalByData(uintptr_t data) { ebDisconnectSignalByData(OnLogSignalArray, data, false); }

void CEBLog::OnLogDisconnectSignalById(uint32_t id) { ebDisconnectSignalById(OnLogSignalArray, id, false); }
