/*
 * Named counters register themselves in the static m_Array, so PrintAll and ResetAll reach every
 * one of them. StopAt turns the tick span since m_Start into whole milliseconds using the shared
 * ticks-per-second rate, and adds it to the count, total and maximum. GetStats and PrintStats
 * report those figures, with the average taken by integer division.
 */
#include "ZnPerfCounter.h"

#include "CEBLog.h"
#include "platform/TimeStamp.h"

#include <cmath>
#include <limits>

CEBPtrArray<ZnPerfCounter> ZnPerfCounter::m_Array(64);
// Shared by all counters and measured once by the first named constructor; 0 means it has not been
// measured yet.
uint64_t ZnPerfCounter::m_TPS = 0;

ZnPerfCounter::ZnPerfCounter(CEBString name) : m_Name(name) {
  m_Array.AddLast(this);
  if (m_TPS == 0)
    m_TPS = ZnPlatform::MeasureTicksPerSecond();
}

ZnPerfCounter::ZnPerfCounter(const ZnPerfCounter &other)
    : CEBShareable(other), m_Name(other.m_Name), m_Start(other.m_Start), m_Stop(other.m_Stop),
      m_Count(other.m_Count), m_Total(other.m_Total), m_Maximum(other.m_Maximum) {}

ZnPerfCounter &ZnPerfCounter::operator=(const ZnPerfCounter &other) {
  m_Name = other.m_Name;
  m_Start = other.m_Start;
  m_Stop = other.m_Stop;
  m_Count = other.m_Count;
  m_Total = other.m_Total;
  m_Maximum = other.m_Maximum;
  return *this;
}

ZnPerfCounter::~ZnPerfCounter() { m_Array.RemoveFirst(this, 0); }

uint64_t ZnPerfCounter::GetPerfCounter() { return ZnPlatform::ReadTimeStamp(); }

uint32_t ZnPerfCounter::StopAt(uint64_t stamp) {
  m_Stop = stamp;
  ++m_Count;
  uint32_t length = 0;
  if (m_TPS != 0) {
    // All 64 bits: the low 32 wrap within seconds at today's clock rates.
    const double ms = std::trunc(double(m_Stop - m_Start) / double(m_TPS) * 1000.0);
    constexpr double kLongest = std::numeric_limits<uint32_t>::max();
    // Spans too long for 32 bits are clamped to the largest uint32_t.
    length = ms < kLongest ? static_cast<uint32_t>(ms) : std::numeric_limits<uint32_t>::max();
  }
  if (length > m_Maximum)
    m_Maximum = length;
  m_Total += length;
  return length;
}

void ZnPerfCounter::GetStats(uint32_t &count, uint32_t &total, uint32_t &average, uint32_t &maximum) const {
  count = m_Count;
  total = m_Total;
  // A counter that was never stopped reports an average of 0 and does not divide by zero.
  average = m_Count != 0 ? m_Total / m_Count : 0;
  maximum = m_Maximum;
}

void ZnPerfCounter::Reset() {
  m_Count = 0;
  m_Total = 0;
  m_Maximum = 0;
}

void ZnPerfCounter::PrintStats() const {
  CEBString text(m_Name, true);
  text += " C:";
  text += m_Count;
  text += " T:";
  text += m_Total;
  text += " M:";
  text += m_Maximum;
  text += " A:";
  if (m_Count != 0)
    text += m_Total / m_Count;
  else
    text += "-";
  text += " TPS:";
  text += m_TPS;
  text += " PS:";
  // Ticks per second shown in GHz; for example, 3e9 prints as 3.
  text += double(m_TPS) * 1e-9;
  text += "GHz";
  CEBLog::Info(text, 0);
}

void ZnPerfCounter::PrintAll() {
  for (int32_t i = 0; i < m_Array.GetSize(); ++i)
    m_Array.GetAt(i)->PrintStats();
}

void ZnPerfCounter::ResetAll() {
  for (int32_t i = 0; i < m_Array.GetSize(); ++i)
    m_Array.GetAt(i)->Reset();
}
