// The double-valued range control on its own: bounding, snapping, range and
// step changes, and the hooks that a widget hears them by.
#include "ZnxRangeControlEx.h"

#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Counts how often the control runs its value and range hooks, so the tests can read the counts
// back.
class Recorder : public ZnxRangeControlEx {
public:
  int values = 0;
  int ranges = 0;

protected:
  void valueChange() override { ++values; }
  void rangeChange() override { ++ranges; }
};

std::vector<std::string> g_Warnings;

// Message handler that keeps each message's text instead of printing it.
void collect(QtMsgType, const QMessageLogContext &, const QString &text) { g_Warnings.push_back(text.toStdString()); }

TEST(RangeControl, StartsAsDesigned) {
  const Recorder control;
  // The default bounds are ±1e37 as a float widened to double. That differs from the double 1e37,
  // so the bounds are compared in that form.
  EXPECT_EQ(control.minValue(), double(-1e37f));
  EXPECT_EQ(control.maxValue(), double(1e37f));
  EXPECT_EQ(control.lineStep(), 1.0);
  EXPECT_EQ(control.pageStep(), 10.0);
  EXPECT_EQ(control.value(), 0.0);
  EXPECT_FALSE(control.snap());
}

TEST(RangeControl, BoundsAndSnaps) {
  struct Case {
    double min, max, line;
    bool snap;
    double in, out;
  };
  // With snap on, a value goes to a multiple of the line step. 1.1 is 4.4 steps of 0.25 and
  // becomes 1.0, 1.2 is 4.8 steps and becomes 1.25, and -1.1 in steps of 2 becomes 0.0. Without
  // snap, only the bounds act.
  const Case cases[] = {
      {0, 10, 1, false, -3, 0},      {0, 10, 1, false, 12.5, 10},  {0, 10, 1, false, 1.5, 1.5},
      {0, 10, 0.25, true, 1.1, 1.0}, {0, 10, 0.25, true, 1.2, 1.25}, {-5, 5, 2, true, -1.1, 0.0},
      // A line step of 0 has no multiples: the value stays as given.
      {0, 10, 0, true, 3.3, 3.3},
  };
  for (const Case &c : cases) {
    Recorder control;
    control.setRange(c.min, c.max);
    control.setSteps(c.line, 10);
    control.setSnap(c.snap);
    control.setValue(c.in);
    EXPECT_DOUBLE_EQ(control.value(), c.out) << c.in << " snap " << c.snap << " step " << c.line;
  }
}

TEST(RangeControl, EverySetRunsTheHookAndKeepsThePreviousValue) {
  Recorder control;
  control.setValue(4);
  // Setting the same value again still runs the hook, so two sets count two.
  control.setValue(4);
  EXPECT_EQ(control.values, 2);
  control.setValue(7);
  EXPECT_EQ(control.prevValue(), 4);
  // One line step of 1 from 7 gives 8, and two steps down from there give 6.
  control.addLine();
  EXPECT_EQ(control.value(), 8);
  control.subtractLine();
  control.subtractLine();
  EXPECT_EQ(control.value(), 6);
}

TEST(RangeControl, ANaNIsRefused) {
  Recorder control;
  control.setValue(2.5);
  const int before = control.values;
  // A NaN leaves the value, the previous value and the hook count as they were.
  control.setValue(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(control.value(), 2.5);
  EXPECT_EQ(control.prevValue(), 0.0);
  EXPECT_EQ(control.values, before);
  // A NaN bound refuses the whole call: the maximum keeps its default rather than becoming 4.
  control.setRange(std::nan(""), 4);
  EXPECT_EQ(control.maxValue(), double(1e37f));
}

TEST(RangeControl, RangeChanges) {
  Recorder control;
  control.setValue(1.5);
  control.values = 0;
  // A new range that still holds the value runs only the range hook. Setting the same range again
  // runs nothing.
  control.setRange(0, 10);
  EXPECT_EQ(control.value(), 1.5);
  EXPECT_EQ(control.ranges, 1);
  EXPECT_EQ(control.values, 0);
  control.setRange(0, 10);
  EXPECT_EQ(control.ranges, 1);

  control.setRange(-20, 20);
  control.setValue(12.5);
  control.values = 0;
  // Narrowing to 0..10 clamps 12.5 to 10, keeps 12.5 as the previous value and runs the value hook
  // once.
  control.setRange(0, 10);
  EXPECT_EQ(control.value(), 10);
  EXPECT_EQ(control.prevValue(), 12.5);
  EXPECT_EQ(control.values, 1);

  // A minimum above the maximum drags the maximum with it, and a maximum below the minimum drags
  // the minimum with it.
  control.setMinValue(15);
  EXPECT_EQ(control.minValue(), 15);
  EXPECT_EQ(control.maxValue(), 15);
  control.setMaxValue(3);
  EXPECT_EQ(control.minValue(), 3);
  EXPECT_EQ(control.maxValue(), 3);
}

TEST(RangeControl, AnInvertedRangeWarnsAndCloses) {
  g_Warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(collect);
  Recorder control;
  control.setRange(5, 2);
  // The earlier handler is put back before any assertion, so a failure cannot leave the collector
  // installed.
  qInstallMessageHandler(previous);
  EXPECT_EQ(control.minValue(), 5);
  EXPECT_EQ(control.maxValue(), 5);
  ASSERT_EQ(g_Warnings.size(), 1u);
  // The minimum is kept and the maximum is closed onto it. The warning prints both bounds with six
  // decimals.
  EXPECT_EQ(g_Warnings[0], "QRangeControl::setRange: minValue 5.000000 > maxValue 2.000000");
}

TEST(RangeControl, StepsAreAbsolute) {
  Recorder control;
  // Negative steps are stored as their absolute values.
  control.setSteps(-2, -20);
  EXPECT_EQ(control.lineStep(), 2);
  EXPECT_EQ(control.pageStep(), 20);
}

} // namespace
