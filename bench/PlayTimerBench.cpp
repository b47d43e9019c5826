// The playback clock on the real steady clock: 10 s of the 10 s range played
// from 0 at 25 and at 30 frames per second, with nothing drawn. Counters,
// in milliseconds of real time since play started:
//   drift     when the last frame (the range end) showed, minus when it
//             was due: half a frame before 10000, as every frame is
//   lead      largest time shown minus real time at a change (ahead; a
//             frame shows from half a frame before its time)
//   lag       largest real time minus time shown at a change (behind)
//   late      largest delay of a frame after the real time it was due
//   frames    frames shown, against 250 and 300
//   gap       longest real interval between two shown frames
//
// Run from the build tree under an X display, e.g.
//   xvfb-run -a bench/PlayTimerBench

#include "CPlayTimer.h"

#include "kit/QtApp.h"

#include "CEBRegistry.h"
#include "ZnContext.h"
#include "ZnKernelStart.h"
#include "ZnPlayMgr.h"
#include "ZnTimeMgr.h"

#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

double steadyMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Record {
  double start = 0.0;
  double last = 0.0;
  double lead = 0.0;
  double lag = 0.0;
  double gap = 0.0;
  double late = 0.0;
  double drift = 0.0; // the last frame after it was due
  int frames = 0;
};

// Measures each change of the time.
class FrameWatch : public CEBBaseSignal<> {
public:
  explicit FrameWatch(Record &record) : CEBBaseSignal<>(reinterpret_cast<uintptr_t>(&record)), m_Record(record) {}
  void Emit() override {
    const double real = steadyMs() - m_Record.start;
    const double shown = ZnContext::GetTimeMgr()->GetAbs();
    ++m_Record.frames;
    m_Record.lead = std::max(m_Record.lead, shown - real);
    m_Record.lag = std::max(m_Record.lag, real - shown);
    m_Record.gap = std::max(m_Record.gap, real - m_Record.last);
    m_Record.last = real;
    const double frame = CPlayTimer::FrameDuration();
    const double due = (std::round(shown / frame) - 0.5) * frame;
    m_Record.late = std::max(m_Record.late, real - due);
    if (shown >= ZnContext::GetPlayMgr()->GetRangeMax())
      m_Record.drift = real - due;
  }

private:
  Record &m_Record;
};

// Ends the event loop when playing pauses at the end.
class PauseWatch : public CEBBaseSignal<> {
public:
  explicit PauseWatch(QEventLoop &loop) : CEBBaseSignal<>(reinterpret_cast<uintptr_t>(&loop)), m_Loop(loop) {}
  void Emit() override { m_Loop.quit(); }

private:
  QEventLoop &m_Loop;
};

void BM_PlayTenSeconds(benchmark::State &state) {
  zntest::qtApp();
  static const bool started = znkernelInitialize(nullptr, nullptr);
  (void)started;
  CEBRegistry::Setf32("AnimationLength", 3, 10.0f);
  CEBRegistry::Setf32("CurrentSceneFrameRate", 3, static_cast<float>(state.range(0)));
  ZnTimeMgr *time = ZnContext::GetTimeMgr();
  ZnPlayMgr *player = ZnContext::GetPlayMgr();
  Record record;
  for (auto _ : state) {
    CPlayTimer clock;
    QEventLoop loop;
    player->Stop();
    time->SetAbs(0.0f);
    record = Record{};
    time->OnChangedConnectSignal(new FrameWatch(record));
    player->OnPauseConnectSignal(new PauseWatch(loop));
    // A stuck clock ends the run after 20 s.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    record.start = steadyMs();
    player->Play();
    loop.exec();
    time->OnChangedDisconnectSignalByData(reinterpret_cast<uintptr_t>(&record));
    player->OnPauseDisconnectSignalByData(reinterpret_cast<uintptr_t>(&loop));
  }
  state.counters["drift_ms"] = record.drift;
  state.counters["lead_ms"] = record.lead;
  state.counters["lag_ms"] = record.lag;
  state.counters["frames"] = record.frames;
  state.counters["frames_expected"] = 10.0 * static_cast<double>(state.range(0));
  state.counters["gap_ms"] = record.gap;
  state.counters["late_ms"] = record.late;
}
BENCHMARK(BM_PlayTenSeconds)->Arg(25)->Arg(30)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
