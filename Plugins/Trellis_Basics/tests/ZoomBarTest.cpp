// The zoom bars of the time views: clamps, the three drags and what they
// paint, on both bars.
#include "BasicsKit.h"

#include "ZnContext.h"
#include "ZnTimeMgr.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The signals of a bar in the order they came.
class SignalOrder : public QObject {
  Q_OBJECT
public:
  QStringList seen;
public slots:
  void visible(float v) { seen << QString("visible %1").arg(v); }
  void value(float v) { seen << QString("value %1").arg(v); }
};

// One bar, told along its axis.
class ZoomBar : public ::testing::TestWithParam<const char *> {
protected:
  void SetUp() override {
    // Only the class name "ZnxHZoomBar" counts as horizontal, so any other parameter is told along
    // the vertical axis.
    m_Horizontal = QString(GetParam()) == "ZnxHZoomBar";
    m_pBar.reset(basicstest::formWidget(GetParam(), nullptr, "bar"));
    ASSERT_NE(m_pBar, nullptr);
    // The bar is 200 pixels along and 12 across; `at` presses 5 pixels across, which falls inside
    // those 12.
    m_Horizontal ? m_pBar->resize(200, 12) : m_pBar->resize(12, 200);
    // Range 0 to 100 over 200 pixels: a pixel is half a unit.
    call("SetMin", 0.0f);
    call("SetMax", 100.0f);
    call("SetVisible", 100.0f);
    // The value is clamped to max less visible (80 becomes 60 below), so it is set after the
    // visible width has been opened to the full range.
    call("SetValue", 0.0f);
  }

