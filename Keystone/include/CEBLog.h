#pragma once

#include "CEBArray.h"
#include "CEBPtrArray.h"
#include "CEBSignal.h"
#include "CEBString.h"
#include "CEBStringArray.h"

#include <cstdint>

// Message levels, as listeners receive them.
enum EEBLogLevel : uint32_t { EB_LOG_ERROR = 1, EB_LOG_INFO = 2, EB_LOG_WARNING = 3 };

// A listener of OnLog: Emit(text, level, data word). One that is destroyed
// while still connected leaves OnLog then: a static listener goes at exit
// while objects destroyed after it may still log.
class KEYSTONE_API CEBLogSignal : public CEBBaseSignal<CEBString, uint32_t, uintptr_t> {
public:
  explicit CEBLogSignal(uintptr_t data) : CEBBaseSignal<CEBString, uint32_t, uintptr_t>(data) {}
  CEBLogSignal(const CEBLogSignal &other) = default;
  CEBLogSignal &operator=(const CEBLogSignal &other) = default;
  ~CEBLogSignal() override;
};

// The program-wide log. It writes nothing itself: every message goes to the
// listeners of OnLog, exactly as the caller composed it, or is held back
// while caching is on. Messages name their file, class or object in square
// brackets.
class KEYSTONE_API CEBLog {
public:
  CEBLog() = delete;

  static void Error(CEBString text, uintptr_t data = 0);
  static void Info(CEBString text, uintptr_t data = 0);
  static void Warning(CEBString text, uintptr_t data = 0);

  // Switching caching off first delivers the held-back messages in order.
  static void Cache(bool on);
  static bool IsCaching() { return m_IsCaching; }
  // Drops the held-back messages without delivering them.
  static void Empty();

  // The event OnLog, class-wide: disconnecting leaves the callback object to
  // the listener, who destroys it.
  static void OnLogEmitSignal(CEBString text, uint32_t type, uintptr_t data);
  static uint32_t OnLogConnectSignal(CEBLogSignal *signal);
  static void OnLogDisconnectSignalByData(uintptr_t data);
  static void OnLogDisconnectSignalById(uint32_t id);

  static CEBPtrArray<CEBSignal> OnLogSignalArray;

private:
  static void Log(CEBString text, uint32_t type, uintptr_t data);

  static bool m_IsCaching;
  static CEBStringArray m_TextArray;
  static CEBArray<uint32_t> m_TypeArray;
  static CEBArray<uintptr_t> m_DataArray;
};
