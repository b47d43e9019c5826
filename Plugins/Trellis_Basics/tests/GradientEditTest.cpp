// The gradient edit: its flat list of floats, separators added, dragged and
// deleted with the mouse and the keyboard, linked colour edits, and the
// lists from files that do not hold a sound gradient.
#include "BasicsKit.h"

#include "kit/LogCapture.h"
#include "kit/WindowWait.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Red to blue up to 0.5, then green to white.
const std::vector<float> kTwoSpans = {1, 0, 0, 1, 0.5f, 0, 0, 1, 1, 0, 1, 0, 1, 1.0f, 1, 1, 1, 1};

class Gradient : public ::testing::Test {
protected:
  // 222 x 60: the bar is 200 pixels long, from x 11; markers above it at
  // y 0 to 9, swatches below it from y 51.
  void SetUp() override {
    m_pEdit = basicstest::formWidget("ZnxGradientEdit", &m_Window, "Gradient");
    ASSERT_NE(m_pEdit, nullptr);
    m_pEdit->setFixedSize(222, 60);
    auto *layout = new QVBoxLayout(&m_Window);
    layout->addWidget(m_pEdit);
    layout->addWidget(&m_Other);
  }

  void fill(const std::vector<float> &values) {
    for (size_t i = 0; i < values.size(); ++i) {
      m_pEdit->setProperty("index", int(i));
      m_pEdit->setProperty("value", double(values[i]));
    }
  }
  std::vector<float> read(size_t count) {
    std::vector<float> values;
    for (size_t i = 0; i < count; ++i) {
      m_pEdit->setProperty("index", int(i));
      values.push_back(float(m_pEdit->property("value").toDouble()));
    }
    return values;
  }
  void press(int x, int y) { QTest::mousePress(m_pEdit, Qt::LeftButton, Qt::NoModifier, QPoint(x, y)); }
  void moveTo(int x, int y) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, y), m_pEdit->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_pEdit, &move);
  }
  QColor color() const { return m_pEdit->property("color").value<QColor>(); }
  QRgb bar(int x, int y) const { return m_pEdit->grab().toImage().pixel(11 + x, 11 + y); }

  QWidget m_Window;
  QWidget *m_pEdit = nullptr;
  QLineEdit m_Other;
  zntest::LogCapture m_Log;
};

TEST_F(Gradient, TheFlatListRoundTrips) {
  fill(kTwoSpans);
  EXPECT_EQ(read(kTwoSpans.size()), kTwoSpans);
  // Writing an index grows the list with zeros.
  QWidget *empty = basicstest::formWidget("ZnxGradientEdit", &m_Window, "Empty");
  empty->setProperty("index", 17);
  EXPECT_EQ(empty->property("value").toDouble(), 0.0);
  empty->setProperty("value", 0.5);
  EXPECT_EQ(empty->property("value").toDouble(), 0.5);
  empty->setProperty("index", 16);
  EXPECT_EQ(empty->property("value").toDouble(), 0.0);
}

TEST_F(Gradient, IndicesOutsideTheRangeAreRefused) {
  fill({1, 2, 3});
  for (int index : {-1, 65536, std::numeric_limits<int>::max()}) {
    m_pEdit->setProperty("index", index);
    EXPECT_EQ(m_pEdit->property("index").toInt(), 2) << index;
  }
  EXPECT_EQ(m_Log.count(EB_LOG_WARNING, "refuses the gradient index"), 3) << m_Log.all();
  EXPECT_TRUE(m_Log.contains("[Gradient] refuses the gradient index -1: it runs from 0 to 65535")) << m_Log.all();
  m_pEdit->setProperty("index", 65535);
  EXPECT_EQ(m_pEdit->property("index").toInt(), 65535);
}

TEST_F(Gradient, NothingSelectedReadsWhiteAndOne) {
  EXPECT_EQ(color(), QColor(Qt::white));
  EXPECT_EQ(m_pEdit->property("alpha").toDouble(), 1.0);
  // A colour without its four floats reads the same and takes no write.
  fill({0.25f, 0.5f});
  m_pEdit->setProperty("color", QColor(Qt::black));
  m_pEdit->setProperty("alpha", 0.0);
  EXPECT_EQ(color(), QColor(Qt::white));
  EXPECT_EQ(read(2), (std::vector<float>{0.25f, 0.5f}));
}

