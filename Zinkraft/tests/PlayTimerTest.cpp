// The playback clock on the kernel's play and time managers (the program's
// test environment in MainWndTest.cpp starts the kernel, the program's
// defaults and the standard plug-in). Elapsed time comes from a time source
// that the test moves; the timer thread runs, but its events are only
// handled where a test lets the event loop run.

#include "CMainWnd.h"
#include "CPlayTimer.h"

#include "kit/LogCapture.h"
#include "kit/PluginKit.h"

#include "CEBPtrArray.h"
#include "CEBRegistry.h"
#include "ZnContext.h"
#include "ZnNode.h"
#include "ZnPlayMgr.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

namespace {

// Registry key, under group 3, where setRate stores the frame rate. TearDown clears it and
// "AnimationLength" so that no test's rate or length carries into the next.
constexpr const char *kRate = "CurrentSceneFrameRate";

class PlayTimer : public ::testing::Test {
protected:
  // The rate is set and the player is stopped with its loop off before the clock is built, because
  // a new clock reads the registry (see ThePlayLengthIsAnimationLengthOrTenSeconds). The time then
  // goes to 0, so every test starts at the begin.
  void SetUp() override {
    setRate(25.0f);
    player->Stop();
    player->SetLoop(false);
    makeClock();
    time->SetAbs(0.0f);
  }
  void TearDown() override {
    // The clock is destroyed first, so the player's stop and the registry clears below happen with
    // no clock alive.
    clock.reset();
    player->Stop();
    player->SetLoop(false);
    CEBRegistry::Clear(kRate, 3);
    CEBRegistry::Clear("AnimationLength", 3);
  }

  void makeClock() {
    // Resetting first destroys the old clock before the new one is built. Without it, make_unique
    // would construct the new clock while the old one still existed.
    clock.reset();
    clock = std::make_unique<CPlayTimer>();
    // The time source returns the fixture's own millisecond counter, which only tick and the
    // parameterised SetUp move. The lambda captures this, and the clock is a member reset in
    // TearDown.
    clock->SetTimeSource([this] { return now; });
  }
  static void setRate(float fps) { CEBRegistry::Setf32(kRate, 3, fps); }
  // Converts n frames to milliseconds at the time manager's current rate. For example, frames(1)
  // is 40 at 25 fps and 33.33 at 30 fps.
  static double frames(double n) { return n * 1000.0 / static_cast<double>(ZnContext::GetTimeMgr()->GetFPS()); }

  // The time is set before Play so that the play starts from there.
  // PlayAtTheEndStartsFromTheBeginAndStopRewinds shows that from the end it starts at the begin
  // instead.
  void play(float from) {
    time->SetAbs(from);
    player->Play();
  }
  // The timer's event, handled after ms of the time source.
  void tick(double ms) {
    // Advances the time source first, so the event sees the new time.
    now += ms;
    QEvent event(CPlayTimer::m_EventType);
    // sendEvent calls the clock's event handler directly instead of queuing, so its effect can be
    // checked on the next line.
    QCoreApplication::sendEvent(clock.get(), &event);
  }

