// The play strip: the slider on its own (texts, geometry, drags, hostile
// numbers), then the whole control against the kernel's play and time
// managers.
#include "BasicsKit.h"

#include "CEBRegistry.h"
#include "CEBSignal.h"
#include "ZnContext.h"
#include "ZnPlayMgr.h"
#include "ZnTimeMgr.h"
#include "kit/WindowWait.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Builds the move event by hand so that it reports the left button as held. Row 8 is the middle of
// the 17-pixel-high slider. No press is sent, so this only continues a drag that an earlier press
// began.
void move(QWidget *w, int x) {
  const QPoint at(x, 8);
  QMouseEvent event(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

// A property the object lacks gives an invalid QVariant, which reads as 0.0.
double prop(const QObject *o, const char *name) { return o->property(name).toDouble(); }

class PlaySlider : public ::testing::Test {
protected:
  void SetUp() override {
    m_pSlider.reset(basicstest::formWidget("ZnxPlaySlider", nullptr, "slider"));
    ASSERT_NE(m_pSlider, nullptr);
    // 0 .. 100 over 204 pixels: the markers move 2 pixels a unit, the handle 1.92.
    m_pSlider->resize(204, 17);
  }
  void setAll(double value, double min, double max, double from, double to, double delta) {
    ASSERT_TRUE(QMetaObject::invokeMethod(m_pSlider.get(), "setAll", Q_ARG(double, value), Q_ARG(double, min),
                                          Q_ARG(double, max), Q_ARG(double, from), Q_ARG(double, to),
                                          Q_ARG(double, delta)));
  }
  double get(const char *name) const { return prop(m_pSlider.get(), name); }

  std::unique_ptr<QWidget> m_pSlider;
};

// Decimals follow the step: 1 shows none, so from 1.5 prints as "2". Both 0.5 and 2.5 show one
// decimal, 0.04 shows two, and 0.0001 shows three, the most.
TEST_F(PlaySlider, TextsFollowTheStep) {
  struct Row {
    double delta;
    const char *toolTip;
  };
  // A whole step shows no decimals; finer steps up to three.
  for (const Row &row : {Row{1.0, " play from 2 to 60"}, Row{0.04, " play from 1.50 to 60.00"},
                         Row{0.5, " play from 1.5 to 60.0"}, Row{2.5, " play from 1.5 to 60.0"},
                         Row{0.0001, " play from 1.500 to 60.000"}}) {
    setAll(0, 0, 100, 1.5, 60, row.delta);
    EXPECT_EQ(m_pSlider->toolTip(), row.toolTip) << row.delta;
  }
  // Setting the delta alone changes the count but not the texts.
  m_pSlider->setProperty("delta", 1.0);
  EXPECT_EQ(m_pSlider->toolTip(), " play from 1.500 to 60.000");
  m_pSlider->setProperty("from", 3.0);
  EXPECT_EQ(m_pSlider->toolTip(), " play from 3 to 60");
}

TEST_F(PlaySlider, AStepThatIsNoPositiveNumberIsRefused) {
  setAll(0, 0, 100, 0, 50, 0.5);
  // NaN and infinity count as steps that are no positive number, just like 0 and -1.
  for (double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    m_pSlider->setProperty("delta", bad);
    EXPECT_EQ(get("delta"), 0.5) << bad;
  }
  setAll(0, 0, 100, 0, 50, 0.0);
  EXPECT_EQ(get("delta"), 0.5);
  // Drags still snap to the old step.
  QTest::mousePress(m_pSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 8));
  EXPECT_EQ(std::fmod(get("value"), 0.5), 0.0);
}

TEST_F(PlaySlider, MarkersStopOneStepApart) {
  setAll(0, 0, 100, 20, 60, 1);
  QSignalSpy from(m_pSlider.get(), SIGNAL(fromChanged(double)));
  QSignalSpy to(m_pSlider.get(), SIGNAL(toChanged(double)));
  // from marker at x 42: press on its wedge, drag far past the to marker.
  QTest::mousePress(m_pSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(44, 8));
  // x 190 would be 94, but from stops one step (1) below to, which is 60, so it reads 59. At x -50
  // it is clamped to the minimum, 0.
  move(m_pSlider.get(), 190);
  EXPECT_EQ(get("from"), 59.0);
  move(m_pSlider.get(), -50);
  EXPECT_EQ(get("from"), 0.0);
  QTest::mouseRelease(m_pSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(0, 8));
  // Two moves and two changes. The press on the wedge and the release add no fromChanged.
  EXPECT_EQ(from.count(), 2);
  EXPECT_EQ(from.last().at(0).toDouble(), 0.0);

  // to marker at x 122: drag below from, then past the end.
  QTest::mousePress(m_pSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(120, 8));
  // With from now at 0, to cannot go below from plus one step, which is 1. At x 400 it is clamped
  // to the maximum, 100.
  move(m_pSlider.get(), 1);
  EXPECT_EQ(get("to"), 1.0);
  move(m_pSlider.get(), 400);
  EXPECT_EQ(get("to"), 100.0);
  EXPECT_EQ(to.count(), 2);
  EXPECT_EQ(m_pSlider->toolTip(), " play from 0 to 100");
}

TEST_F(PlaySlider, ATroughPressJumpsThereAndTheHandleFollows) {
  setAll(0, 0, 100, 0, 100, 1);
  QSignalSpy value(m_pSlider.get(), SIGNAL(valueChanged(double)));
  // Handle at x 5; x 101 is (101 - 5) / 192 of the way: 50.
  QTest::mousePress(m_pSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(101, 8));
  ASSERT_EQ(value.count(), 1);
  EXPECT_EQ(get("value"), 50.0);
  // Every drag move emits, even this one, which lands on the same value 50. That makes one press
  // and two moves, 3 signals in all.
  move(m_pSlider.get(), 101);
  move(m_pSlider.get(), 500);
  EXPECT_EQ(value.count(), 3);
  EXPECT_EQ(get("value"), 100.0);
  QTest::mouseRelease(m_pSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 8));
  // Once the button is released, moves no longer drag.
  move(m_pSlider.get(), 50);
  EXPECT_EQ(value.count(), 3);
  // The right button starts nothing.
  QTest::mousePress(m_pSlider.get(), Qt::RightButton, Qt::NoModifier, QPoint(50, 8));
  EXPECT_EQ(value.count(), 3);
  // Setters are silent.
  m_pSlider->setProperty("value", 10.0);
  EXPECT_EQ(value.count(), 3);
}

