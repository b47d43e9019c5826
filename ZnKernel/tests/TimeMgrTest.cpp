/*
 * Tests for ZnTimeMgr: converting between frames, milliseconds and seconds, following the
 * frame-rate preference kept in the registry, refusing invalid rates with a warning, moving the
 * time, clamping it to a range, and disconnecting listeners. The fixture's listen connects
 * Recorder signals to the manager's events. Each Recorder appends a line with its name and
 * arguments to one shared journal, so a test can check both which events fired and in what order.
 * TearDown clears the rate key, so a rate set by one test never reaches the next.
 */
#include "kit/LogCapture.h"
#include "ZnKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// The registry key whose value at layer 0 the manager follows as its frame rate.
constexpr const char *g_FPSKey = "CurrentSceneFrameRate";

// Writes every event it hears into one journal, in order.
using Journal = std::vector<std::string>;

// A signal that writes each emission as one journal line: its name followed by each argument,
// separated by spaces.
template <class... Args>
class Recorder : public CEBBaseSignal<Args...> {
public:
  // The data value is handed to the base signal, which is what disconnecting by data matches.
  Recorder(Journal *journal, std::string name, uintptr_t data = 0)
      : CEBBaseSignal<Args...>(data), m_pJournal(journal), m_Name(std::move(name)) {}
  void Emit(Args... args) override {
    // The fold appends the arguments left to right, so a range emission of 0 and 400 becomes
    // "range 0 400".
    std::string line = m_Name;
    ((line += " " + text(args)), ...);
    m_pJournal->push_back(line);
  }

private:
  static std::string text(float v) {
    char buffer[32];
    // %g drops trailing zeros, so 30.0f is written as 30, as the expected journal lines assume.
    snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
  }
  static std::string text(bool v) { return v ? "true" : "false"; }
  Journal *m_pJournal;
  std::string m_Name;
};

class TimeMgrTest : public ::testing::Test {
protected:
  void TearDown() override { CEBRegistry::Clear(g_FPSKey, 0); }

  // A manager with every event written to the journal.
  void listen(ZnTimeMgr &time) {
    time.OnChangedConnectSignal(new Recorder<>(&journal, "changed"));
    time.OnFPSChangedConnectSignal(new Recorder<float>(&journal, "fps"));
    time.OnRangeChangedConnectSignal(new Recorder<float, float>(&journal, "range"));
  }

  Journal journal;
};

TEST_F(TimeMgrTest, ConvertsAtTwentyFiveFramesPerSecond) {
  ZnTimeMgr time;
  EXPECT_FLOAT_EQ(time.GetFPS(), 25.0f);
  // At 25 frames per second one frame is 40 ms, so 3 frames are 120 ms and 100 ms is 2.5 frames.
  EXPECT_FLOAT_EQ(time.FrameToMilliSecond(3), 120.0f);
  EXPECT_FLOAT_EQ(time.MilliSecondToFrame(100), 2.5f);
  EXPECT_FLOAT_EQ(time.SecondToFrame(2), 50.0f);
  EXPECT_FLOAT_EQ(time.FrameToSecond(5), 0.2f);
  EXPECT_FLOAT_EQ(time.MilliSecondToSecond(1500), 1.5f);
  EXPECT_FLOAT_EQ(time.SecondToMilliSecond(0.25f), 250.0f);
  // Between frames the frame number is fractional.
  EXPECT_FLOAT_EQ(time.MilliSecondToFrame(50), 1.25f);
}

TEST_F(TimeMgrTest, FollowsTheFrameRatePreference) {
  ZnTimeMgr time;
  listen(time);
  // Setting the key notifies the manager at once, before the next line reads the journal.
  CEBRegistry::Setf32(g_FPSKey, 0, 30.0f);
  EXPECT_EQ(journal, Journal{"fps 30"});
  EXPECT_FLOAT_EQ(time.GetFPS(), 30.0f);
  // At 30 frames per second a frame lasts 1000 / 30 ≈ 33.333 ms, and one millisecond is 30 / 1000
  // = 0.03 frames.
  EXPECT_NEAR(time.GetFrameToMilliSecond(), 33.333f, 0.001f);
  EXPECT_FLOAT_EQ(time.GetSecondToFrame(), 30.0f);
  EXPECT_FLOAT_EQ(time.GetMilliSecondToFrame(), 0.03f);
  // Clearing the scene's layer brings back the default.
  CEBRegistry::Clear(g_FPSKey, 0);
  EXPECT_FLOAT_EQ(time.FrameToMilliSecond(3), 120.0f);
}

