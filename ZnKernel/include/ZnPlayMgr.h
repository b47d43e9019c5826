#pragma once

#include "CEBPtrArray.h"
#include "CEBSignal.h"
#include "ZnKernelExport.h"

#include <cstdint>

class ZnTimeMgr;

// Listeners of the play manager's events, called with their data word:
// OnPlay(), OnPause(), OnStop(), OnSetLoop(loop), OnRangeChanged(min, max).
using ZnPlaySignal = CEBBaseSignal<>;
using ZnPlaySetLoopSignal = CEBBaseSignal<bool>;
using ZnPlayRangeChangedSignal = CEBBaseSignal<float, float>;

// The transport: playing, paused or stopped, the loop switch and the play
// range, which follows every change of the time manager's range. It only
// stores and announces; it never moves the time, nor clamps its range.
class ZNKERNEL_API ZnPlayMgr {
public:
  enum EState : uint32_t { ZN_PAUSED = 1, ZN_PLAYING = 2, ZN_STOPPED = 3 };

  // Follows the range of the given time manager (none when null), which must
  // outlive this manager.
  explicit ZnPlayMgr(ZnTimeMgr *timeMgr);
  virtual ~ZnPlayMgr();
  ZnPlayMgr(const ZnPlayMgr &) = delete;
  ZnPlayMgr &operator=(const ZnPlayMgr &) = delete;

  // Each call that changes nothing announces nothing: Play unless playing,
  // Pause only while playing, Stop unless stopped.
  void Play();
  void Pause();
  void Stop();
  void SetLoop(bool loop);
  void SetRange(float min, float max);
  void SetRangeMin(float min) { SetRange(min, m_RangeMax); }
  void SetRangeMax(float max) { SetRange(m_RangeMin, max); }

  bool IsPlaying() const { return m_State == ZN_PLAYING; }
  bool IsPaused() const { return m_State == ZN_PAUSED; }
  bool IsStopped() const { return m_State == ZN_STOPPED; }
  bool IsLooping() const { return m_Loop; }
  float GetRangeMin() const { return m_RangeMin; }
  float GetRangeMax() const { return m_RangeMax; }
  float GetRange() const { return m_RangeMax - m_RangeMin; }
  void GetRange(float *min, float *max) const;
  bool IsValid(float time) const { return m_RangeMin <= time && time <= m_RangeMax; }

  // Events of this manager. Disconnecting deletes the signal; signals still
  // connected go with the manager.
  void OnPauseEmitSignal();
  uint32_t OnPauseConnectSignal(ZnPlaySignal *signal);
  void OnPauseDisconnectSignalByData(uintptr_t data);
  void OnPauseDisconnectSignalById(uint32_t id);
  void OnPlayEmitSignal();
  uint32_t OnPlayConnectSignal(ZnPlaySignal *signal);
  void OnPlayDisconnectSignalByData(uintptr_t data);
  void OnPlayDisconnectSignalById(uint32_t id);
  void OnRangeChangedEmitSignal(float min, float max);
  uint32_t OnRangeChangedConnectSignal(ZnPlayRangeChangedSignal *signal);
  void OnRangeChangedDisconnectSignalByData(uintptr_t data);
  void OnRangeChangedDisconnectSignalById(uint32_t id);
  void OnSetLoopEmitSignal(bool loop);
  uint32_t OnSetLoopConnectSignal(ZnPlaySetLoopSignal *signal);
  void OnSetLoopDisconnectSignalByData(uintptr_t data);
  void OnSetLoopDisconnectSignalById(uint32_t id);
  void OnStopEmitSignal();
  uint32_t OnStopConnectSignal(ZnPlaySignal *signal);
  void OnStopDisconnectSignalByData(uintptr_t data);
  void OnStopDisconnectSignalById(uint32_t id);

  CEBPtrArray<CEBSignal> OnPauseSignalArray{64};
  CEBPtrArray<CEBSignal> OnPlaySignalArray{64};
  CEBPtrArray<CEBSignal> OnRangeChangedSignalArray{64};
  CEBPtrArray<CEBSignal> OnSetLoopSignalArray{64};
  CEBPtrArray<CEBSignal> OnStopSignalArray{64};

private:
  // Listener of the time manager's OnRangeChanged.
  void OnTimeRangeChanged(float min, float max, uintptr_t data);

  EState m_State = ZN_STOPPED;
  bool m_Loop = false;
  float m_RangeMin = 0.0f;
  float m_RangeMax = 0.0f;
  ZnTimeMgr *m_pTimeMgr;
};
