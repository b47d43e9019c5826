// The colour picker, its form and the colour dialog: every control follows
// the others, and only the user's changes signal.
#include "BasicsKit.h"

#include "kit/LogCapture.h"
#include "kit/ModalAnswer.h"
#include "kit/WindowWait.h"

#include <Trellis.h>

#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

// Slider i and spin box i control the same component, in the order hue, saturation, brightness,
// red, green, blue, alpha; controls() and the starting-values test depend on this pairing and
// order.
const char *const kSliders[] = {"HueSlider",   "SaturationSlider", "BrightnessSlider", "RedSlider",
                                "GreenSlider", "BlueSlider",       "AlphaSlider"};
const char *const kSpins[] = {"Hue", "Saturation", "Brightness", "Red", "Green", "Blue", "Alpha"};

// Each test gets a fresh picker from the form loader's registry; m_Log is declared before
// m_pPicker, so it is already capturing while the picker is built and outlives it.
class Picker : public ::testing::Test {
protected:
  void SetUp() override {
    m_pPicker.reset(basicstest::formWidget("ZnxColorPicker", nullptr, "picker"));
    ASSERT_NE(m_pPicker, nullptr);
    // A picker built from its form should log nothing; on failure every captured message is
    // printed.
    EXPECT_EQ(m_Log.count(), 0) << m_Log.all();
  }

  QSlider *slider(const char *name) const { return m_pPicker->findChild<QSlider *>(name); }
  // Spin boxes are looked up as plain QWidget and read through their "value" property by the
  // meta-object system, so no spin box class declaration is needed here.
  QWidget *spin(const char *name) const { return m_pPicker->findChild<QWidget *>(name); }
  int sliderValue(const char *name) const { return slider(name)->value(); }
  double spinValue(const char *name) const { return spin(name)->property("value").toDouble(); }
  // Calls the SetColor slot by name with red, green, blue and alpha as doubles; the ASSERT fails
  // the test if no such invokable exists.
  void setColor(double r, double g, double b, double a) {
    ASSERT_TRUE(QMetaObject::invokeMethod(m_pPicker.get(), "SetColor", Q_ARG(double, r), Q_ARG(double, g),
                                          Q_ARG(double, b), Q_ARG(double, a)));
  }
  // The values of the seven sliders and the seven spin boxes.
  std::vector<double> controls() const {
    // Fourteen entries: the seven slider values first, converted to double, then the seven spin
    // box values, in the kSliders and kSpins orders.
    std::vector<double> values;
    for (const char *name : kSliders)
      values.push_back(sliderValue(name));
    for (const char *name : kSpins)
      values.push_back(spinValue(name));
    return values;
  }
  // The byte values (0 to 255) of the red, green, blue and alpha sliders.
  std::array<int, 4> rgbaSliders() const {
    return {sliderValue("RedSlider"), sliderValue("GreenSlider"), sliderValue("BlueSlider"),
            sliderValue("AlphaSlider")};
  }
  // The swatch inside the picker, read through its current and previous colour properties.
  QWidget *view() const { return m_pPicker->findChild<QWidget *>("ColorView"); }

  zntest::LogCapture m_Log;
  std::unique_ptr<QWidget> m_pPicker;
};

