/*
 * Keeps the scene clock: an absolute time, the last step taken, a time range, and a frame rate
 * read from a registry key that defaults to 25. Each valid rate change recomputes the unit
 * conversion factors and is announced; time and range changes have signals of their own. An
 * invalid or untyped rate is logged and the last valid one is kept.
 */
#include "ZnTimeMgr.h"

#include "CEBData.h"
#include "CEBLog.h"
#include "CEBRegistry.h"
#include "ZnObjectEvent.h"

#include <cmath>

namespace {

constexpr const char *g_FPSKey = "CurrentSceneFrameRate";

// A rate whose frame length is a finite number of milliseconds.
bool isValidRate(float fps) { return fps > 0.0f && std::isfinite(fps) && std::isfinite(1000.0f / fps); }

} // namespace

ZnTimeMgr::ZnTimeMgr() {
  // The default makes sure the key exists before it is read.
  CEBRegistry::SetDefaultf32(g_FPSKey, 25.0f);
  CEBRegistry::Connect(g_FPSKey, new CEBSignalM<ZnTimeMgr, void *, void *>(this, &ZnTimeMgr::OnFPSChanged,
                                                                          reinterpret_cast<uintptr_t>(this)));
  // Reading once here takes up the key's current value without waiting for a change.
  OnFPSChanged(nullptr, nullptr, 0);
}

ZnTimeMgr::~ZnTimeMgr() {
  CEBRegistry::DisconnectByData(g_FPSKey, reinterpret_cast<uintptr_t>(this));
  OnChangedSignalArray.DeleteAll();
  OnFPSChangedSignalArray.DeleteAll();
  OnRangeChangedSignalArray.DeleteAll();
}

float ZnTimeMgr::GetFPS() const {
  // A registry value that has since become invalid is masked by the last accepted rate.
  const float fps = m_pFPS ? *m_pFPS : m_FPS;
  return isValidRate(fps) ? fps : m_FPS;
}

void ZnTimeMgr::OnFPSChanged(void *, void *, uintptr_t) {
  // The key's value block stays the same for the key's life once it has a
  // type; a key of another type than F32 is not read as one.
  if (!m_pFPS && CEBRegistry::GetType(g_FPSKey) == CEBData::TypeF32)
    m_pFPS = static_cast<const float *>(CEBRegistry::Get(g_FPSKey));
  if (!m_pFPS) {
    CEBLog::Warning(CEBString("[ZnTimeMgr] \"") + g_FPSKey + "\" holds no frame rate, keeping " + m_FPS +
                    " frames per second");
    return;
  }
  const float fps = *m_pFPS;
  if (!isValidRate(fps)) {
    CEBLog::Warning(CEBString("[ZnTimeMgr] frame rate ") + fps + " is not valid, keeping " + m_FPS +
                    " frames per second");
    return;
  }
  m_FPS = fps;
  m_MilliSecondToSecond = 0.001f;
  m_SecondToMilliSecond = 1000.0f;
  // At 25 frames per second one frame lasts 40 ms, or 0.04 s, and one millisecond is 0.025 frames.
  m_FrameToMilliSecond = 1000.0f / fps;
  m_FrameToSecond = 1.0f / fps;
  m_MilliSecondToFrame = fps * 0.001f;
  m_SecondToFrame = fps;
  OnFPSChangedEmitSignal(fps);
}

void ZnTimeMgr::SetAbs(float time) {
  // An unchanged time sends no signal and keeps the previous step.
  if (time == m_Abs)
    return;
  // The step is measured from the previous time, so a jump back gives a negative step.
  m_Rel = time - m_Abs;
  m_Abs = time;
  OnChangedEmitSignal();
}

void ZnTimeMgr::SetRel(float step) {
  // A zero step changes nothing and sends no signal.
  if (step == 0.0f)
    return;
  m_Rel = step;
  m_Abs += step;
  OnChangedEmitSignal();
}

void ZnTimeMgr::SetRange(float min, float max) {
  if (min == m_RangeMin && max == m_RangeMax)
    return;
  float time = m_Abs;
  // The time is clamped into the new range, for example 12 with range 0 to 10 becomes 10; with min
  // above max the max test wins.
  if (time < min)
    time = min;
  if (max < time)
    time = max;
  // The time is moved before the range is stored, so time listeners still see the old range.
  SetAbs(time);
  m_RangeMin = min;
  m_RangeMax = max;
  OnRangeChangedEmitSignal(min, max);
}

void ZnTimeMgr::GetRange(float *min, float *max) const {
  if (min)
    *min = m_RangeMin;
  if (max)
    *max = m_RangeMax;
}

void ZnTimeMgr::OnChangedEmitSignal() { ebEmitSignal<>(OnChangedSignalArray); }
void ZnTimeMgr::OnFPSChangedEmitSignal(float fps) { ebEmitSignal<float>(OnFPSChangedSignalArray, fps); }
void ZnTimeMgr::OnRangeChangedEmitSignal(float min, float max) {
  ebEmitSignal<float, float>(OnRangeChangedSignalArray, min, max);
}

ZN_OBJECT_EVENT_MEMBERS(ZnTimeMgr, OnChanged, ZnTimeChangedSignal)
ZN_OBJECT_EVENT_MEMBERS(ZnTimeMgr, OnFPSChanged, ZnTimeFPSChangedSignal)
ZN_OBJECT_EVENT_MEMBERS(ZnTimeMgr, OnRangeChanged, ZnTimeRangeChangedSignal)
