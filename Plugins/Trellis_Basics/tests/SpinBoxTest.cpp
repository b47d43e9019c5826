// The spin box of doubles, driven as the user drives it: typing, keys, the
// arrow buttons and the wheel.
#include "BasicsKit.h"
#include "kit/WindowWait.h"

#include <QApplication>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Each test gets a fresh box from formWidget with its range set to 0 to 10. The fixture finds the
// line edit by Qt's spin box edit name and takes the two tool buttons under "controls" as up and
// down. A failed ASSERT in SetUp skips the test body.
class SpinBox : public ::testing::Test {
protected:
  void SetUp() override {
    m_pBox.reset(basicstest::formWidget("ZnxSpinBoxEx", nullptr, "box"));
    ASSERT_NE(m_pBox, nullptr);
    m_pEdit = m_pBox->findChild<QLineEdit *>("qt_spinbox_edit");
    ASSERT_NE(m_pEdit, nullptr);
    QWidget *controls = m_pBox->findChild<QWidget *>("controls");
    ASSERT_NE(controls, nullptr);
    const auto buttons = controls->findChildren<QToolButton *>();
    ASSERT_EQ(buttons.size(), 2);
    // The first button found is used as the up button and the second as the down button;
    // StepsAndWraps checks that they behave that way.
    m_pUp = buttons[0];
    m_pDown = buttons[1];
    set("minValue", 0.0);
    set("maxValue", 10.0);
  }

  // QObject::setProperty returns false when the name is not a declared property and adds a dynamic
  // one instead, so this catches misspelt property names. The ASSERT only leaves this helper, not
  // the test.
  void set(const char *property, const QVariant &value) { ASSERT_TRUE(m_pBox->setProperty(property, value)) << property; }
  double value() const { return m_pBox->property("value").toDouble(); }
  QString text() const { return m_pEdit->text(); }
  // invokeMethod returns false when the box has no slot or invokable method by that name.
  void call(const char *slot) { ASSERT_TRUE(QMetaObject::invokeMethod(m_pBox.get(), slot)) << slot; }
  // Shows the box with the keyboard focus in its line edit.
  void focus() {
    m_pBox->show();
    m_pBox->activateWindow();
    // The window has to be active before the line edit can hold the focus that the selection
    // checks rely on.
    ASSERT_TRUE(zntest::waitActive(m_pBox.get()));
    m_pEdit->setFocus();
    QApplication::processEvents();
  }

  // Owns the top-level box; the three raw pointers below are its children and die with it after
  // each test.
  std::unique_ptr<QWidget> m_pBox;
  QLineEdit *m_pEdit = nullptr;
  QToolButton *m_pUp = nullptr;
  QToolButton *m_pDown = nullptr;
};

TEST_F(SpinBox, HasItsNamedPartsAndCLocaleValidator) {
  auto *validator = m_pBox->findChild<QDoubleValidator *>("validator");
  ASSERT_NE(validator, nullptr);
  EXPECT_EQ(m_pEdit->validator(), validator);
  // The limits are compared with 1e37 as a float widened to double, not with the double literal
  // 1e37.
  EXPECT_EQ(validator->bottom(), double(-1e37f));
  EXPECT_EQ(validator->top(), double(1e37f));
  EXPECT_EQ(validator->decimals(), 6);
  EXPECT_EQ(validator->locale(), QLocale::c());
  EXPECT_TRUE(m_pUp->autoRepeat());
  EXPECT_STREQ(m_pBox->property("buttonSymbols").typeName(), "ZnxSpinBoxEx::ButtonSymbols");
}