  // A failed ASSERT here only returns from this helper, so the calling test goes on after
  // reporting it.
  void call(const char *setter, float v) {
    ASSERT_TRUE(QMetaObject::invokeMethod(m_pBar.get(), setter, Q_ARG(float, v))) << setter;
  }
  float get(const char *getter) const {
    // Starts at -1 so that a failed invoke shows as -1 in the test's comparison.
    float v = -1;
    EXPECT_TRUE(QMetaObject::invokeMethod(m_pBar.get(), getter, Q_RETURN_ARG(float, v))) << getter;
    return v;
  }
  QPoint at(int along) const { return m_Horizontal ? QPoint(along, 5) : QPoint(5, along); }
  // A press, one move and a release, so the bar sees the whole distance as a single step; the move
  // carries the left button as held so the bar treats it as a drag.
  void drag(int from, int to) {
    QTest::mousePress(m_pBar.get(), Qt::LeftButton, Qt::NoModifier, at(from));
    QMouseEvent move(QEvent::MouseMove, at(to), m_pBar->mapToGlobal(at(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(m_pBar.get(), &move);
    QTest::mouseRelease(m_pBar.get(), Qt::LeftButton, Qt::NoModifier, at(to));
  }
  // For the vertical bar x and y are swapped, so `along` and `across` mean the same on both bars.
  QRgb pixel(int along, int across) const {
    const QImage image = m_pBar->grab().toImage();
    return m_Horizontal ? image.pixel(along, across) : image.pixel(across, along);
  }

  bool m_Horizontal = true;
  std::unique_ptr<QWidget> m_pBar;
};

TEST_P(ZoomBar, SettersClamp) {
  struct Case {
    const char *setter;
    float in, visible, value;
  };
  // The cases run in order on one bar, each from the state the last left: SetVisible 5 rises to 10
  // and 200 falls to 100, and SetValue 80 falls to 60, which is 100 less the visible 40.
  const Case cases[] = {
      {"SetVisible", 5, 10, 0},   {"SetVisible", 200, 100, 0}, {"SetVisible", 40, 40, 0},
      {"SetValue", 80, 40, 60},   {"SetValue", -3, 40, 0},     {"SetValue", 25, 40, 25},
  };
  for (const Case &c : cases) {
    call(c.setter, c.in);
    EXPECT_EQ(get("GetVisible"), c.visible) << c.setter << " " << c.in;
    EXPECT_EQ(get("GetValue"), c.value) << c.setter << " " << c.in;
  }
  EXPECT_EQ(get("GetRange"), 100.0f);
  EXPECT_EQ(get("GetMin"), 0.0f);
}

TEST_P(ZoomBar, DraggingTheWindowStopsAtTheEnd) {
  call("SetVisible", 40);
  QSignalSpy values(m_pBar.get(), SIGNAL(ValueChanged(float)));
  QSignalSpy visibles(m_pBar.get(), SIGNAL(VisibleChanged(float)));
  // 20 pixels at half a unit each moves the value from 0 to 10.
  drag(40, 60); // inside the window (0 to 80 pixels), away from its ends
  EXPECT_EQ(get("GetValue"), 10.0f);
  // 360 pixels would be 180 units, but the value stops at 60, where the window's end meets the
  // max.
  drag(40, 400);
  EXPECT_EQ(get("GetValue"), 60.0f);
  const int count = int(values.count());
  // The window already sits at the end (pixels 120 to 200), so a drag toward the end emits no
  // value change and never changes the visible width.
  drag(100, 150);
  EXPECT_EQ(values.count(), count);
  EXPECT_EQ(visibles.count(), 0);
}

TEST_P(ZoomBar, APressOutsideTheWindowDragsItWithoutAJump) {
  call("SetVisible", 20);
  // The window covers pixels 0 to 40; pressed at 150 and moved 20 pixels, it moves 10 units from
  // where it was, not to the press.
  drag(150, 170);
  EXPECT_EQ(get("GetValue"), 10.0f);
}

TEST_P(ZoomBar, DraggingTheRightEndZooms) {
  call("SetVisible", 50);
  QSignalSpy visibles(m_pBar.get(), SIGNAL(VisibleChanged(float)));
  // The window ends at pixel 100; pulling that end back 20 pixels shrinks the visible width from
  // 50 to 40 and leaves the start alone.
  drag(98, 78);
  EXPECT_EQ(get("GetVisible"), 40.0f);
  EXPECT_EQ(get("GetValue"), 0.0f);
  ASSERT_EQ(visibles.count(), 1);
  EXPECT_EQ(visibles[0][0].toFloat(), 40.0f);
}

TEST_P(ZoomBar, DraggingTheLeftEndMovesTheStartToo) {
  call("SetVisible", 50);
  call("SetValue", 20);
  SignalOrder order;
  QObject::connect(m_pBar.get(), SIGNAL(VisibleChanged(float)), &order, SLOT(visible(float)));
  QObject::connect(m_pBar.get(), SIGNAL(ValueChanged(float)), &order, SLOT(value(float)));
  // Moving the left end 20 pixels (10 units) starts the window at 30 and shrinks it to 40, so its
  // right end stays at 70; the width is announced before the start.
  drag(42, 62); // the left end lies at pixel 40
  EXPECT_EQ(get("GetVisible"), 40.0f);
  EXPECT_EQ(get("GetValue"), 30.0f);
  EXPECT_EQ(order.seen, (QStringList{"visible 40", "value 30"}));
}

TEST_P(ZoomBar, PaintsTheWindowInCyan) {
  call("SetVisible", 50);
  call("SetValue", 25);
  const QRgb grey = qRgb(172, 172, 172);
  const QRgb cyan = qRgb(0, 172, 172);
  // Visible 50 from value 25 covers pixels 50 to 150.
  EXPECT_EQ(pixel(20, 5), grey);
  EXPECT_EQ(pixel(60, 5), cyan);
  EXPECT_EQ(pixel(149, 5), grey); // the window's outline
  EXPECT_EQ(pixel(180, 5), grey);
  EXPECT_EQ(pixel(54, 3), grey); // the first grip line at xs + 4
  EXPECT_NE(pixel(60, 11), cyan);
}

TEST_P(ZoomBar, AnEmptyRangeShowsTheWholeBarAndTakesNoDrag) {
  call("SetMin", 0);
  call("SetMax", 0);
  call("SetVisible", 0);
  call("SetValue", 0);
  QSignalSpy values(m_pBar.get(), SIGNAL(ValueChanged(float)));
  QSignalSpy visibles(m_pBar.get(), SIGNAL(VisibleChanged(float)));
  drag(100, 150);
  drag(2, 50);
  drag(198, 50);
  EXPECT_EQ(values.count() + visibles.count(), 0);
  EXPECT_EQ(get("GetValue"), 0.0f);
  EXPECT_EQ(pixel(70, 5), qRgb(0, 172, 172));
  // A bar of no length with a range of 10 must also ignore a drag.
  m_Horizontal ? m_pBar->resize(0, 12) : m_pBar->resize(12, 0);
  call("SetMax", 10);
  drag(0, 5);
  EXPECT_EQ(values.count() + visibles.count(), 0);
}

// Each TEST_P runs once for each of the two bar classes.
INSTANTIATE_TEST_SUITE_P(Bars, ZoomBar, ::testing::Values("ZnxHZoomBar", "ZnxVZoomBar"));

TEST(ZoomBars, StartValues) {
  ZnTimeMgr *time = ZnContext::GetTimeMgr();
  ASSERT_NE(time, nullptr);
  // The horizontal bar reads this time range when it is made; the vertical one is expected to
  // start at 1.
  time->SetRange(0, 4000);
  const std::unique_ptr<QWidget> h(basicstest::formWidget("ZnxHZoomBar"));
  const std::unique_ptr<QWidget> v(basicstest::formWidget("ZnxVZoomBar"));
  ASSERT_TRUE(h && v);
  float max = 0, visible = 0;
  QMetaObject::invokeMethod(h.get(), "GetRange", Q_RETURN_ARG(float, max));
  QMetaObject::invokeMethod(h.get(), "GetVisible", Q_RETURN_ARG(float, visible));
  EXPECT_EQ(max, 4000.0f);
  EXPECT_EQ(visible, 4000.0f);
  EXPECT_EQ(h->minimumHeight(), 12);
  EXPECT_EQ(h->maximumHeight(), 12);
  QMetaObject::invokeMethod(v.get(), "GetRange", Q_RETURN_ARG(float, max));
  QMetaObject::invokeMethod(v.get(), "GetVisible", Q_RETURN_ARG(float, visible));
  EXPECT_EQ(max, 1.0f);
  EXPECT_EQ(visible, 1.0f);
}

} // namespace

#include "ZoomBarTest.moc"