TEST_F(Gradient, AClickIntoTheBarAddsASeparator) {
  fill(kTwoSpans);
  QSignalSpy added(m_pEdit, SIGNAL(seperatorAdded(int, float)));
  QSignalSpy selection(m_pEdit, SIGNAL(selectionChanged(int)));
  press(11 + 50, 30);
  ASSERT_EQ(added.count(), 1);
  EXPECT_EQ(added[0][0].toInt(), 4);
  EXPECT_EQ(added[0][1].toFloat(), 0.25f);
  ASSERT_EQ(selection.count(), 1);
  EXPECT_EQ(selection[0][0].toInt(), 9);
  EXPECT_EQ(read(27), (std::vector<float>{1, 0, 0, 1, 0.25f, 1, 1, 1, 1, 1, 1, 1, 1, 0.5f, 0, 0, 1, 1, 0, 1, 0, 1, 1, 1,
                                          1, 1, 1}));
  // At an existing separator, or into an empty gradient: nothing.
  press(11 + 100, 30);
  EXPECT_EQ(added.count(), 1);
  QWidget *empty = basicstest::formWidget("ZnxGradientEdit", &m_Window, "Empty");
  empty->setFixedSize(222, 60);
  QSignalSpy none(empty, SIGNAL(seperatorAdded(int, float)));
  QTest::mousePress(empty, Qt::LeftButton, Qt::NoModifier, QPoint(61, 30));
  EXPECT_EQ(none.count(), 0);
}

TEST_F(Gradient, DraggingASeparatorStopsShortOfItsNeighbours) {
  fill(kTwoSpans);
  press(11 + 50, 30); // a second separator at 0.25 (pixel 50), dragged at once
  QSignalSpy moved(m_pEdit, SIGNAL(seperatorMoved(int, float)));
  moveTo(11 + 150, 30);
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(moved[0][0].toInt(), 4);
  EXPECT_EQ(moved[0][1].toFloat(), 99 / 200.0f); // one pixel before the next
  QTest::mouseRelease(m_pEdit, Qt::LeftButton, Qt::NoModifier, QPoint(11 + 150, 30));

  // The right one (pixel 100), taken by the right edge of its marker (7
  // pixels right of the separator) and dragged past its left neighbour.
  press(100 + 18, 5);
  moveTo(11 + 10 + 7, 5);
  EXPECT_EQ(moved.last()[0].toInt(), 13);
  EXPECT_EQ(moved.last()[1].toFloat(), 101 / 200.0f); // two pixels after it
  moveTo(11 + 180 + 7, 5);
  EXPECT_EQ(moved.last()[1].toFloat(), 180 / 200.0f);
  moveTo(11 + 400, 5);
  EXPECT_EQ(moved.last()[1].toFloat(), 199 / 200.0f);
}

TEST_F(Gradient, SwatchesAndMarkersSelectColours) {
  fill(kTwoSpans);
  QSignalSpy selection(m_pEdit, SIGNAL(selectionChanged(int)));
  struct Case {
    QPoint at;
    int selected;
    QColor color;
  };
  const Case cases[] = {
      {{205, 55}, 14, Qt::white},     // right end: count - 4
      {{15, 55}, 0, Qt::red},         // left end
      {{105, 55}, 5, Qt::blue},       // left of the separator
      {{115, 55}, 9, Qt::green},      // right of it
      {{110, 5}, 9, Qt::green},       // its marker: both sides, linked
  };
  for (const Case &c : cases) {
    press(c.at.x(), c.at.y());
    ASSERT_FALSE(selection.isEmpty());
    EXPECT_EQ(selection.last()[0].toInt(), c.selected) << c.at.x() << "," << c.at.y();
    EXPECT_EQ(color(), c.color) << c.at.x() << "," << c.at.y();
  }
  EXPECT_EQ(selection.count(), 5);
  // The same separator again: nothing new.
  press(112, 5);
  EXPECT_EQ(selection.count(), 5);

  // Linked: a colour goes to both sides; a swatch alone takes it alone.
  m_pEdit->setProperty("color", QColor(255, 0, 255));
  m_pEdit->setProperty("alpha", 0.5);
  std::vector<float> values = read(18);
  EXPECT_EQ(std::vector<float>(values.begin() + 5, values.begin() + 13),
            (std::vector<float>{1, 0, 1, 0.5f, 1, 0, 1, 0.5f}));
  press(105, 55);
  m_pEdit->setProperty("color", QColor(0, 0, 0));
  values = read(18);
  EXPECT_EQ(values[5], 0.0f);
  EXPECT_EQ(values[9], 1.0f);
}