TEST_F(SpinBox, TextsOfValues) {
  struct Case {
    const char *prefix, *suffix, *special;
    double value;
    const char *text, *clean;
  };
  // Numbers show at most six significant digits, so 1/3 gives 0.333333 and 1234567 gives
  // 1.23457e+06. At the minimum 0 the special text replaces the whole display, prefix included,
  // and cleanText returns it too.
  const Case cases[] = {
      {"", "", "", 2.5, "2.5", "2.5"},
      {"", "", "", 1.0 / 3, "0.333333", "0.333333"},
      {"x = ", " ms", "", 1234567, "x = 1.23457e+06 ms", "1.23457e+06"},
      {"$", "", "auto", 0, "auto", "auto"},
      {"$", "", "auto", 0.5, "$0.5", "0.5"},
  };
  for (const Case &c : cases) {
    set("maxValue", 1e7);
    set("prefix", c.prefix);
    set("suffix", c.suffix);
    set("specialValueText", c.special);
    set("value", c.value);
    EXPECT_EQ(text(), c.text);
    EXPECT_EQ(m_pBox->property("text").toString(), c.text);
    EXPECT_EQ(m_pBox->property("cleanText").toString(), c.clean);
  }
}

TEST_F(SpinBox, NumbersIgnoreTheUserLocale) {
  // The German locale would write 2,5; the default is put back at the end, which EXPECT failures
  // do not skip.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  set("value", 2.5);
  EXPECT_EQ(text(), "2.5");
  m_pEdit->setText("7.25");
  QTest::keyClick(m_pEdit, Qt::Key_Return);
  EXPECT_EQ(value(), 7.25);
  QLocale::setDefault(previous);
}

TEST_F(SpinBox, SettingTheSameValueSignalsAgain) {
  QSignalSpy doubles(m_pBox.get(), SIGNAL(valueChanged(double)));
  QSignalSpy texts(m_pBox.get(), SIGNAL(valueChanged(QString)));
  set("suffix", " s");
  set("value", 3.0);
  set("value", 3.0);
  ASSERT_EQ(doubles.count(), 2);
  ASSERT_EQ(texts.count(), 2);
  EXPECT_EQ(doubles[1][0].toDouble(), 3.0);
  EXPECT_EQ(texts[1][0].toString(), "3 s");
}

TEST_F(SpinBox, ANaNLeavesValueAndDisplay) {
  set("value", 4.0);
  QSignalSpy spy(m_pBox.get(), SIGNAL(valueChanged(double)));
  // Neither a NaN passed to setValue nor a typed "nan" changes the value, and the display goes
  // back to "4".
  ASSERT_TRUE(QMetaObject::invokeMethod(m_pBox.get(), "setValue", Q_ARG(double, std::nan(""))));
  m_pEdit->setText("nan");
  QTest::keyClick(m_pEdit, Qt::Key_Return);
  EXPECT_EQ(value(), 4.0);
  EXPECT_EQ(text(), "4");
  EXPECT_EQ(spy.count(), 0);
}

TEST_F(SpinBox, StepsAndWraps) {
  set("value", 10.0);
  EXPECT_FALSE(m_pUp->isEnabled());
  EXPECT_TRUE(m_pDown->isEnabled());
  // Without wrapping, the up button is disabled at the maximum and stepUp does nothing.
  call("stepUp");
  EXPECT_EQ(value(), 10.0);

  set("wrapping", true);
  EXPECT_TRUE(m_pUp->isEnabled());
  // With wrapping, stepping past 10 lands on the minimum 0, and stepping below 0 lands on 10.
  QTest::mouseClick(m_pUp, Qt::LeftButton);
  EXPECT_EQ(value(), 0.0);
  QTest::mouseClick(m_pDown, Qt::LeftButton);
  EXPECT_EQ(value(), 10.0);
  set("lineStep", 0.5);
  call("stepDown");
  EXPECT_EQ(value(), 9.5);

  set("wrapping", false);
  m_pBox->setEnabled(false);
  EXPECT_FALSE(m_pDown->isEnabled());
  // The buttons follow the box's enabled state; down comes back because 9.5 is above the minimum.
  ASSERT_TRUE(QMetaObject::invokeMethod(m_pBox.get(), "setEnabled", Q_ARG(bool, true)));
  EXPECT_TRUE(m_pDown->isEnabled());
}