  ZnTimeMgr *time = ZnContext::GetTimeMgr();
  ZnPlayMgr *player = ZnContext::GetPlayMgr();
  double now = 0.0;
  std::unique_ptr<CPlayTimer> clock;
};

// Waits (at most 5 s) until the condition holds, letting events run when
// asked to.
template <class Condition>
bool waitFor(Condition condition, bool runEvents) {
  // At most 500 rounds of 10 ms. qWait runs queued events. The plain sleep lets only the timer
  // thread work, so its pending flag can rise while no event is handled.
  for (int i = 0; i < 500 && !condition(); ++i) {
    if (runEvents)
      QTest::qWait(10);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Checked once more, so a condition met during the last wait still counts.
  return condition();
}

struct RateCase {
  float fps;
  double base; // the time source when playing starts
};
void PrintTo(const RateCase &c, std::ostream *out) { *out << c.fps << " fps from " << c.base << " ms"; }

class PlayTimerAtRate : public PlayTimer, public ::testing::WithParamInterface<RateCase> {
protected:
  // The base SetUp runs first at 25 fps; the parameter's rate and start time then replace it.
  void SetUp() override {
    PlayTimer::SetUp();
    setRate(GetParam().fps);
    now = GetParam().base;
  }
};

} // namespace

// 4294967000 is 296 ms below 2^32, so the first ticks of a play cross it.
INSTANTIATE_TEST_SUITE_P(Rates, PlayTimerAtRate,
                         ::testing::Values(RateCase{25.0f, 0.0}, RateCase{30.0f, 0.0},
                                           // 2^32 ms is crossed while playing.
                                           RateCase{25.0f, 4294967000.0}, RateCase{30.0f, 4294967000.0}),
                         [](const auto &info) {
                           // Gives names such as "25fps" and "30fpsPast32Bits".
                           return std::to_string(static_cast<int>(info.param.fps)) + "fps" +
                                  (info.param.base > 0.0 ? "Past32Bits" : "");
                         });

TEST_P(PlayTimerAtRate, ElapsedTimeSnapsToTheNearestFrameAndLoopsOrPausesAtTheEnd) {
  struct Case {
    const char *name;
    bool loop;
    float from;
    double elapsed;
    double expected;
    bool playing;
  };
  // At 25 fps half a frame is 20 ms: 25 ms rounds to frame 1 (40 ms), and 15 ms rounds to 0. In
  // the end cases, 9980 + 30 = 10010 passes the 10000 end. Looped, 10 ms past the begin rounds to
  // 0; unlooped, the time holds at 10000.
  const Case cases[] = {
      {"a little over half a frame gives the next", false, 0.0f, 25.0, frames(1), true},
      {"a little under half a frame gives none", false, 0.0f, 15.0, 0.0, true},
      {"looping wraps past the end", true, 9980.0f, 30.0, 0.0, true},
      {"without loop the end is kept and playing pauses", false, 9980.0f, 30.0, 10000.0, false},
  };
  for (const Case &c : cases) {
    // Stop between cases clears the previous case's play or pause.
    player->Stop();
    player->SetLoop(c.loop);
    play(c.from);
    tick(c.elapsed);
    EXPECT_FLOAT_EQ(time->GetAbs(), static_cast<float>(c.expected)) << c.name;
    EXPECT_EQ(player->IsPlaying(), c.playing) << c.name;
    EXPECT_EQ(clock->IsRunning(), c.playing) << c.name;
  }
}

TEST_P(PlayTimerAtRate, PlayedTimeKeepsToTheTimeSourceWithoutDrift) {
  // 9 s in uneven ticks, then 2.5 loops of the 10 s range: each lands on
  // the frame nearest to the real time (9000 and 5000 are whole frames at
  // both rates), however the ticks fall.
  play(0.0f);
  // 600 ticks of 6 and 600 of 9 add up to 9000 ms.
  for (int i = 0; i < 1200; ++i)
    tick(i % 2 ? 9.0 : 6.0);
  EXPECT_FLOAT_EQ(time->GetAbs(), 9000.0f);

  player->Stop();
  player->SetLoop(true);
  play(0.0f);
  // 1250 pairs of 7 and 13 make 25000 ms, which is 2.5 loops of 10000, landing at 5000.
  for (int i = 0; i < 2500; ++i)
    tick(i % 2 ? 13.0 : 7.0);
  EXPECT_FLOAT_EQ(time->GetAbs(), 5000.0f);
  EXPECT_TRUE(player->IsPlaying());

  // After the wraps, the loop turned off plays on from there.
  player->SetLoop(false);
  tick(100.0);
  // Another 100 ms reaches 5100. At 25 fps that is 127.5 frames, which rounds to 128, giving 5120.
  // At 30 fps it is 153 frames, giving 5100.
  EXPECT_FLOAT_EQ(time->GetAbs(), static_cast<float>(std::floor(5100.0 / frames(1) + 0.5) * frames(1)));
  EXPECT_TRUE(player->IsPlaying());
}

TEST_P(PlayTimerAtRate, AFrameStepKeepsTheBoundsAndAnEmptyRangeStaysAtItsBegin) {
  const double f = CPlayTimer::FrameDuration();
  EXPECT_DOUBLE_EQ(f, 1000.0 / GetParam().fps);
  struct Case {
    const char *name;
    bool loop;
    float min, max, from;
    double step;
    double expected;
    bool result;
  };
  // Traced at 25 fps. From 0, a step of -24 ms rounds to frame -1 (-40). From 10000, a step of +24
  // ms rounds to 10040, which is held to the 10030 end. From 20, a step of -8 ms rounds to frame
  // 0, which is held to the 10 begin. Empty and reversed ranges move to their min and make Step
  // return false.
  const Case cases[] = {
      {"back at the begin keeps the begin", false, 0, 10000, 0, -f, 0.0, true},
      {"on at the end without loop keeps the end", false, 0, 10000, 10000, f, 10000.0, false},
      {"on at the end with loop wraps", true, 0, 10000, 10000, f, frames(1), true},
      {"back from a frame", false, 0, 10000, static_cast<float>(frames(3)), -f, frames(2), true},
      {"frames count from 0 below it too", false, -1000, 10000, 0, -0.6 * f, frames(-1), true},
      {"a frame past the end is held to it", false, 0, 10030, 10000, 0.6 * f, 10030.0, true},
      {"a frame before the begin is held to it", false, 10, 10000, 20, -0.2 * f, 10.0, true},
      {"an empty looped range stays at its begin", true, 500, 500, 700, f, 500.0, false},
      {"a reversed range sets its begin", true, 600, 500, 700, -f, 600.0, false},
  };
  for (const Case &c : cases) {
    player->SetLoop(c.loop);
    time->SetRange(c.min, c.max);
    time->SetAbs(c.from);
    EXPECT_EQ(clock->Step(c.step), c.result) << c.name;
    EXPECT_FLOAT_EQ(time->GetAbs(), static_cast<float>(c.expected)) << c.name;
  }
  // The time manager comes from ZnContext and outlives this test, so its range is put back for the
  // others.
  time->SetRange(0, 10000);
}

TEST_F(PlayTimer, PlayingALoopedEmptyRangeStaysAtItsBeginAndPauses) {
  player->SetLoop(true);
  time->SetRange(500, 500);
  play(500.0f);
  tick(100.0);
  EXPECT_FLOAT_EQ(time->GetAbs(), 500.0f);
  EXPECT_TRUE(player->IsPaused());
  time->SetRange(0, 10000);
}

TEST_F(PlayTimer, TheFrameCommandsStepTheClock) {
  CMainWnd wnd;
  wnd.SetPlayTimer(clock.get());
  time->SetAbs(static_cast<float>(frames(5)));
  wnd.OnEvent("NextFrame", 0);
  EXPECT_FLOAT_EQ(time->GetAbs(), static_cast<float>(frames(6)));
  wnd.OnEvent("PrevFrame", 0);
  wnd.OnEvent("PrevFrame", 0);
  EXPECT_FLOAT_EQ(time->GetAbs(), static_cast<float>(frames(4)));
  clock.reset();
  wnd.OnEvent("NextFrame", 0);
  EXPECT_FLOAT_EQ(time->GetAbs(), static_cast<float>(frames(4)));
}

// Play from the 10000 end starts at 0. At 25 fps, 90 ms is 2.25 frames, which rounds to 80.
TEST_F(PlayTimer, PlayAtTheEndStartsFromTheBeginAndStopRewinds) {
  play(10000.0f);
  EXPECT_FLOAT_EQ(time->GetAbs(), 0.0f);
  EXPECT_TRUE(clock->IsRunning());
  tick(90.0);
  player->Pause();
  EXPECT_FALSE(clock->IsRunning());
  EXPECT_FLOAT_EQ(time->GetAbs(), 80.0f);
  // Playing on from a pause keeps the time; stop goes back to the begin.
  player->Play();
  EXPECT_FLOAT_EQ(time->GetAbs(), 80.0f);
  player->Stop();
  EXPECT_FALSE(clock->IsRunning());
  EXPECT_FLOAT_EQ(time->GetAbs(), 0.0f);
}

// Events are not run while waiting, so the flag is raised by the timer thread alone. The tick
// after Pause then meets the paused player and only clears the flag.
TEST_F(PlayTimer, AnEventAfterPauseOnlyClearsTheFlag) {
  play(0.0f);
  ASSERT_TRUE(waitFor([this] { return clock->IsPending(); }, false));
  player->Pause();
  tick(1000.0);
  EXPECT_FALSE(clock->IsPending());
  EXPECT_FLOAT_EQ(time->GetAbs(), 0.0f);
  EXPECT_TRUE(player->IsPaused());
  // Other events leave the flag alone.
  play(0.0f);
  ASSERT_TRUE(waitFor([this] { return clock->IsPending(); }, false));
  QEvent other(static_cast<QEvent::Type>(1005));
  QCoreApplication::sendEvent(clock.get(), &other);
  EXPECT_TRUE(clock->IsPending());
}

// Selecting the node pauses and keeps 80; a scene change stops and rewinds to 0.
TEST_F(PlayTimer, ASelectionChangePausesAndASceneChangeStops) {
  zntest::Made<ZnNode> node(1800);
  ASSERT_TRUE(node);
  play(0.0f);
  tick(90.0);
  ZnContext::GetSelectionMgr()->ReplaceNodes(node.get());
  EXPECT_TRUE(player->IsPaused());
  EXPECT_FALSE(clock->IsRunning());
  EXPECT_FLOAT_EQ(time->GetAbs(), 80.0f);

  player->Play();
  EXPECT_TRUE(clock->IsRunning());
  ZnContext::OnSceneChangedEmitSignal(nullptr, nullptr);
  EXPECT_TRUE(player->IsStopped());
  EXPECT_FALSE(clock->IsRunning());
  EXPECT_FLOAT_EQ(time->GetAbs(), 0.0f);
  // The selection is shared with later tests, so it is emptied.
  ZnContext::GetSelectionMgr()->UnSelectNodes();
}

// A quarter frame: 40/4 = 10 ms at 25 fps and 1000/120 at 30 fps. At 1000 fps the 0.25 ms result
// is held at 1.
TEST_F(PlayTimer, ThePeriodIsAQuarterFrameOfAtLeastOneMillisecond) {
  EXPECT_DOUBLE_EQ(clock->GetPeriod(), 10.0);
  setRate(30.0f);
  EXPECT_NEAR(clock->GetPeriod(), 1000.0 / 120.0, 1e-6);
  setRate(1000.0f);
  EXPECT_DOUBLE_EQ(clock->GetPeriod(), 1.0);
}

// Seconds become the range in milliseconds. Negative, NaN, infinite and huge lengths fall back to
// 10000 and are logged, while 0 is kept.
TEST_F(PlayTimer, ThePlayLengthIsAnimationLengthOrTenSeconds) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float seconds, range;
    bool logged;
  } cases[] = {{4.5f, 4500.0f, false}, {0.0f, 0.0f, false}, {-1.0f, 10000.0f, true},
               {nan, 10000.0f, true},  {inf, 10000.0f, true}, {1e38f, 10000.0f, true}};
  for (const auto &c : cases) {
    zntest::LogCapture log;
    CEBRegistry::Setf32("AnimationLength", 3, c.seconds);
    // A fresh clock reads each case's "AnimationLength".
    makeClock();
    EXPECT_FLOAT_EQ(time->GetRangeMax(), c.range) << c.seconds;
    EXPECT_FLOAT_EQ(player->GetRangeMax(), c.range) << c.seconds;
    EXPECT_EQ(time->GetRangeMin(), 0.0f);
    EXPECT_EQ(log.contains("[CPlayTimer] AnimationLength"), c.logged) << log.all();
  }
}

