/*
 * Runs playback in real time. The constructor sets the tick period and gives the play and time
 * managers the same range, then listens to the play, time and selection managers. Play starts a
 * worker thread (Run) that wakes every quarter frame and posts at most one event; pause and stop
 * join it. customEvent runs on the GUI thread, measures the time since m_Reference and passes it
 * to Advance, which snaps the time to a frame, loops, or stops at the range's end. Shutdown must
 * run while the managers exist, since Disconnect reaches them.
 */
#include "CPlayTimer.h"

#include "internal/FunctionSignal.h"

#include "CEBLog.h"
#include "CEBRegistry.h"
#include "ZnContext.h"
#include "ZnPlayMgr.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <system_error>

namespace {

constexpr float kDefaultLength = 10.0f; // seconds

double steadyMilliseconds() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The play length in milliseconds; a length that is no length plays 10 s.
float animationLength() {
  const float seconds = CEBRegistry::Getf32("AnimationLength");
  const float ms = seconds * 1000.0f;
  // A negative or NaN length fails this test, and so does one that overflows in milliseconds (1e38
  // s times 1000 is infinite); each falls back to 10 s.
  if (std::isfinite(ms) && seconds >= 0.0f)
    return ms;
  CEBLog::Warning(CEBString("[CPlayTimer] AnimationLength ") + seconds + " is not a length, playing " +
                  kDefaultLength + " seconds");
  return kDefaultLength * 1000.0f;
}

} // namespace

// Without a time manager FrameDuration gives 40 ms, so the period starts at 10 ms.
CPlayTimer::CPlayTimer() : m_Now(steadyMilliseconds) {
  SetPeriod(FrameDuration());
  Connect();
  const float length = animationLength();
  if (ZnPlayMgr *player = ZnContext::GetPlayMgr())
    player->SetRange(0.0f, length);
  if (ZnTimeMgr *time = ZnContext::GetTimeMgr())
    time->SetRange(0.0f, length);
}

CPlayTimer::~CPlayTimer() { Shutdown(); }

void CPlayTimer::Shutdown() {
  // The thread is joined before the listeners go.
  KillTimer();
  Disconnect();
}

void CPlayTimer::Connect() {
  // The guard keeps a second Connect from adding a second set of listeners.
  if (m_Connected)
    return;
  // Every listener carries this pointer as its data, so Disconnect can remove them all by data.
  const auto data = reinterpret_cast<uintptr_t>(this);
  auto sceneChanged = std::make_unique<CFunctionSignal<ZnSceneNode *, ZnSceneNode *>>(
      data, [](ZnSceneNode *, ZnSceneNode *) {
        if (ZnPlayMgr *player = ZnContext::GetPlayMgr())
          player->Stop();
      });
  ZnContext::OnSceneChangedConnectSignal(sceneChanged.get());
  m_pSceneChanged = std::move(sceneChanged);
  if (ZnPlayMgr *player = ZnContext::GetPlayMgr()) {
    // Pause only joins the thread and leaves the time where it is; stop (OnStop) also rewinds to
    // the range's start.
    player->OnPauseConnectSignal(new CFunctionSignal<>(data, [this] { KillTimer(); }));
    player->OnPlayConnectSignal(new CFunctionSignal<>(data, [this] { StartTimer(); }));
    // A new loop flag counts from the next event on.
    player->OnSetLoopConnectSignal(new CFunctionSignal<bool>(data, [](bool) {}));
    player->OnStopConnectSignal(new CFunctionSignal<>(data, [this] { OnStop(); }));
  }
  if (ZnTimeMgr *time = ZnContext::GetTimeMgr())
    time->OnFPSChangedConnectSignal(new CFunctionSignal<float>(data, [this](float) { SetPeriod(FrameDuration()); }));
  if (ZnSelectionMgr *selection = ZnContext::GetSelectionMgr())
    selection->OnSelectionChangedConnectSignal(new CFunctionSignal<>(data, [] {
      if (ZnPlayMgr *player = ZnContext::GetPlayMgr())
        player->Pause();
    }));
  m_Connected = true;
}

void CPlayTimer::Disconnect() {
  if (!m_Connected)
    return;
  const auto data = reinterpret_cast<uintptr_t>(this);
  ZnContext::OnSceneChangedDisconnectSignalByData(data);
  m_pSceneChanged.reset();
  if (ZnPlayMgr *player = ZnContext::GetPlayMgr()) {
    player->OnPauseDisconnectSignalByData(data);
    player->OnPlayDisconnectSignalByData(data);
    player->OnSetLoopDisconnectSignalByData(data);
    player->OnStopDisconnectSignalByData(data);
  }
  if (ZnTimeMgr *time = ZnContext::GetTimeMgr())
    time->OnFPSChangedDisconnectSignalByData(data);
  if (ZnSelectionMgr *selection = ZnContext::GetSelectionMgr())
    selection->OnSelectionChangedDisconnectSignalByData(data);
  m_Connected = false;
}

// An empty function falls back to the steady clock, so m_Now can always be called.
void CPlayTimer::SetTimeSource(TimeSource source) { m_Now = source ? std::move(source) : steadyMilliseconds; }

double CPlayTimer::FrameDuration() {
  const ZnTimeMgr *time = ZnContext::GetTimeMgr();
  // In double: a float frame length made 30 fps run fast.
  return 1000.0 / static_cast<double>(time ? time->GetFPS() : 25.0f);
}

double CPlayTimer::GetPeriod() const {
  const std::lock_guard lock(m_Mutex);
  return std::chrono::duration<double, std::milli>(m_Period).count();
}