TEST_F(PlaySlider, AnEmptyRangeSitsAtTheLeftAndTakesNoDrag) {
  setAll(5, 5, 5, 5, 5, 1);
  QSignalSpy value(m_pSlider.get(), SIGNAL(valueChanged(double)));
  QSignalSpy to(m_pSlider.get(), SIGNAL(toChanged(double)));
  // Neither the trough nor the area near the left end starts a drag when min equals max.
  QTest::mousePress(m_pSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 8));
  move(m_pSlider.get(), 160);
  QTest::mousePress(m_pSlider.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 8));
  move(m_pSlider.get(), 160);
  EXPECT_EQ(value.count() + to.count(), 0);
  EXPECT_EQ(get("value"), 5.0);
  EXPECT_EQ(get("to"), 5.0);
  // A falling range too; it still paints.
  setAll(5, 10, 0, 0, 10, 1);
  EXPECT_FALSE(m_pSlider->grab().toImage().isNull());
}

TEST_F(PlaySlider, PaintsRangeMarkersAndHandle) {
  // From 20 lies at 20 × 2 + 2 = 42 and to 60 at 122, with the marker line read at 121. Value 50
  // puts the handle at 5 + 0.5 × 192 = 101.
  setAll(50, 0, 100, 20, 60, 1);
  const QImage image = m_pSlider->grab().toImage();
  const QPalette palette = m_pSlider->palette();
  const auto pixel = [&image](int x, int y) { return image.pixel(x, y); };
  // Outside the range the trough, inside it the highlight, the marker lines
  // in the highlighted text's colour, the handle a button.
  EXPECT_EQ(pixel(10, 5), palette.color(QPalette::Dark).rgb());
  EXPECT_EQ(pixel(80, 5), palette.color(QPalette::Highlight).rgb());
  EXPECT_EQ(pixel(42, 5), palette.color(QPalette::HighlightedText).rgb());
  EXPECT_EQ(pixel(121, 5), palette.color(QPalette::HighlightedText).rgb());
  EXPECT_EQ(pixel(101, 8), palette.color(QPalette::Button).rgb());
}