TEST_F(SpinBox, StepUpInterpretsATypedTextFirst) {
  focus();
  m_pEdit->selectAll();
  QTest::keyClicks(m_pEdit, "4");
  // The typed 4 is not yet the value; the click first interprets it, then steps it to 5.
  QTest::mouseClick(m_pUp, Qt::LeftButton);
  EXPECT_EQ(value(), 5.0);
  EXPECT_EQ(text(), "5");
}

TEST_F(SpinBox, KeysOfTheLineEdit) {
  focus();
  set("value", 2.0);
  QTest::keyClick(m_pEdit, Qt::Key_Up);
  EXPECT_EQ(value(), 3.0);
  QTest::keyClick(m_pEdit, Qt::Key_Down);
  QTest::keyClick(m_pEdit, Qt::Key_Down);
  EXPECT_EQ(value(), 1.0);
  // The focus is in the box: each change selects the number.
  EXPECT_EQ(m_pEdit->selectedText(), "1");

  m_pEdit->selectAll();
  QTest::keyClicks(m_pEdit, "8.5");
  // Typing alone does not change the value; Return interprets it.
  EXPECT_EQ(value(), 1.0);
  QTest::keyClick(m_pEdit, Qt::Key_Return);
  EXPECT_EQ(value(), 8.5);
  EXPECT_EQ(m_pEdit->selectedText(), "8.5");

  // Tab interprets, then moves the focus on.
  m_pEdit->selectAll();
  QTest::keyClicks(m_pEdit, "6");
  QTest::keyClick(m_pEdit, Qt::Key_Tab);
  EXPECT_EQ(value(), 6.0);
}

TEST_F(SpinBox, LeavingTheEditInterprets) {
  focus();
  m_pEdit->selectAll();
  QTest::keyClicks(m_pEdit, "7");
  // A mouse Leave on the edit interprets typed text, as Return and Tab do.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(m_pEdit, &leave);
  EXPECT_EQ(value(), 7.0);
}

TEST_F(SpinBox, SelectAllSparesPrefixAndSuffix) {
  focus();
  set("prefix", "t=");
  set("suffix", "ms");
  set("value", 4.0);
  call("selectAll");
  EXPECT_EQ(m_pEdit->selectedText(), "4");
  set("specialValueText", "none");
  set("value", 0.0);
  call("selectAll");
  // With the special text shown, selectAll takes all of it.
  EXPECT_EQ(m_pEdit->selectedText(), "none");
}

TEST_F(SpinBox, PrefixedTextsAndNonNumbers) {
  set("prefix", "$ ");
  set("value", 1.0);
  // Typed text is parsed after the prefix. A non-number is rejected, and the display is rebuilt
  // from the old value.
  m_pEdit->setText("$ 6");
  QTest::keyClick(m_pEdit, Qt::Key_Return);
  EXPECT_EQ(value(), 6.0);
  m_pEdit->setText("six");
  QTest::keyClick(m_pEdit, Qt::Key_Return);
  EXPECT_EQ(value(), 6.0);
  EXPECT_EQ(text(), "$ 6");
  set("specialValueText", "off");
  // The special text still matches with spaces around it and gives the minimum 0.
  m_pEdit->setText(" off ");
  QTest::keyClick(m_pEdit, Qt::Key_Return);
  EXPECT_EQ(value(), 0.0);
}

TEST_F(SpinBox, WheelStepsByWholeNotches) {
  auto wheel = [](QWidget *w, int delta) {
    // A delta of 120 is one notch, so 120 steps up once and -240 steps down twice.
    QWheelEvent event(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
    return event.isAccepted();
  };
  set("value", 5.0);
  EXPECT_TRUE(wheel(m_pBox.get(), 120));
  EXPECT_EQ(value(), 6.0);
  wheel(m_pBox.get(), -240);
  EXPECT_EQ(value(), 4.0);
  // Fractions of a notch make no step.
  wheel(m_pBox.get(), 60);
  // Two half-notches do not add up to a step.
  wheel(m_pBox.get(), 60);
  EXPECT_EQ(value(), 4.0);
}

} // namespace