void CPlayTimer::SetPeriod(double frameDuration) {
  // Example: at 25 fps, 40 ms times 0.25 gives 10 ms; at 1000 fps, 0.25 ms is raised to 1 ms.
  const auto period = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::duration<double, std::milli>(std::max(1.0, frameDuration * 0.25)));
  const std::lock_guard lock(m_Mutex);
  m_Period = period;
}

void CPlayTimer::StartTimer() {
  ZnTimeMgr *time = ZnContext::GetTimeMgr();
  ZnPlayMgr *player = ZnContext::GetPlayMgr();
  if (IsRunning() || !time || !player)
    return;
  const float now = time->GetAbs();
  // A time outside [min, max) rewinds to min. With range [0, 10000], play at 10000 starts again
  // from 0.
  if (now < player->GetRangeMin() || now >= player->GetRangeMax())
    time->SetAbs(player->GetRangeMin());
  m_Reference = m_Now();
  {
    const std::lock_guard lock(m_Mutex);
    // A true flag left over from KillTimer would end the new thread at once.
    m_Stop = false;
  }
  try {
    m_Thread = std::thread(&CPlayTimer::Run, this);
  } catch (const std::system_error &error) {
    CEBLog::Error(CEBString("[CPlayTimer] Could not start the playback timer: ") + error.what());
    // Pausing keeps the transport from showing play with no clock behind it.
    player->Pause();
  }
}

void CPlayTimer::KillTimer() {
  if (!IsRunning())
    return;
  {
    const std::lock_guard lock(m_Mutex);
    // The flag is set under the lock so that Run, which checks it inside wait_until, cannot miss
    // the wake-up.
    m_Stop = true;
  }
  m_Wake.notify_all();
  m_Thread.join();
  m_Reference = 0.0;
}

void CPlayTimer::OnStop() {
  KillTimer();
  if (ZnTimeMgr *time = ZnContext::GetTimeMgr())
    if (const ZnPlayMgr *player = ZnContext::GetPlayMgr())
      time->SetAbs(player->GetRangeMin());
}

void CPlayTimer::Run() {
  using clock = std::chrono::steady_clock;
  std::unique_lock lock(m_Mutex);
  auto deadline = clock::now() + m_Period;
  while (!m_Wake.wait_until(lock, deadline, [this] { return m_Stop; })) {
    // The flag goes up before the event exists, so that handling the event
    // can never clear it first and leave no event to come.
    if (!m_Pending.exchange(true)) {
      lock.unlock();
      // The lock is released while posting so that SetPeriod and KillTimer are not held up.
      QCoreApplication::postEvent(this, new QEvent(m_EventType));
      lock.lock();
    }
    deadline += m_Period;
    // Ticks missed while the thread slept are dropped, not bunched: the
    // next event measures the time they covered.
    if (const auto now = clock::now(); deadline <= now)
      deadline = now + m_Period;
  }
}

void CPlayTimer::customEvent(QEvent *event) {
  if (event->type() != m_EventType)
    return;
  ZnTimeMgr *time = ZnContext::GetTimeMgr();
  ZnPlayMgr *player = ZnContext::GetPlayMgr();
  // An event still queued after KillTimer finds no thread and only clears the pending flag.
  if (IsRunning() && time && player) {
    // The clamp keeps a time source that goes backwards from stepping back.
    const double elapsed = std::max(0.0, m_Now() - m_Reference);
    const double old = time->GetAbs();
    double looped = 0.0;
    if (!Advance(elapsed, looped)) {
      // At the end without looping, or with an empty range, playback pauses.
      player->Pause();
    } else {
      // What the time took of the elapsed span (and a loop's whole range)
      // leaves the reference; the rest counts towards the next frame.
      m_Reference += (static_cast<double>(time->GetAbs()) - old) + looped;
    }
  }
  // The flag is cleared last, so the thread posts again only after this event's work is done.
  m_Pending.store(false);
}

bool CPlayTimer::Step(double ms) {
  double looped = 0.0;
  return Advance(ms, looped);
}

bool CPlayTimer::Advance(double ms, double &looped) {
  looped = 0.0;
  ZnTimeMgr *time = ZnContext::GetTimeMgr();
  const ZnPlayMgr *player = ZnContext::GetPlayMgr();
  if (!time || !player)
    return false;
  const double begin = player->GetRangeMin();
  const double end = player->GetRangeMax();
  // An empty range has no frame to loop over.
  if (!(end > begin)) {
    time->SetAbs(static_cast<float>(begin));
    return false;
  }
  if (!std::isfinite(ms)) {
    CEBLog::Error(CEBString("[CPlayTimer] Cannot step by ") + ms + " ms");
    // The time is not moved, but playback goes on.
    return true;
  }
  const double frame = FrameDuration();
  const auto snap = [&](double t) {
    // Rounds to the nearest multiple of the frame counted from 0, not from begin. Example at 40
    // ms: 55 gives 40 and 61 gives 80.
    return static_cast<float>(std::clamp(std::floor(t / frame + 0.5) * frame, begin, end));
  };
  const double t = static_cast<double>(time->GetAbs()) + ms;
  // Reaching the end exactly counts as the end.
  if (t >= end) {
    if (!player->IsLooping()) {
      time->SetAbs(static_cast<float>(end));
      return false;
    }
    // Example: range [0, 1000] and t = 1025 give into 25 and looped 1000.
    const double into = std::fmod(t - begin, end - begin);
    looped = (t - begin) - into;
    time->SetAbs(snap(begin + into));
    return true;
  }
  if (t <= begin) {
    // A step back past begin clamps there unsnapped, and playback may go on.
    time->SetAbs(static_cast<float>(begin));
    return true;
  }
  time->SetAbs(snap(t));
  return true;
}