// The whole control against the kernel.
class PlayControl : public ::testing::Test {
protected:
  // The managers come from ZnContext and keep their state between tests, so the time range, play
  // range, position, playing state and loop are reset before each control is built. With 40 ms a
  // frame, as the tests read, 400 to 2000 ms is frames 10 to 50.
  void SetUp() override {
    m_pTime = ZnContext::GetTimeMgr();
    m_pPlay = ZnContext::GetPlayMgr();
    m_pTime->SetRange(0, 4000);
    m_pPlay->SetRange(400, 2000);
    m_pTime->SetAbs(0);
    m_pPlay->Stop();
    m_pPlay->SetLoop(false);
    m_pControl.reset(basicstest::formWidget("ZnxPlayControl", nullptr, "PlayControl"));
    ASSERT_NE(m_pControl, nullptr);
    m_pControl->resize(565, 21);
    m_pSlider = m_pControl->findChild<QWidget *>("TimeSlider");
    m_pField = m_pControl->findChild<QWidget *>("Time");
    // qt_spinbox_edit is the internal line edit of a Qt spin box, which is where typed text goes.
    m_pEdit = m_pControl->findChild<QLineEdit *>("qt_spinbox_edit");
    ASSERT_TRUE(m_pSlider && m_pField && m_pEdit);
    m_pControl->show();
    ASSERT_TRUE(zntest::waitExposed(m_pControl.get()));
  }
  // Clears the registry values that the tests write, so the next test does not start with another
  // test's frame rate or unit.
  void TearDown() override {
    m_pControl.reset();
    CEBRegistry::Clear("TimeVisualization", 3);
    CEBRegistry::Clear("CurrentSceneFrameRate", 3);
    m_pPlay->Stop();
  }
  QPushButton *button(const char *name) const { return m_pControl->findChild<QPushButton *>(name); }
  void type(const QString &text) {
    m_pEdit->setFocus();
    // selectAll makes the typed text replace the field's current contents, and Return then commits
    // it.
    m_pEdit->selectAll();
    QTest::keyClicks(m_pEdit, text);
    QTest::keyClick(m_pEdit, Qt::Key_Return);
  }

  ZnTimeMgr *m_pTime = nullptr;
  ZnPlayMgr *m_pPlay = nullptr;
  std::unique_ptr<QWidget> m_pControl;
  QWidget *m_pSlider = nullptr;
  QWidget *m_pField = nullptr;
  QLineEdit *m_pEdit = nullptr;
};

TEST_F(PlayControl, TypedFramesAndSecondsBecomeWholeMilliseconds) {
  struct Row {
    uint8_t seconds;
    const char *typed;
    float ms;
  };
  // Frames snap to whole ones first; a display value of 399.6 ms gives 400.
  for (const Row &row : {Row{0, "10", 400}, Row{0, "10.4", 400}, Row{1, "1.6", 1600}, Row{1, "0.3996", 400},
                         Row{1, "0.4004", 400}}) {
    // 0 shows the time in frames and 1 in seconds, as the rows show.
    CEBRegistry::Setu8("TimeVisualization", 3, row.seconds);
    // Resetting to 0 means that each row's result comes from the typed text alone.
    m_pTime->SetAbs(0);
    type(row.typed);
    EXPECT_EQ(m_pTime->GetAbs(), row.ms) << row.typed;
  }
}

TEST_F(PlayControl, ButtonsDriveThePlayManager) {
  QPushButton *play = button("Play");
  // The play button's tooltip names the action its next click performs.
  EXPECT_EQ(play->toolTip(), "Play");
  QTest::mouseClick(play, Qt::LeftButton);
  EXPECT_TRUE(m_pPlay->IsPlaying());
  EXPECT_EQ(play->toolTip(), "Pause");
  QTest::mouseClick(play, Qt::LeftButton);
  EXPECT_TRUE(m_pPlay->IsPaused());
  EXPECT_EQ(play->toolTip(), "Play");
  QTest::mouseClick(play, Qt::LeftButton);
  EXPECT_TRUE(m_pPlay->IsPlaying());

  // Stop goes to the begin of the play range, not of the time range.
  m_pTime->SetAbs(3000);
  QTest::mouseClick(button("Stop"), Qt::LeftButton);
  EXPECT_TRUE(m_pPlay->IsStopped());
  EXPECT_EQ(m_pTime->GetAbs(), 400.0f);
  EXPECT_EQ(play->toolTip(), "Play");
  // The stop lands on 400 ms, which the slider shows as 400 / 40 = frame 10.
  EXPECT_EQ(prop(m_pSlider, "value"), 10.0);

  QPushButton *loop = button("Loop");
  QTest::mouseClick(loop, Qt::LeftButton);
  EXPECT_TRUE(m_pPlay->IsLooping());
  EXPECT_EQ(loop->toolTip(), "Once");
  // Turning loop off on the manager unchecks the button, so the button follows the kernel rather
  // than only its own clicks.
  m_pPlay->SetLoop(false);
  EXPECT_FALSE(loop->isChecked());
  EXPECT_EQ(loop->toolTip(), "Loop");
}