TEST_F(Picker, TheFormHoldsItsSixteenControlsAtTheirStartingValues) {
  QWidget *form = m_pPicker->findChild<QWidget *>("ColorSheet");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "Color");
  ASSERT_NE(m_pPicker->findChild<QWidget *>("HSBWheel"), nullptr);
  EXPECT_STREQ(m_pPicker->findChild<QWidget *>("HSBWheel")->metaObject()->className(), "ZnxHSBWheel");
  EXPECT_GE(m_pPicker->findChild<QWidget *>("HSBWheel")->minimumWidth(), 182);
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(view()->maximumHeight(), 32);
  struct Range {
    int min, max, step;
  };
  // Sliders hold hue in degrees, saturation and brightness as percentages, and red, green, blue
  // and alpha as bytes; the spin boxes hold hue in degrees but every other component as a fraction
  // from 0 to 1 in steps of 0.01.
  const Range sliders[] = {{0, 360, 1}, {0, 100, 1}, {0, 100, 1}, {0, 255, 1}, {0, 255, 1}, {0, 255, 1}, {0, 255, 1}};
  const double spinMax[] = {360, 1, 1, 1, 1, 1, 1};
  const double spinStep[] = {1, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(kSpins[i]);
    QSlider *s = slider(kSliders[i]);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->orientation(), Qt::Horizontal);
    EXPECT_EQ(s->minimum(), sliders[i].min);
    EXPECT_EQ(s->maximum(), sliders[i].max);
    EXPECT_EQ(s->pageStep(), sliders[i].step);
    EXPECT_EQ(s->minimumWidth(), 100);
    QWidget *box = spin(kSpins[i]);
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->metaObject()->className(), "ZnxSpinBoxEx");
    EXPECT_EQ(box->property("minValue").toDouble(), 0.0);
    EXPECT_EQ(box->property("maxValue").toDouble(), spinMax[i]);
    EXPECT_EQ(box->property("lineStep").toDouble(), spinStep[i]);
    EXPECT_GE(box->minimumWidth(), 70);
    // Row labels are named L1 to L7, one for each slider and spin box pair.
    EXPECT_NE(m_pPicker->findChild<QLabel *>(QString("L%1").arg(i + 1)), nullptr);
  }
  // White and opaque.
  EXPECT_EQ(controls(), (std::vector<double>{0, 0, 100, 255, 255, 255, 255, 0, 0, 1, 1, 1, 1, 1}));
  // The color property carries no alpha; alpha is its own double property.
  EXPECT_EQ(m_pPicker->property("color").value<QColor>(), QColor(Qt::white));
  EXPECT_EQ(m_pPicker->property("alpha").toDouble(), 1.0);
}

TEST_F(Picker, ColoursSetFromCodeReachEveryControlSilently) {
  QSignalSpy spy(m_pPicker.get(), SIGNAL(colorChanged()));
  setColor(1, 0, 0, 0.5);
  // Red at alpha 0.5 gives hue 0, saturation 100, brightness 100, bytes 255, 0, 0, and alpha
  // slider 127, because 0.5 * 255 = 127.5 is truncated rather than rounded to 128.
  EXPECT_EQ(controls(), (std::vector<double>{0, 100, 100, 255, 0, 0, 127, 0, 1, 1, 1, 0, 0, 0.5}));
  EXPECT_EQ(view()->property("currentRedValue").toDouble(), 1.0);
  // A colour set from code loads both halves of the swatch, current and previous.
  EXPECT_EQ(view()->property("previoustAlphaValue").toDouble(), 0.5);

  // A grey has no hue: the hue controls show their minimum.
  m_pPicker->setProperty("color", QColor(51, 51, 51));
  EXPECT_EQ(sliderValue("HueSlider"), 0);
  EXPECT_EQ(sliderValue("SaturationSlider"), 0);
  // 51 / 255 = 0.2, so brightness is 20 and the red box shows 0.2.
  EXPECT_EQ(sliderValue("BrightnessSlider"), 20);
  EXPECT_DOUBLE_EQ(spinValue("Red"), 0.2);
  m_pPicker->setProperty("alpha", 0.25);
  // 0.25 * 255 = 63.75, which is truncated to 63.
  EXPECT_EQ(sliderValue("AlphaSlider"), 63);
  EXPECT_EQ(m_pPicker->property("alpha").toDouble(), 0.25);
  // Hostile components are held to 0 to 1.
  setColor(std::nan(""), 3, -1, 2);
  // NaN and -1 become 0, 3 becomes 1, and an alpha of 2 becomes 1, giving opaque green.
  EXPECT_EQ(m_pPicker->property("color").value<QColor>(), QColor(0, 255, 0));
  EXPECT_EQ(m_pPicker->property("alpha").toDouble(), 1.0);
  // None of the code-driven changes above emitted colorChanged.
  EXPECT_EQ(spy.count(), 0);
}

