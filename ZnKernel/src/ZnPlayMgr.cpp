/*
 * Tracks play state, looping and a time range, and emits a signal only when a value really
 * changes. The range follows the time manager: the constructor connects to its range signal keyed
 * by this pointer. The destructor disconnects by that key, then deletes every signal connected to
 * this manager.
 */
#include "ZnPlayMgr.h"

#include "ZnObjectEvent.h"
#include "ZnTimeMgr.h"

ZnPlayMgr::ZnPlayMgr(ZnTimeMgr *timeMgr) : m_pTimeMgr(timeMgr) {
  if (m_pTimeMgr)
    m_pTimeMgr->OnRangeChangedConnectSignal(new CEBSignalM<ZnPlayMgr, float, float>(
        this, &ZnPlayMgr::OnTimeRangeChanged, reinterpret_cast<uintptr_t>(this)));
}

ZnPlayMgr::~ZnPlayMgr() {
  if (m_pTimeMgr)
    m_pTimeMgr->OnRangeChangedDisconnectSignalByData(reinterpret_cast<uintptr_t>(this));
  OnPauseSignalArray.DeleteAll();
  OnPlaySignalArray.DeleteAll();
  OnRangeChangedSignalArray.DeleteAll();
  OnSetLoopSignalArray.DeleteAll();
  OnStopSignalArray.DeleteAll();
}

void ZnPlayMgr::Play() {
  // Play starts from either paused or stopped.
  if (m_State == ZN_PLAYING)
    return;
  m_State = ZN_PLAYING;
  OnPlayEmitSignal();
}

void ZnPlayMgr::Pause() {
  // Pause acts only while playing, so a stopped manager stays stopped.
  if (m_State != ZN_PLAYING)
    return;
  m_State = ZN_PAUSED;
  OnPauseEmitSignal();
}

void ZnPlayMgr::Stop() {
  if (m_State == ZN_STOPPED)
    return;
  m_State = ZN_STOPPED;
  OnStopEmitSignal();
}

void ZnPlayMgr::SetLoop(bool loop) {
  if (loop == m_Loop)
    return;
  m_Loop = loop;
  OnSetLoopEmitSignal(loop);
}

void ZnPlayMgr::SetRange(float min, float max) {
  if (min == m_RangeMin && max == m_RangeMax)
    return;
  m_RangeMin = min;
  m_RangeMax = max;
  OnRangeChangedEmitSignal(min, max);
}

void ZnPlayMgr::GetRange(float *min, float *max) const {
  if (min)
    *min = m_RangeMin;
  if (max)
    *max = m_RangeMax;
}

// Range changes from the time manager go through SetRange, so listeners of this manager hear them
// too.
void ZnPlayMgr::OnTimeRangeChanged(float min, float max, uintptr_t) { SetRange(min, max); }

void ZnPlayMgr::OnPauseEmitSignal() { ebEmitSignal<>(OnPauseSignalArray); }
void ZnPlayMgr::OnPlayEmitSignal() { ebEmitSignal<>(OnPlaySignalArray); }
void ZnPlayMgr::OnRangeChangedEmitSignal(float min, float max) {
  ebEmitSignal<float, float>(OnRangeChangedSignalArray, min, max);
}
void ZnPlayMgr::OnSetLoopEmitSignal(bool loop) { ebEmitSignal<bool>(OnSetLoopSignalArray, loop); }
void ZnPlayMgr::OnStopEmitSignal() { ebEmitSignal<>(OnStopSignalArray); }

// Each event's connect and disconnect members come from the macro; disconnecting deletes the
// signal.
ZN_OBJECT_EVENT_MEMBERS(ZnPlayMgr, OnPause, ZnPlaySignal)
ZN_OBJECT_EVENT_MEMBERS(ZnPlayMgr, OnPlay, ZnPlaySignal)
ZN_OBJECT_EVENT_MEMBERS(ZnPlayMgr, OnRangeChanged, ZnPlayRangeChangedSignal)
ZN_OBJECT_EVENT_MEMBERS(ZnPlayMgr, OnSetLoop, ZnPlaySetLoopSignal)
ZN_OBJECT_EVENT_MEMBERS(ZnPlayMgr, OnStop, ZnPlaySignal)
