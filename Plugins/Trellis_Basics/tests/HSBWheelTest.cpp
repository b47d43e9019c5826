// The colour wheel: its two conversions on their own, then picking hue,
// saturation and brightness with the mouse.
#include "BasicsKit.h"

#include "internal/HSBConversion.h"

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

TEST(HSBConversion, BothWaysOverTheSixSextants) {
  struct Case {
    double h, s, v, r, g, b;
  };
  const Case cases[] = {
      {0, 1, 1, 1, 0, 0},          {60, 1, 1, 1, 1, 0},     {120, 1, 1, 0, 1, 0},    {180, 1, 1, 0, 1, 1},
      {240, 1, 1, 0, 0, 1},        {300, 1, 1, 1, 0, 1},    {30, 1, 1, 1, 0.5, 0},   {90, 0.5, 1, 0.75, 1, 0.5},
      {210, 1, 0.5, 0, 0.25, 0.5}, {270, 0.5, 1, 0.75, 0.5, 1}, {330, 1, 1, 1, 0, 0.5}, {150, 1, 0.8, 0, 0.8, 0.4},
  };
  for (const Case &c : cases) {
    const znx::RGB rgb = znx::HSBToRGB(c.h, c.s, c.v);
    EXPECT_NEAR(rgb.r, c.r, 1e-12) << c.h;
    EXPECT_NEAR(rgb.g, c.g, 1e-12) << c.h;
    EXPECT_NEAR(rgb.b, c.b, 1e-12) << c.h;
    const znx::HSB hsb = znx::RGBToHSB(c.r, c.g, c.b);
    EXPECT_NEAR(hsb.h, c.h, 1e-9) << c.h;
    EXPECT_NEAR(hsb.s, c.s, 1e-12) << c.h;
    EXPECT_NEAR(hsb.v, c.v, 1e-12) << c.h;
  }
  // Hue 360 is hue 0.
  EXPECT_EQ(znx::HSBToRGB(360, 1, 1).r, 1.0);
  EXPECT_EQ(znx::HSBToRGB(360, 1, 1).b, 0.0);
}

TEST(HSBConversion, GreysHaveNoHue) {
  for (double v : {0.0, 0.25, 1.0}) {
    const znx::HSB hsb = znx::RGBToHSB(v, v, v);
    EXPECT_EQ(hsb.h, -1.0);
    EXPECT_EQ(hsb.s, 0.0);
    EXPECT_EQ(hsb.v, v);
    const znx::RGB rgb = znx::HSBToRGB(-1, 0, v);
    EXPECT_EQ(rgb.r, v);
    EXPECT_EQ(rgb.g, v);
    EXPECT_EQ(rgb.b, v);
  }
  // Saturation 0 with a hue keeps a hair of it.
  const znx::RGB hair = znx::HSBToRGB(0, 0, 1);
  EXPECT_EQ(hair.r, 1.0);
  EXPECT_NEAR(hair.g, 1.0 - 0.000001, 1e-15);
  EXPECT_LT(hair.g, 1.0);
  // Ties go to red, then green.
  EXPECT_EQ(znx::RGBToHSB(1, 1, 0).h, 60.0);
  EXPECT_EQ(znx::RGBToHSB(0, 1, 1).h, 180.0);
}

TEST(HSBConversion, HostileComponents) {
  EXPECT_EQ(znx::ClampUnit(std::numeric_limits<double>::quiet_NaN()), 0.0);
  EXPECT_EQ(znx::ClampUnit(7), 1.0);
  EXPECT_EQ(znx::ClampUnit(-2), 0.0);
  // A hue that is no number has no sextant: it counts as 0.
  const znx::RGB rgb = znx::HSBToRGB(std::nan(""), 1, 1);
  EXPECT_EQ(rgb.r, 1.0);
  EXPECT_EQ(rgb.g, 0.0);
}

class Wheel : public ::testing::Test {
protected:
  // A wheel box of 200 x 200: radii 100, centre (100, 100); the bar runs
  // from column 211 to 242, rows 2 to 200.
  void SetUp() override {
    m_pWheel.reset(basicstest::formWidget("ZnxHSBWheel", nullptr, "wheel"));
    ASSERT_NE(m_pWheel, nullptr);
    m_pWheel->resize(245, 203);
  }

  double get(const char *name) const {
    double v = -2;
    EXPECT_TRUE(QMetaObject::invokeMethod(m_pWheel.get(), name, Q_RETURN_ARG(double, v)));
    return v;
  }
  void setRgb(double r, double g, double b) {
    ASSERT_TRUE(QMetaObject::invokeMethod(m_pWheel.get(), "setRgb", Q_ARG(double, r), Q_ARG(double, g), Q_ARG(double, b)));
  }
  QColor color() const { return m_pWheel->property("color").value<QColor>(); }

  std::unique_ptr<QWidget> m_pWheel;
};

TEST_F(Wheel, ColoursSetFromCode) {
  QSignalSpy spy(m_pWheel.get(), SIGNAL(colorChanged()));
  setRgb(1, 0, 0);
  EXPECT_EQ(get("hue"), 0.0);
  EXPECT_EQ(get("saturation"), 1.0);
  EXPECT_EQ(get("brightness"), 1.0);
  setRgb(0, 0, 1);
  EXPECT_EQ(get("hue"), 240.0);
  m_pWheel->setProperty("color", QColor(128, 128, 128));
  EXPECT_EQ(get("hue"), -1.0);
  EXPECT_EQ(get("saturation"), 0.0);
  EXPECT_EQ(color(), QColor(128, 128, 128));
  // Colours outside 0 to 1 and NaN are held to it.
  setRgb(2, std::nan(""), -1);
  EXPECT_EQ(color(), QColor(255, 0, 0));
  EXPECT_EQ(spy.count(), 0);
}