// Counts the time manager's announcements.
void countChange(uintptr_t data) { ++*reinterpret_cast<int *>(data); }

TEST_F(PlayControl, KernelChangesAreMirroredWithoutEcho) {
  int changes = 0;
  m_pTime->OnChangedConnectSignal(new CEBSignalF<>(countChange, reinterpret_cast<uintptr_t>(&changes)));
  QSignalSpy slider(m_pSlider, SIGNAL(valueChanged(double)));
  QSignalSpy field(m_pField, SIGNAL(valueChanged(double)));
  // 1200 ms shows as frame 30 in both widgets. Neither widget emits valueChanged, and the counter
  // stays at 1, so no second time change is announced.
  m_pTime->SetAbs(1200);
  EXPECT_EQ(prop(m_pSlider, "value"), 30.0);
  EXPECT_EQ(prop(m_pField, "value"), 30.0);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(slider.count() + field.count(), 0);

  // 800 to 1600 ms is frames 20 to 40. A time range of 8000 ms gives a maximum of 200 frames.
  m_pPlay->SetRange(800, 1600);
  EXPECT_EQ(prop(m_pSlider, "from"), 20.0);
  EXPECT_EQ(prop(m_pSlider, "to"), 40.0);
  m_pTime->SetRange(0, 8000);
  EXPECT_EQ(prop(m_pSlider, "maxValue"), 200.0);
  EXPECT_EQ(prop(m_pField, "maxValue"), 200.0);
  // The counter still reads 1 after both range changes.
  EXPECT_EQ(changes, 1);
  m_pTime->OnChangedDisconnectSignalByData(reinterpret_cast<uintptr_t>(&changes));
}

TEST_F(PlayControl, DragsReachTheManagers) {
  QWidget *slider = m_pSlider;
  const int width = slider->width();
  // The handle three quarters along: 3000 ms, whole frames.
  const QPoint at(5 + (width - 12) * 3 / 4, 8);
  QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(std::fmod(m_pTime->GetAbs(), 40.0f), 0.0f);
  EXPECT_NEAR(m_pTime->GetAbs(), 3000.0f, 40.0f);
  EXPECT_EQ(prop(m_pField, "value"), double(m_pTime->GetAbs()) / 40.0);

  // The to marker down to its least: one frame after from.
  const int xTo = int((50.0 / 100.0) * (width - 4) + 2);
  QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(xTo - 1, 8));
  // Dragged to x 0, to stops one frame after from: 400 + 40 = 440 ms.
  move(slider, 0);
  QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(0, 8));
  EXPECT_EQ(m_pPlay->GetRangeMin(), 400.0f);
  EXPECT_EQ(m_pPlay->GetRangeMax(), 440.0f);
}

TEST_F(PlayControl, RateAndUnitRescaleBothWidgets) {
  struct Row {
    uint8_t seconds;
    float fps;
    double delta;
    double value;
    double lineStep;
    const char *toolTip;
  };
  m_pTime->SetAbs(1200);
  // At 25 fps a frame is 40 ms, so 1200 ms is frame 30 or 1.2 s with a step of 0.04. At 30 fps,
  // 1200 ms is frame 36, the play range reads frames 12 to 60, and the step in seconds is one
  // frame, 1/30 s.
  for (const Row &row : {Row{0, 25, 1, 30, 1, " play from 10 to 50"}, Row{1, 25, 0.04, 1.2, 0.04, " play from 0.40 to 2.00"},
                         Row{0, 30, 1, 36, 1, " play from 12 to 60"},
                         Row{1, 30, 0.001 * (1000.0f / 30.0f), 1.2, 0.001 * (1000.0f / 30.0f), " play from 0.40 to 2.00"}}) {
    // Labels each row, for example 1025 for seconds at 25 fps.
    SCOPED_TRACE(int(row.seconds) * 1000 + int(row.fps));
    CEBRegistry::Setf32("CurrentSceneFrameRate", 3, row.fps);
    CEBRegistry::Setu8("TimeVisualization", 3, row.seconds);
    EXPECT_NEAR(prop(m_pSlider, "delta"), row.delta, 1e-6);
    EXPECT_NEAR(prop(m_pSlider, "value"), row.value, 1e-4);
    EXPECT_NEAR(prop(m_pField, "value"), row.value, 1e-4);
    EXPECT_NEAR(prop(m_pField, "lineStep"), row.lineStep, 1e-4);
    EXPECT_EQ(m_pSlider->toolTip(), row.toolTip);
    // The refresh's writes to the field come back as the same time.
    EXPECT_NEAR(m_pTime->GetAbs(), 1200.0f, 0.5f);
  }
}

} // namespace
