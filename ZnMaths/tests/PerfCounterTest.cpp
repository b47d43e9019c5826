/*
 * Feeds a performance counter chosen tick stamps through StartAt and StopAt at a fixed class-wide
 * rate of 2,000,000,000 ticks a second, so 2,000,000 ticks make one millisecond. From these it
 * checks the truncated intervals, the count, total, average and maximum, the printed Info line and
 * the class-wide list of live counters that PrintAll and ResetAll walk. A last test sets the rate
 * to 0, so the counter measures the real clock rate itself.
 */
#include "ZnPerfCounter.h"

#include "kit/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {
// Drives a counter with chosen time stamps and a chosen clock rate.
class Driven : public ZnPerfCounter {
public:
  using ZnPerfCounter::SetTicsPerSecond;
  using ZnPerfCounter::StartAt;
  using ZnPerfCounter::StopAt;
  using ZnPerfCounter::ZnPerfCounter;

  // Returns what StopAt reports, the interval in whole milliseconds.
  uint32_t Interval(uint64_t start, uint64_t ticks) {
    StartAt(start);
    return StopAt(start + ticks);
  }
};

// The Info lines with data word 0, as PrintStats writes them.
std::vector<std::string> InfoLines(const zntest::LogCapture &log) {
  std::vector<std::string> lines;
  for (const zntest::LogMessage &m : log.messages())
    if (m.level == EB_LOG_INFO && m.data == 0)
      lines.push_back(m.text);
  return lines;
}

// A known rate, so no test but the calibration one waits for a second.
class PerfCounter : public ::testing::Test {
protected:
  // The rate is shared by every counter, so it is set again before each test; the calibration test
  // clears it to 0.
  void SetUp() override { Driven::SetTicsPerSecond(2000000000u); }
};
} // namespace

TEST_F(PerfCounter, IntervalsTruncateToMilliseconds) {
  Driven counter("draw");
  // 3,000,000 ticks are 1.5 ms, truncated to 1; 1,999,999 ticks fall just short of 1 ms and give
  // 0.
  EXPECT_EQ(counter.Interval(1000, 3000000), 1u);
  EXPECT_EQ(counter.Interval(1000, 1999999), 0u);
  // The low 32 bits wrap inside the interval; all 64 bits still count.
  EXPECT_EQ(counter.Interval(0xFFFFFFFFull - 1000, 4000000), 2u);
  // Longer than 2^32 ticks (over two seconds at 2 GHz).
  EXPECT_EQ(counter.Interval(5, 10000000000ull), 5000u);

  uint32_t count, total, average, maximum;
  // The 0 ms interval still counts: count 4, total 1 + 0 + 2 + 5000 = 5003, and average 5003 / 4 =
  // 1250 after truncation.
  counter.GetStats(count, total, average, maximum);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(total, 5003u);
  EXPECT_EQ(maximum, 5000u);
  EXPECT_EQ(average, 1250u);
}

TEST_F(PerfCounter, Statistics) {
  Driven counter("update");
  // The 9s show that GetStats writes zeros into every output for a counter that has recorded
  // nothing.
  uint32_t count = 9, total = 9, average = 9, maximum = 9;
  counter.GetStats(count, total, average, maximum);
  EXPECT_EQ(count + total + average + maximum, 0u);
  for (uint64_t ms : {5u, 1u, 3u})
    counter.Interval(0, ms * 2000000u);
  counter.GetStats(count, total, average, maximum);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(total, 9u);
  EXPECT_EQ(average, 3u);
  EXPECT_EQ(maximum, 5u);
  counter.Reset();
  counter.GetStats(count, total, average, maximum);
  EXPECT_EQ(count + total + maximum, 0u);
}

TEST_F(PerfCounter, PrintedLine) {
  Driven counter("Frame");
  counter.Interval(0, 4000000);
  counter.Interval(0, 10000000);
  Driven idle("Idle");
  zntest::LogCapture log;
  counter.PrintStats();
  idle.PrintStats();
  // C is the count, T the total (4 + 10 million ticks make 2 + 5 = 7 ms), M the maximum, and A the
  // truncated average 7 / 2 = 3. A counter with no intervals prints A:- instead.
  EXPECT_EQ(InfoLines(log), (std::vector<std::string>{"Frame C:2 T:7 M:5 A:3 TPS:2000000000 PS:2GHz",
                                                      "Idle C:0 T:0 M:0 A:- TPS:2000000000 PS:2GHz"}));
}

TEST_F(PerfCounter, ClassWideListHoldsTheLiveCounters) {
  zntest::LogCapture log;
  auto first = std::make_unique<Driven>("first");
  Driven second("second");
  {
    // The copy is listed only while it lives, and its interval stays its own, so second still
    // prints C:0.
    Driven copy(second);
    copy.Interval(0, 2000000);
  }
  ZnPerfCounter::PrintAll();
  std::vector<std::string> lines = InfoLines(log);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("first ", 0), 0u);
  EXPECT_EQ(lines[1].rfind("second C:0", 0), 0u);

  second.Interval(0, 2000000);
  // Destroying first takes it off the list, leaving second as the only line.
  first.reset();
  log.clear();
  ZnPerfCounter::PrintAll();
  lines = InfoLines(log);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("second C:1", 0), 0u);
  ZnPerfCounter::ResetAll();
  uint32_t count, total, average, maximum;
  second.GetStats(count, total, average, maximum);
  EXPECT_EQ(count, 0u);
}

TEST(PerfCounterClock, CalibratesOnFirstUse) {
  // The only test that pays for the calibration's one-second sleep.
  Driven::SetTicsPerSecond(0);
  ZnPerfCounter counter("real");
  const uint64_t tps = ZnPerfCounter::GetTicsPerSecond();
  EXPECT_GT(tps, 1000000u);
  counter.Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_GE(counter.Stop(), 25u);
}
