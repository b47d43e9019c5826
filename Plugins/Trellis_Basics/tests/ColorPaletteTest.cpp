// The colour swatch and the palette of 64 swatches: checkerboards,
// selection, and colours dragged from one swatch onto another.
#include "BasicsKit.h"

#include <Trellis.h>

#include <QDrag>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

int over(double c, double a, int grey) { return int(std::trunc(c * a * 255.0 + (1.0 - a) * grey)); }

TEST(ColorView, CurrentLeftPreviousRightOverTheCheckerboard) {
  const std::unique_ptr<QWidget> view(basicstest::formWidget("ZnxColorView", nullptr, "view"));
  ASSERT_NE(view, nullptr);
  view->resize(100, 32);
  for (const char *name : {"currentRedValue", "currentGreenValue", "currentBlueValue", "currentAlphaValue",
                           "previousRedValue", "previoustGreenValue", "previousBlueValue", "previoustAlphaValue"})
    EXPECT_EQ(view->property(name).toDouble(), 1.0) << name;
  ASSERT_TRUE(QMetaObject::invokeMethod(view.get(), "setCurrentColor", Q_ARG(double, 1), Q_ARG(double, 0),
                                        Q_ARG(double, 0), Q_ARG(double, 0.5)));
  view->setProperty("previousBlueValue", 0.0);
  view->setProperty("previoustAlphaValue", 0.0);
  const QImage image = view->grab().toImage();
  // Squares of 12 from (2, 2): the first in the darker grey.
  EXPECT_EQ(image.pixel(5, 5), qRgb(over(1, 0.5, 128), over(0, 0.5, 128), over(0, 0.5, 128)));
  EXPECT_EQ(image.pixel(16, 5), qRgb(over(1, 0.5, 192), over(0, 0.5, 192), over(0, 0.5, 192)));
  EXPECT_EQ(image.pixel(90, 5), qRgb(192, 192, 192)); // alpha 0: the checkerboard alone
  EXPECT_EQ(image.pixel(90, 20), qRgb(128, 128, 128));

  // Loaded colours go to both halves, held to 0 to 1.
  ASSERT_TRUE(QMetaObject::invokeMethod(view.get(), "setColor", Q_ARG(double, 2), Q_ARG(double, std::nan("")),
                                        Q_ARG(double, 0.25), Q_ARG(double, 1)));
  EXPECT_EQ(view->property("currentRedValue").toDouble(), 1.0);
  EXPECT_EQ(view->property("previoustGreenValue").toDouble(), 0.0);
  EXPECT_EQ(view->property("previousBlueValue").toDouble(), 0.25);

  QSignalSpy clicked(view.get(), SIGNAL(clicked()));
  QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(clicked.count(), 1);
}

class Palette : public ::testing::Test {
protected:
  void SetUp() override {
    m_pPalette.reset(basicstest::formWidget("ZnxColorPalette", nullptr, "palette"));
    ASSERT_NE(m_pPalette, nullptr);
    m_pPalette->resize(8 * 32 + 14, 8 * 32 + 14); // cells of 32, 34 apart
  }

  int selected() const {
    int i = -1;
    EXPECT_TRUE(QMetaObject::invokeMethod(m_pPalette.get(), "selectedIndex", Q_RETURN_ARG(int, i)));
    return i;
  }
  void setColor(int i, double r, double g, double b, double a) {
    ASSERT_TRUE(QMetaObject::invokeMethod(m_pPalette.get(), "setColor", Q_ARG(int, i), Q_ARG(double, r),
                                          Q_ARG(double, g), Q_ARG(double, b), Q_ARG(double, a)));
  }
  // Presses at the point; the drag that starts is cancelled at once, its
  // payload's colour is returned (opaque black when there was none).
  CEBColor<unsigned char> press(const QPoint &at) {
    CEBColor<unsigned char> dragged(0, 0, 0, 255);
    QTimer::singleShot(0, [&] {
      const auto drags = m_pPalette->findChildren<QDrag *>();
      QDrag *drag = drags.isEmpty() ? nullptr : drags.last();
      if (drag && drag->mimeData())
        dragged = CUIDragObject::Decode2CEBColor(drag->mimeData());
      QDrag::cancel();
    });
    QTest::mousePress(m_pPalette.get(), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
    return dragged;
  }
  std::unique_ptr<QWidget> m_pPalette;
};

TEST_F(Palette, IndexUnderThePointer) {
  QSignalSpy spy(m_pPalette.get(), SIGNAL(select(int)));
  struct Case {
    QPoint at;
    int index;
  };
  // The index comes from the full width: 270 / 8 = 33 pixels a column.
  const Case cases[] = {{{1, 1}, 0}, {{33, 0}, 1}, {{269, 0}, 7}, {{0, 33}, 8}, {{100, 200}, 3 + 8 * 6}, {{269, 269}, 63}};
  for (const Case &c : cases) {
    press(c.at);
    EXPECT_EQ(selected(), c.index) << c.at.x() << "," << c.at.y();
  }
  EXPECT_EQ(spy.count(), 5); // the first press hit the selected swatch
  // A width that is no multiple of 8: the last pixels still fall in column 7.
  m_pPalette->resize(8 * 10 + 7, 8 * 10 + 7);
  press({86, 86});
  EXPECT_EQ(selected(), 63);
}

TEST_F(Palette, APressDragsTheSelectedColour) {
  setColor(9, 1, 0.5, 0, 0.25);
  QSignalSpy spy(m_pPalette.get(), SIGNAL(select(int)));
  const CEBColor<unsigned char> dragged = press({40, 40});
  EXPECT_EQ(selected(), 9);
  EXPECT_EQ(dragged, CEBColor<unsigned char>(255, 127, 0, 63));
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy[0][0].toInt(), 9);
  // Pressing on the selected swatch drags without a select.
  EXPECT_EQ(press({40, 40}), CEBColor<unsigned char>(255, 127, 0, 63));
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(m_pPalette->property("selectedRedValue").toDouble(), 1.0);
  EXPECT_EQ(m_pPalette->property("selectedAlphaValue").toDouble(), 0.25);
}

TEST_F(Palette, DragsFromElsewhereAreRefused) {
  CUIDragObject payload(CEBColor<unsigned char>(0, 0, 0, 255));
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &payload, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(m_pPalette.get(), &enter);
  EXPECT_FALSE(enter.isAccepted());
}

TEST_F(Palette, TooSmallAPaletteTakesNoPressOrDrop) {
  m_pPalette->resize(7, 100);
  QSignalSpy spy(m_pPalette.get(), SIGNAL(select(int)));
  press({6, 90});
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(selected(), 0);
  m_pPalette->grab();
}

TEST_F(Palette, ASwatchSetFromCode) {
  QSignalSpy spy(m_pPalette.get(), SIGNAL(select(int)));
  setColor(5, 0, 0, 0, 1);
  setColor(64, 0, 0, 0, 1);
  setColor(-1, 0, 0, 0, 1);
  EXPECT_EQ(spy.count(), 0);
  setColor(0, 0.5, 0.5, 0.5, 1); // the selected one
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy[0][0].toInt(), 0);
  const QImage image = m_pPalette->grab().toImage();
  EXPECT_EQ(image.pixel(5 * 34 + 10, 10), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(6 * 34 + 10, 10), qRgb(255, 255, 255));
}

} // namespace