TEST_F(TimeMgrTest, AnInvalidRateKeepsTheLastValidFactors) {
  ZnTimeMgr time;
  // The rate is set before listen, so the journal holds only what the refused rates cause.
  CEBRegistry::Setf32(g_FPSKey, 0, 50.0f);
  listen(time);
  const float inf = std::numeric_limits<float>::infinity();
  // The warning names the refused rate and the one that stays in force.
  const struct {
    float fps;
    const char *refused;
  } cases[] = {{0.0f, "0"}, {-25.0f, "-25"}, {inf, "inf"}, {-inf, "-inf"}, {std::nanf(""), "nan"}, {1e-39f, "1e-39"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fps);
    zntest::LogCapture log;
    CEBRegistry::Setf32(g_FPSKey, 0, c.fps);
    EXPECT_TRUE(log.hasMessage(std::string("[ZnTimeMgr] frame rate ") + c.refused +
                                   " is not valid, keeping 50 frames per second",
                               EB_LOG_WARNING))
        << log.all();
    EXPECT_FLOAT_EQ(time.GetFPS(), 50.0f);
    // The factors of the last valid rate stay in force: 1000 / 50 = 20 ms per frame.
    EXPECT_FLOAT_EQ(time.FrameToMilliSecond(1), 20.0f);
    EXPECT_FLOAT_EQ(time.SecondToFrame(1), 50.0f);
  }
  // No refused rate emits an fps event.
  EXPECT_TRUE(journal.empty());
  CEBRegistry::Setf32(g_FPSKey, 0, 10.0f);
  EXPECT_EQ(journal, Journal{"fps 10"});
  EXPECT_FLOAT_EQ(time.FrameToMilliSecond(1), 100.0f);
}

TEST_F(TimeMgrTest, AManagerMadeWhileTheRateIsInvalidStartsAtTwentyFive) {
  CEBRegistry::Setf32(g_FPSKey, 0, -1.0f);
  zntest::LogCapture log;
  // No valid rate has been seen yet, so the warning names the default of 25 as the rate kept.
  ZnTimeMgr time;
  EXPECT_TRUE(log.hasMessage("[ZnTimeMgr] frame rate -1 is not valid, keeping 25 frames per second", EB_LOG_WARNING))
      << log.all();
  EXPECT_FLOAT_EQ(time.GetFPS(), 25.0f);
  EXPECT_FLOAT_EQ(time.FrameToMilliSecond(3), 120.0f);
}

TEST_F(TimeMgrTest, MovesAndStepsTheTime) {
  ZnTimeMgr time;
  listen(time);
  // Neither call changes the time, so neither one emits anything.
  time.SetAbs(0);
  time.SetRel(0);
  EXPECT_TRUE(journal.empty());

  time.SetAbs(200);
  time.SetAbs(500);
  EXPECT_FLOAT_EQ(time.GetAbs(), 500);
  // The relative time is the step from the previous absolute time: 500 - 200 = 300, and later 200
  // - 500 = -300.
  EXPECT_FLOAT_EQ(time.GetRel(), 300);
  time.SetAbs(200);
  EXPECT_FLOAT_EQ(time.GetRel(), -300);
  journal.clear();
  // SetRel adds to the absolute time, 200 + 40 = 240, and emits a single changed event.
  time.SetRel(40);
  EXPECT_FLOAT_EQ(time.GetAbs(), 240);
  EXPECT_FLOAT_EQ(time.GetRel(), 40);
  EXPECT_EQ(journal, Journal{"changed"});
}

TEST_F(TimeMgrTest, ANewRangeClampsTheTimeFirst) {
  ZnTimeMgr time;
  ZnPlayMgr play(&time);
  listen(time);
  play.OnRangeChangedConnectSignal(new Recorder<float, float>(&journal, "play range"));
  time.SetAbs(900);
  journal.clear();

  // The time at 900 is clamped to 400 first, so changed comes before the play manager's range
  // event and the time manager's own range event.
  time.SetRange(0, 400);
  EXPECT_EQ(journal, (Journal{"changed", "play range 0 400", "range 0 400"}));
  EXPECT_FLOAT_EQ(time.GetAbs(), 400);
  EXPECT_FLOAT_EQ(play.GetRangeMax(), 400);
  // The range includes its maximum: 400 is valid and 400.5 is not.
  EXPECT_TRUE(time.IsValid(400));
  EXPECT_FALSE(time.IsValid(400.5f));
  EXPECT_FLOAT_EQ(time.GetRange(), 400);

  journal.clear();
  // Setting the same range again emits nothing. The next range emits no changed event because 400
  // already lies inside [100, 400].
  time.SetRange(0, 400);
  time.SetRange(100, 400); // the time stays inside
  EXPECT_EQ(journal, (Journal{"play range 100 400", "range 100 400"}));
  float min = 0, max = 0;
  time.GetRange(&min, &max);
  EXPECT_FLOAT_EQ(min, 100);
  EXPECT_FLOAT_EQ(max, 400);

  // With min above max the time goes to max.
  time.SetRangeMin(600);
  EXPECT_FLOAT_EQ(time.GetAbs(), 400);
  time.SetRangeMax(300);
  // Lowering the maximum to 300 moves the time again, and both bounds are stored as given rather
  // than swapped.
  EXPECT_FLOAT_EQ(time.GetAbs(), 300);
  EXPECT_FLOAT_EQ(time.GetRangeMin(), 600);
  EXPECT_FLOAT_EQ(time.GetRangeMax(), 300);
}

TEST_F(TimeMgrTest, DisconnectingByDataOrIdStopsTheCalls) {
  ZnTimeMgr time;
  time.OnChangedConnectSignal(new Recorder<>(&journal, "first", 1));
  const uint32_t second = time.OnChangedConnectSignal(new Recorder<>(&journal, "second", 2));
  time.OnChangedConnectSignal(new Recorder<>(&journal, "third", 3));
  // The first recorder is removed by its data value 1 and the second by the id that connecting
  // returned, so only the third hears SetRel.
  time.OnChangedDisconnectSignalByData(1);
  time.OnChangedDisconnectSignalById(second);
  time.SetRel(1);
  EXPECT_EQ(journal, Journal{"third"});
}

} // namespace
