// Swatches dragged onto other swatches with the real pointer of the tests'
// display: a program of its own, run alone, since a drag grabs the pointer.
#include "BasicsKit.h"

#include "CEBData.h"
#include "CEBRegistry.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

// Pressed at from, moved to to and released there while the drag runs.
void drag(QWidget *widget, const QPoint &from, const QPoint &to) {
  QTimer::singleShot(0, [widget, to] {
    QTest::mouseMove(widget, to);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
  });
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
  QApplication::processEvents();
}

TEST(DragDrop, ASwatchDraggedOntoAnotherIsCopiedThere) {
  const std::unique_ptr<QWidget> palette(basicstest::formWidget("ZnxColorPalette", nullptr, "palette"));
  ASSERT_NE(palette, nullptr);
  palette->resize(8 * 32 + 14, 8 * 32 + 14); // cells of 32, 34 apart
  palette->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(palette.get()));
  ASSERT_TRUE(QMetaObject::invokeMethod(palette.get(), "setColor", Q_ARG(int, 1), Q_ARG(double, 1), Q_ARG(double, 0),
                                        Q_ARG(double, 0.2), Q_ARG(double, 0)));
  QSignalSpy spy(palette.get(), SIGNAL(select(int)));
  // Onto itself: only the press's select.
  drag(palette.get(), {40, 5}, {45, 8});
  ASSERT_EQ(spy.count(), 1);
  // Swatch 1 onto swatch 10: copied there, and 10 is selected.
  drag(palette.get(), {40, 5}, {2 * 34 + 5, 34 + 5});
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy[1][0].toInt(), 10);
  EXPECT_DOUBLE_EQ(palette->property("selectedBlueValue").toDouble(), 51 / 255.0);
  // Alpha 0 shows only the checkerboard, greys 112 and 192.
  const QImage image = palette->grab().toImage();
  EXPECT_EQ(image.pixel(2 * 34 + 4, 34 + 4), qRgb(112, 112, 112));
  EXPECT_EQ(image.pixel(2 * 34 + 16, 34 + 4), qRgb(192, 192, 192));
}

TEST(DragDrop, ASwatchDroppedOnTheShelfIsStored) {
  CEBRegistry::Clear("Palette", 0);
  const std::unique_ptr<QWidget> shelf(basicstest::formWidget("ZnxColorShelf", nullptr, "ColorShelf"));
  ASSERT_NE(shelf, nullptr);
  shelf->resize(300, 420);
  shelf->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shelf.get()));
  QWidget *palette = nullptr;
  for (QWidget *child : shelf->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    if (QString(child->metaObject()->className()) == "ZnxColorPalette")
      palette = child;
  ASSERT_NE(palette, nullptr);
  std::array<float, 256> colours;
  colours.fill(1.0f);
  colours[4 * 1] = 0.0f;
  CEBRegistry::SetC("Palette", CEBData::TypeF32, 256, 3, colours.data());
  const int cw = palette->width() / 8, ch = palette->height() / 8;
  drag(palette, {cw + 3, 3}, {5 * cw + 3, 2 * ch + 3});
  const auto *stored = static_cast<const float *>(CEBRegistry::Get("Palette"));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored[4 * 21], 0.0f);
  EXPECT_EQ(stored[4 * 21 + 1], 1.0f);
  EXPECT_EQ(shelf->findChild<QLabel *>()->text(), "R:0 G:255 B:255 A:255");
}

} // namespace