TEST_F(Wheel, PicksHueAndSaturationOnTheWheel) {
  QSignalSpy spy(m_pWheel.get(), SIGNAL(colorChanged()));
  struct Case {
    QPoint at;
    double hue, saturation;
  };
  const Case cases[] = {
      {{100, 100}, 180, 0.00001}, // the centre
      {{100, 0}, 360, 1},          // the top
      {{0, 100}, 90, 1},           // the left
      {{100, 150}, 180, 0.5},      // below the centre
      {{150, 100}, 270, 0.5},      // right of it
  };
  for (const Case &c : cases) {
    QTest::mouseClick(m_pWheel.get(), Qt::LeftButton, Qt::NoModifier, c.at);
    EXPECT_NEAR(get("hue"), c.hue, 1e-9) << c.at.x() << "," << c.at.y();
    EXPECT_NEAR(get("saturation"), c.saturation, 1e-12) << c.at.x() << "," << c.at.y();
  }
  EXPECT_EQ(spy.count(), 5);
  // Outside the ellipse but left of the bar: nothing.
  QTest::mouseClick(m_pWheel.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  QTest::mouseClick(m_pWheel.get(), Qt::LeftButton, Qt::NoModifier, QPoint(205, 100));
  EXPECT_EQ(spy.count(), 5);
  EXPECT_NEAR(get("hue"), 270, 1e-9);
}

TEST_F(Wheel, TheBarSetsBrightness) {
  QSignalSpy spy(m_pWheel.get(), SIGNAL(colorChanged()));
  setRgb(1, 0, 0);
  QTest::mouseClick(m_pWheel.get(), Qt::LeftButton, Qt::NoModifier, QPoint(225, 101));
  EXPECT_NEAR(get("brightness"), 0.5, 1e-12);
  EXPECT_EQ(get("hue"), 0.0);
  QTest::mouseClick(m_pWheel.get(), Qt::LeftButton, Qt::NoModifier, QPoint(225, 202));
  EXPECT_EQ(get("brightness"), 0.0);
  QTest::mouseClick(m_pWheel.get(), Qt::LeftButton, Qt::NoModifier, QPoint(225, 0));
  EXPECT_EQ(get("brightness"), 1.0);
  EXPECT_EQ(spy.count(), 3);

  // The bar shows the hue from bright to dark, the marked row in the
  // complement of the brightness.
  QTest::mouseClick(m_pWheel.get(), Qt::LeftButton, Qt::NoModifier, QPoint(225, 101));
  const QImage image = m_pWheel->grab().toImage();
  EXPECT_EQ(image.pixel(225, 2), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(225, 150), qRgb(int(std::trunc((1 - 148 / 198.0) * 255)), 0, 0));
  EXPECT_EQ(image.pixel(225, 101), qRgb(128, 128, 128)); // ~127
  // The wheel at full brightness, one pixel in: hue 0 above the centre,
  // hue 90 left of it, both half saturated.
  EXPECT_EQ(image.pixel(101, 51), qRgb(255, 127, 127));
  EXPECT_EQ(image.pixel(51, 101), qRgb(191, 255, 127));
}

// The colour shelf's wheel is far wider than high: its wheel is still a
// circle, as wide as the box is high and centred in it, and a click picks
// what is drawn under it.
TEST_F(Wheel, AWideBoxHoldsARoundCentredWheel) {
  // A box of 520 x 200: radius 100, centre (260, 100), drawn one pixel in.
  m_pWheel->resize(565, 203);
  const QImage image = m_pWheel->grab().toImage();
  const QRgb background = m_pWheel->palette().color(QPalette::Window).rgb();
  struct Sample {
    QPoint at;
    QRgb colour;
  };
  const Sample samples[] = {
      {{261, 51}, qRgb(255, 127, 127)},  // half way up: hue 0, half saturated
      {{261, 151}, qRgb(127, 255, 255)}, // half way down: hue 180
      {{211, 101}, qRgb(191, 255, 127)}, // half way left: hue 90
      {{311, 101}, qRgb(191, 127, 255)}, // half way right: hue 270
      {{111, 101}, background},          // beside the circle, left and right
      {{411, 101}, background},
  };
  for (const Sample &sample : samples)
    EXPECT_EQ(image.pixel(sample.at), sample.colour) << sample.at.x() << "," << sample.at.y();

  QSignalSpy spy(m_pWheel.get(), SIGNAL(colorChanged()));
  QTest::mouseClick(m_pWheel.get(), Qt::LeftButton, Qt::NoModifier, QPoint(210, 100));
  EXPECT_NEAR(get("hue"), 90, 1e-9);
  EXPECT_NEAR(get("saturation"), 0.5, 1e-12);
  QTest::mouseClick(m_pWheel.get(), Qt::LeftButton, Qt::NoModifier, QPoint(110, 100));
  EXPECT_EQ(spy.count(), 1) << "a click beside the circle picked a colour";
}

TEST_F(Wheel, TooSmallAWheelDrawsNothingAndTakesNoPress) {
  QSignalSpy spy(m_pWheel.get(), SIGNAL(colorChanged()));
  for (const QSize size : {QSize(45, 100), QSize(100, 5), QSize(0, 0)}) {
    m_pWheel->resize(size);
    QTest::mouseClick(m_pWheel.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseClick(m_pWheel.get(), Qt::LeftButton, Qt::NoModifier, QPoint(size.width() - 3, 3));
    if (!size.isEmpty())
      m_pWheel->grab();
  }
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(get("brightness"), 1.0);
}

} // namespace
