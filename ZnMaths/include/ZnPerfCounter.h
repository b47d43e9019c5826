#pragma once

#include "CEBPtrArray.h"
#include "CEBShareable.h"
#include "CEBString.h"
#include "ZnMathsExport.h"

#include <cstdint>

// A named stopwatch for profiling, read from the processor's time-stamp
// counter. It counts its intervals and keeps their total and maximum in
// milliseconds. Every live counter stands in one list, so that all can be
// printed or reset together. The ticks per second are calibrated when the
// first counter is made, which blocks that thread for about a second.
// For use from one thread.
class ZNMATHS_API ZnPerfCounter : public CEBShareable {
public:
  explicit ZnPerfCounter(CEBString name);
  // Copies are not listed.
  ZnPerfCounter(const ZnPerfCounter &other);
  ZnPerfCounter &operator=(const ZnPerfCounter &other);
  ~ZnPerfCounter() override;

  void Start() { StartAt(GetPerfCounter()); }
  // Ends an interval and returns its length in milliseconds.
  uint32_t Stop() { return StopAt(GetPerfCounter()); }
  // average = total / count, 0 when count is 0.
  void GetStats(uint32_t &count, uint32_t &total, uint32_t &average, uint32_t &maximum) const;
  void Reset();
  // One Info line in the log: name, count, total, maximum, average, ticks
  // per second and the clock rate in GHz.
  void PrintStats() const;

  static uint64_t GetTicsPerSecond() { return m_TPS; }
  static uint64_t GetPerfCounter();
  static void PrintAll();
  static void ResetAll();

protected:
  void StartAt(uint64_t stamp) { m_Start = stamp; }
  uint32_t StopAt(uint64_t stamp);
  static void SetTicsPerSecond(uint64_t ticks) { m_TPS = ticks; }

private:
  CEBString m_Name;
  uint64_t m_Start = 0;
  uint64_t m_Stop = 0;
  uint32_t m_Count = 0;
  uint32_t m_Total = 0;
  uint32_t m_Maximum = 0;

  static CEBPtrArray<ZnPerfCounter> m_Array;
  static uint64_t m_TPS;
};