TEST_F(Picker, EachUserChangeSignalsOnceAndRewritesTheOthers) {
  QSignalSpy spy(m_pPicker.get(), SIGNAL(colorChanged()));
  // Starting from white, red 0 gives cyan (0, 255, 255): hue 180 at full saturation and
  // brightness.
  slider("RedSlider")->setValue(0); // cyan
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(controls(), (std::vector<double>{180, 100, 100, 0, 255, 255, 255, 180, 1, 1, 0, 1, 1, 1}));
  EXPECT_EQ(view()->property("currentRedValue").toDouble(), 0.0);
  // A user change moves only the current half of the swatch; the previous half keeps white.
  EXPECT_EQ(view()->property("previousRedValue").toDouble(), 1.0);

  slider("BrightnessSlider")->setValue(50);
  EXPECT_EQ(spy.count(), 2);
  // Half brightness on cyan gives 0.5 * 255 = 127.5, truncated to 127 for green and blue, while
  // the brightness box shows exactly 0.5.
  EXPECT_EQ(sliderValue("GreenSlider"), 127);
  EXPECT_DOUBLE_EQ(spinValue("Brightness"), 0.5);
  // The green box shows the slider's byte / 255, not 0.5.
  EXPECT_DOUBLE_EQ(spinValue("Green"), 127 / 255.0);

  spin("Hue")->setProperty("value", 60.0);
  EXPECT_EQ(spy.count(), 3);
  EXPECT_EQ(sliderValue("HueSlider"), 60);
  // Hue 60 at full saturation and half brightness gives yellow at byte 127.
  EXPECT_EQ(m_pPicker->property("color").value<QColor>(), QColor(127, 127, 0));

  spin("Blue")->setProperty("value", 1.0);
  EXPECT_EQ(spy.count(), 4);
  EXPECT_EQ(sliderValue("BlueSlider"), 255);

  // Alpha 0.5 from the spin box gives slider 127.
  spin("Alpha")->setProperty("value", 0.5);
  EXPECT_EQ(spy.count(), 5);
  EXPECT_EQ(sliderValue("AlphaSlider"), 127);
  EXPECT_EQ(view()->property("currentAlphaValue").toDouble(), 0.5);
  slider("AlphaSlider")->setValue(51);
  EXPECT_EQ(spy.count(), 6);
  // Slider 51 gives 51 / 255 = 0.2 in the box.
  EXPECT_DOUBLE_EQ(spinValue("Alpha"), 0.2);
}

// A move of a red, green, blue or alpha control gives every other control
// and the swatch its value: byte / 255 in the spin box (which the four-double
// getter reads), the byte on the slider; only hue, saturation and brightness
// come from the wheel.
TEST_F(Picker, AnRgbOrAlphaMoveReachesTheOtherControlsUnrounded) {
  // byte is the component's expected byte after the move; hue is the expected hue slider value
  // after starting from opaque red.
  struct Move {
    const char *control;
    double value;
    int component; // red, green, blue, alpha
    int byte;
    int hue;
  };
  // Green 51 on red is hue 51 / 255 * 60 = 12; blue 200 on red is 360 - 200 / 255 * 60, about
  // 312.9, shown as 312; a darker red and an alpha change both leave hue 0.
  const Move moves[] = {
      {"GreenSlider", 51, 1, 51, 12},
      {"BlueSlider", 200, 2, 200, 312},
      {"Red", 33 / 255.0, 0, 33, 0},
      {"Alpha", 33 / 255.0, 3, 33, 0},
  };
  const char *const sliders[] = {"RedSlider", "GreenSlider", "BlueSlider", "AlphaSlider"};
  const char *const spins[] = {"Red", "Green", "Blue", "Alpha"};
  const char *const swatch[] = {"currentRedValue", "currentGreenValue", "currentBlueValue", "currentAlphaValue"};
  for (const Move &m : moves) {
    SCOPED_TRACE(m.control);
    // Every case starts from opaque red, so only the moved component differs from {1, 0, 0, 1}.
    setColor(1, 0, 0, 1);
    // Only slider names find a QSlider, so "Red" and "Alpha" fall through to the spin box branch.
    if (QSlider *moved = slider(m.control))
      moved->setValue(int(m.value));
    else
      spin(m.control)->setProperty("value", m.value);
    std::array<double, 4> expected = {1, 0, 0, 1};
    // The expected value is the exact fraction byte / 255, so the spin box and the swatch must not
    // hold a value rounded to the box's step.
    expected[size_t(m.component)] = m.byte / 255.0;
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(spins[i]);
      // Rounding the fraction back to a byte must reproduce the slider position.
      EXPECT_EQ(sliderValue(sliders[i]), int(std::lround(expected[size_t(i)] * 255)));
      EXPECT_DOUBLE_EQ(spinValue(spins[i]), expected[size_t(i)]);
      EXPECT_DOUBLE_EQ(view()->property(swatch[i]).toDouble(), expected[size_t(i)]);
    }
    EXPECT_EQ(sliderValue("HueSlider"), m.hue);
  }
}