// After Shutdown, Play does not start the clock. Selection and scene changes no longer pause or
// stop the player, and a new rate leaves the period at its 25 fps value. The final Stop leaves the
// time at 200.
TEST_F(PlayTimer, AtShutDownItStopsAndListensToNothing) {
  play(0.0f);
  clock->Shutdown();
  EXPECT_FALSE(clock->IsRunning());
  player->Stop();
  player->Play();
  EXPECT_FALSE(clock->IsRunning());

  zntest::Made<ZnNode> node(1800);
  ASSERT_TRUE(node);
  ZnContext::GetSelectionMgr()->ReplaceNodes(node.get());
  EXPECT_TRUE(player->IsPlaying());
  ZnContext::GetSelectionMgr()->UnSelectNodes();
  time->SetAbs(200.0f);
  ZnContext::OnSceneChangedEmitSignal(nullptr, nullptr);
  EXPECT_TRUE(player->IsPlaying());
  setRate(50.0f);
  EXPECT_DOUBLE_EQ(clock->GetPeriod(), 10.0);
  player->Stop();
  EXPECT_FLOAT_EQ(time->GetAbs(), 200.0f);
}

TEST_F(PlayTimer, TheRealTimerMovesTheTimeUntilPaused) {
  // A null source switches the clock to real time, so only running the event loop moves the time.
  clock->SetTimeSource(nullptr);
  play(0.0f);
  EXPECT_TRUE(waitFor([this] { return time->GetAbs() >= 80.0f; }, true));
  player->Pause();
  EXPECT_FALSE(clock->IsRunning());
  // The 50 ms wait lets any event still queued at the pause be handled before the time is read.
  QTest::qWait(50);
  const float paused = time->GetAbs();
  EXPECT_FALSE(clock->IsPending());
  QTest::qWait(100);
  EXPECT_EQ(time->GetAbs(), paused);
  EXPECT_TRUE(player->IsPaused());
}