TEST_F(Gradient, DeleteJoinsTheSpansAndKeysStillReachOthers) {
  m_Window.show();
  ASSERT_TRUE(zntest::waitExposed(&m_Window));
  QApplication::setActiveWindow(&m_Window);
  fill(kTwoSpans);
  QSignalSpy removed(m_pEdit, SIGNAL(seperatorRemoved(int)));
  QSignalSpy selection(m_pEdit, SIGNAL(selectionChanged(int)));
  press(110, 5);
  EXPECT_EQ(QApplication::focusWidget(), m_pEdit);
  EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
  QTest::keyClick(m_pEdit, Qt::Key_Delete);
  ASSERT_EQ(removed.count(), 1);
  EXPECT_EQ(removed[0][0].toInt(), 4);
  EXPECT_EQ(selection.last()[0].toInt(), 0);
  // One span from the left end's colour to the right end's.
  EXPECT_EQ(read(9), (std::vector<float>{1, 0, 0, 1, 1, 1, 1, 1, 1}));
  m_pEdit->setProperty("index", 17);
  EXPECT_EQ(m_pEdit->property("value").toDouble(), 0.0); // past the end: 0, and not grown back
  // With no separator selected, Delete does nothing.
  QTest::keyClick(m_pEdit, Qt::Key_Delete);
  EXPECT_EQ(removed.count(), 1);

  m_Other.setFocus();
  QTest::keyClicks(&m_Other, "ok");
  EXPECT_EQ(m_Other.text(), "ok");
  EXPECT_EQ(QApplication::focusWidget(), &m_Other);
}

TEST_F(Gradient, RendersTheSpansOverTheCheckerboard) {
  std::vector<float> values = kTwoSpans;
  values[3] = 0.0f; // the left end transparent
  fill(values);
  EXPECT_EQ(bar(0, 0), qRgb(128, 128, 128));
  EXPECT_EQ(bar(0, 12), qRgb(192, 192, 192));
  // Half way through the first span: red and blue one half, alpha one half
  // over grey 128: 0.5 x 0.5 x 255 + 0.5 x 128.
  EXPECT_EQ(bar(50, 0), qRgb(127, 64, 127));
  EXPECT_EQ(bar(100, 5), qRgb(0, 255, 0));
  EXPECT_EQ(bar(199, 30), qRgb(252, 255, 252));
}

TEST_F(Gradient, ListsThatAreNoSoundGradientDrawSafely) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Positions NaN, beyond 1, falling; colours beyond 0 to 1; a partial span.
  fill({1, 0, 0, 1, nan, 1, 0, 0, 1, 0, 5, 0, 1, 2.0f, 0, -3, 0, 1, 9, 9, 9, 9, 0.3f, 0, 0, 0, 1, 0, 0, 0});
  EXPECT_EQ(bar(0, 5), qRgb(0, 255, 0));
  EXPECT_EQ(bar(199, 5), qRgb(0, 1, 0));
  QSignalSpy selection(m_pEdit, SIGNAL(selectionChanged(int)));
  for (int x : {5, 15, 60, 100, 205, 215})
    for (int y : {3, 30, 55})
      press(x, y);
  moveTo(300, 5);
  QTest::keyClick(m_pEdit, Qt::Key_Delete);
  m_pEdit->setProperty("color", QColor(Qt::red));
  m_pEdit->grab();
  EXPECT_FALSE(selection.isEmpty());
}

} // namespace