// Every byte, not a few: a rounding that lowers a byte by one does so for
// only some of them.
TEST_F(Picker, EveryByteSetFromCodeShowsOnItsSliderAndInItsBox) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const int g = 255 - b;
    // 7 shares no factor with 256, so blue also takes each of the 256 bytes once over the loop,
    // while green runs downward.
    const int bl = (b * 7) % 256;
    // The first path sets the QColor and alpha properties.
    m_pPicker->setProperty("color", QColor(b, g, bl));
    m_pPicker->setProperty("alpha", b / 255.0);
    EXPECT_EQ(rgbaSliders(), (std::array<int, 4>{b, g, bl, b}));
    EXPECT_DOUBLE_EQ(spinValue("Red"), b / 255.0);
    EXPECT_DOUBLE_EQ(spinValue("Green"), g / 255.0);
    EXPECT_DOUBLE_EQ(spinValue("Blue"), bl / 255.0);
    EXPECT_DOUBLE_EQ(spinValue("Alpha"), b / 255.0);

    // The second path goes through the four-double slot with the components rotated, so each byte
    // reaches each control through both setters.
    setColor(g / 255.0, bl / 255.0, b / 255.0, g / 255.0);
    EXPECT_EQ(rgbaSliders(), (std::array<int, 4>{g, bl, b, g}));
    EXPECT_DOUBLE_EQ(spinValue("Red"), g / 255.0);
    EXPECT_DOUBLE_EQ(spinValue("Green"), bl / 255.0);
    EXPECT_DOUBLE_EQ(spinValue("Blue"), b / 255.0);
    EXPECT_DOUBLE_EQ(spinValue("Alpha"), g / 255.0);
  }
}

TEST_F(Picker, TheWheelDrivesTheControls) {
  QWidget *wheel = m_pPicker->findChild<QWidget *>("HSBWheel");
  // The click position below depends on this fixed wheel size.
  wheel->setFixedSize(245, 203);
  QSignalSpy spy(m_pPicker.get(), SIGNAL(colorChanged()));
  QTest::mouseClick(wheel, Qt::LeftButton, Qt::NoModifier, QPoint(100, 150)); // hue 180, half saturated
  // One click emits one change.
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(sliderValue("HueSlider"), 180);
  EXPECT_EQ(sliderValue("SaturationSlider"), 50);
  // Half saturation at full brightness gives red 255 * 0.5 = 127.5, truncated to 127.
  EXPECT_EQ(sliderValue("RedSlider"), 127);
  EXPECT_EQ(sliderValue("GreenSlider"), 255);
  EXPECT_DOUBLE_EQ(view()->property("currentRedValue").toDouble(), 127 / 255.0);
}

TEST(ColorDialog, MadeByTheFormLoader) {
  CUIFormLoader loader;
  // When no object name is passed, the dialog takes its class name, as the next checks show.
  const std::unique_ptr<QWidget> made(loader.CreateWidget("ZnxColorDialog"));
  auto *dialog = qobject_cast<QDialog *>(made.get());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->objectName(), "ZnxColorDialog");
  EXPECT_EQ(dialog->windowTitle(), "Select color");
  EXPECT_GE(dialog->width(), 494);
  EXPECT_GE(dialog->height(), 286);
  EXPECT_EQ(dialog->findChild<QPushButton *>("OkButton")->text(), "&OK");
  EXPECT_EQ(dialog->findChild<QPushButton *>("CancelButton")->text(), "&Cancel");
  EXPECT_NE(dialog->findChild<QLayout *>("ZnxColorDialogLayout"), nullptr);
  // What the sheets reach in it.
  for (const char *name : {"ColorPicker", "Alpha", "AlphaSlider", "L7"})
    EXPECT_NE(CUIFormAccess::FindChild(dialog, name), nullptr) << name;
  EXPECT_STREQ(dialog->findChild<QWidget *>("ColorPicker")->metaObject()->className(), "ZnxColorPicker");
}

