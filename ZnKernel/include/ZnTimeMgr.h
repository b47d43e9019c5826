#pragma once

#include "CEBPtrArray.h"
#include "CEBSignal.h"
#include "ZnKernelExport.h"

#include <cstdint>

// Listeners of the time manager's events, called with their data word:
// OnChanged(), OnFPSChanged(fps), OnRangeChanged(min, max).
using ZnTimeChangedSignal = CEBBaseSignal<>;
using ZnTimeFPSChangedSignal = CEBBaseSignal<float>;
using ZnTimeRangeChangedSignal = CEBBaseSignal<float, float>;

// The current animation time, the scene's time range and the frame rate,
// with the conversions between frames, seconds and milliseconds. Every
// kernel time is a float number of milliseconds. The rate is the preference
// "CurrentSceneFrameRate" (25 by default); the factors follow each of its
// changes. A rate of 0 or less, or one whose factors are not finite, keeps the
// last valid factors (25 fps at first) and is logged.
//
// The manager only stores and announces: the playback clock moves the time.
class ZNKERNEL_API ZnTimeMgr {
public:
  ZnTimeMgr();
  virtual ~ZnTimeMgr();
  ZnTimeMgr(const ZnTimeMgr &) = delete;
  ZnTimeMgr &operator=(const ZnTimeMgr &) = delete;

  // The rate in use: the key's current value while that is valid.
  float GetFPS() const;
  float GetFrameToMilliSecond() const { return m_FrameToMilliSecond; }
  float GetFrameToSecond() const { return m_FrameToSecond; }
  float GetMilliSecondToFrame() const { return m_MilliSecondToFrame; }
  float GetMilliSecondToSecond() const { return m_MilliSecondToSecond; }
  float GetSecondToFrame() const { return m_SecondToFrame; }
  float GetSecondToMilliSecond() const { return m_SecondToMilliSecond; }

  // Unrounded: frame numbers are fractional between frames.
  float FrameToMilliSecond(float frame) const { return frame * m_FrameToMilliSecond; }
  float FrameToSecond(float frame) const { return frame * m_FrameToSecond; }
  float MilliSecondToFrame(float ms) const { return ms * m_MilliSecondToFrame; }
  float MilliSecondToSecond(float ms) const { return ms * m_MilliSecondToSecond; }
  float SecondToFrame(float s) const { return s * m_SecondToFrame; }
  float SecondToMilliSecond(float s) const { return s * m_SecondToMilliSecond; }

  // The current time and its last step.
  float GetAbs() const { return m_Abs; }
  float GetRel() const { return m_Rel; }
  // Moves the time (announcing OnChanged) unless it is already there.
  void SetAbs(float time);
  // Steps the time (announcing OnChanged) unless the step is 0.
  void SetRel(float step);

  // A new range first clamps the time into it (max wins when min > max),
  // then is stored and announced; the current range again does nothing.
  void SetRange(float min, float max);
  void SetRangeMin(float min) { SetRange(min, m_RangeMax); }
  void SetRangeMax(float max) { SetRange(m_RangeMin, max); }
  float GetRangeMin() const { return m_RangeMin; }
  float GetRangeMax() const { return m_RangeMax; }
  float GetRange() const { return m_RangeMax - m_RangeMin; }
  void GetRange(float *min, float *max) const;
  bool IsValid(float time) const { return m_RangeMin <= time && time <= m_RangeMax; }

  // Events of this manager. Disconnecting deletes the signal; signals still
  // connected go with the manager.
  void OnChangedEmitSignal();
  uint32_t OnChangedConnectSignal(ZnTimeChangedSignal *signal);
  void OnChangedDisconnectSignalByData(uintptr_t data);
  void OnChangedDisconnectSignalById(uint32_t id);
  void OnFPSChangedEmitSignal(float fps);
  uint32_t OnFPSChangedConnectSignal(ZnTimeFPSChangedSignal *signal);
  void OnFPSChangedDisconnectSignalByData(uintptr_t data);
  void OnFPSChangedDisconnectSignalById(uint32_t id);
  void OnRangeChangedEmitSignal(float min, float max);
  uint32_t OnRangeChangedConnectSignal(ZnTimeRangeChangedSignal *signal);
  void OnRangeChangedDisconnectSignalByData(uintptr_t data);
  void OnRangeChangedDisconnectSignalById(uint32_t id);

  CEBPtrArray<CEBSignal> OnChangedSignalArray{64};
  CEBPtrArray<CEBSignal> OnFPSChangedSignalArray{64};
  CEBPtrArray<CEBSignal> OnRangeChangedSignalArray{64};

private:
  // Listener of the preference key.
  void OnFPSChanged(void *previous, void *current, uintptr_t data);
  // Recomputes the factors from the key's value.
  void UpdateFactors();

  const float *m_pFPS = nullptr;
  float m_FrameToMilliSecond = 40.0f;
  float m_FrameToSecond = 0.04f;
  float m_MilliSecondToFrame = 0.025f;
  float m_MilliSecondToSecond = 0.001f;
  float m_SecondToFrame = 25.0f;
  float m_SecondToMilliSecond = 1000.0f;
  float m_Abs = 0.0f;
  float m_Rel = 0.0f;
  float m_RangeMin = 0.0f;
  float m_RangeMax = 0.0f;
  // The rate the factors were computed from.
  float m_FPS = 25.0f;
};