// Whether the box's line edit shows its whole text: the text within the
// edit's room for text, two pixels each side and one for the cursor, so
// that it need not scroll away its first digit.
bool showsWhole(QWidget *box) {
  auto *edit = box->findChild<QLineEdit *>();
  // A box with no line edit counts as not showing its value.
  if (!edit)
    return false;
  // Builds the style option the line edit itself paints with, so subElementRect returns the same
  // contents rectangle that the text is laid out in.
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = edit->rect();
  option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
  // The edit's own text margins are removed as well, to leave only the width the text can use.
  const QRect room =
      edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(edit->textMargins());
  return edit->fontMetrics().horizontalAdvance(edit->text()) <= room.width() - 5;
}

// Every box shows the whole of the values the picker writes into it, at the
// dialog's starting size and at the least size its layout allows (where a
// narrower sheet squeezes the picker).
TEST(ColorDialog, EveryBoxShowsItsWholeValue) {
  CUIFormLoader loader;
  const std::unique_ptr<QWidget> dialog(loader.CreateWidget("ZnxColorDialog", nullptr, "dialog"));
  ASSERT_NE(dialog, nullptr);
  dialog->show();
  ASSERT_TRUE(zntest::waitExposed(dialog.get()));
  for (const bool least : {false, true}) {
    SCOPED_TRACE(least ? "least size" : "starting size");
    if (least) {
      // Posted layout requests are flushed so that the children have their squeezed widths before
      // they are measured; the ASSERT confirms that the window took exactly that size.
      dialog->resize(dialog->minimumSizeHint());
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      ASSERT_EQ(dialog->size(), dialog->minimumSizeHint());
    }
    for (const char *name : kSpins) {
      QWidget *box = dialog->findChild<QWidget *>(name);
      ASSERT_NE(box, nullptr);
      const double top = box->property("maxValue").toDouble();
      // Each value is scaled by the box's maximum where a long run of digits is likely: 76 / 255
      // and 1 / 255 have many digits, 0.000123457 * top is tiny, and top / 7 never ends; hue,
      // whose maximum is 360, gets values in its own range.
      for (const double value : {76 / 255.0, 1 / 255.0, 0.000123457 * top, top / 7}) {
        box->setProperty("value", value);
        EXPECT_TRUE(showsWhole(box)) << name << " cuts " << box->property("text").toString().toStdString() << " in "
                                     << box->width() << " pixels";
      }
    }
  }
}

TEST(ColorDialog, OKReturnsTheColourAndCancelLeavesIt) {
  CUIFormLoader loader;
  const std::unique_ptr<QWidget> made(loader.CreateWidget("ZnxColorDialog", nullptr, "dialog"));
  auto *dialog = qobject_cast<QDialog *>(made.get());
  ASSERT_NE(dialog, nullptr);
  QWidget *picker = dialog->findChild<QWidget *>("ColorPicker");
  picker->setProperty("color", QColor(10, 20, 30));
  {
    zntest::ModalAnswer answer;
    answer.then([](QWidget *modal) {
      // Runs inside the modal loop: it moves red, then cancels.
      modal->findChild<QSlider *>("RedSlider")->setValue(200);
      QTest::mouseClick(modal->findChild<QPushButton *>("CancelButton"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog->exec(), QDialog::Rejected);
    // A pending count of 0 shows the queued answer was used.
    EXPECT_EQ(answer.pending(), 0);
  }
  // What a caller does on Cancel: keeps its own colour; the next run starts
  // from it again.
  picker->setProperty("color", QColor(10, 20, 30));
  {
    zntest::ModalAnswer answer;
    answer.then([](QWidget *modal) {
      modal->findChild<QSlider *>("BlueSlider")->setValue(255);
      QTest::mouseClick(modal->findChild<QPushButton *>("OkButton"), Qt::LeftButton);
    });
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
  }
  // Accepting keeps the blue slider's move in the picker.
  EXPECT_EQ(picker->property("color").value<QColor>(), QColor(10, 20, 255));
}

} // namespace
