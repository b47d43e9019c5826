// The colour shelf of the main window and its palette in the preference key
// "Palette": a fresh start, the wheel, the alpha slider and the swatches
// writing it, and changes from outside (an imported palette, a scene's own)
// refilling the swatches.
#include "BasicsKit.h"

#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"

#include <Trellis.h>

#include "CEBData.h"
#include "CEBRegistry.h"
#include "kit/WindowWait.h"

#include <QDrag>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr const char *kKey = "Palette";
using Floats = std::array<float, 256>;

Floats current() {
  Floats values{};
  if (const auto *stored = static_cast<const float *>(CEBRegistry::Get(kKey)))
    std::copy(stored, stored + 256, values.begin());
  return values;
}

class Shelf : public ::testing::Test {
protected:
  void SetUp() override {
    CEBRegistry::Clear(kKey, 0);
    CEBRegistry::Clear(kKey, 3);
  }
  void TearDown() override {
    m_pShelf.reset();
    CEBRegistry::Clear(kKey, 0);
    CEBRegistry::Clear(kKey, 3);
  }

  void make() {
    m_pShelf.reset(basicstest::formWidget("ZnxColorShelf", nullptr, "ColorShelf"));
    ASSERT_NE(m_pShelf, nullptr);
    m_pShelf->resize(300, 420);
    m_pShelf->show();
    ASSERT_TRUE(zntest::waitExposed(m_pShelf.get()));
    for (QWidget *child : m_pShelf->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
      const QString type = child->metaObject()->className();
      if (type == "ZnxHSBWheel")
        m_pWheel = child;
      else if (type == "ZnxColorPalette")
        m_pPalette = child;
    }
    m_pSlider = m_pShelf->findChild<QSlider *>();
    m_pLabel = m_pShelf->findChild<QLabel *>();
    ASSERT_TRUE(m_pWheel && m_pPalette && m_pSlider && m_pLabel);
  }
  // Presses a swatch (cancelling the drag that starts).
  void pressSwatch(int index) {
    const int cw = m_pPalette->width() / 8, ch = m_pPalette->height() / 8;
    QTimer::singleShot(0, [] { QDrag::cancel(); });
    QTest::mousePress(m_pPalette, Qt::LeftButton, Qt::NoModifier, QPoint((index % 8) * cw + 3, (index / 8) * ch + 3));
    QApplication::processEvents();
  }
  QRgb swatchPixel(int index) const {
    const int cw = (m_pPalette->width() - 14) / 8, ch = (m_pPalette->height() - 14) / 8;
    return m_pPalette->grab().toImage().pixel((index % 8) * (cw + 2) + 4, (index / 8) * (ch + 2) + 4);
  }
  QColor wheelColor() const { return m_pWheel->property("color").value<QColor>(); }

  zntest::LogCapture m_Log;
  std::unique_ptr<QWidget> m_pShelf;
  QWidget *m_pWheel = nullptr;
  QWidget *m_pPalette = nullptr;
  QSlider *m_pSlider = nullptr;
  QLabel *m_pLabel = nullptr;
};

TEST_F(Shelf, AFreshInstallShowsOpaqueWhite) {
  make();
  EXPECT_EQ(CEBRegistry::GetType(kKey), CEBData::TypeF32);
  EXPECT_EQ(CEBRegistry::GetDim(kKey), 256u);
  for (float v : current())
    EXPECT_EQ(v, 1.0f);
  for (int i : {0, 7, 36, 63})
    EXPECT_EQ(swatchPixel(i), qRgb(255, 255, 255)) << i;
  EXPECT_EQ(m_pLabel->text(), "R:255 G:255 B:255 A:255");
  EXPECT_EQ(m_pSlider->value(), 255);
  EXPECT_EQ(m_pWheel->toolTip(), "Color");
  EXPECT_EQ(m_pSlider->toolTip(), "Alpha");
  EXPECT_EQ(m_pPalette->toolTip(), "Palette");
  EXPECT_EQ(m_Log.count(), 0) << m_Log.all();
}

TEST_F(Shelf, TheAlphaSliderStoresInBothLayers) {
  make();
  pressSwatch(3);
  m_pSlider->setValue(128);
  EXPECT_TRUE(m_pLabel->text().endsWith(" A:128")) << m_pLabel->text().toStdString();
  EXPECT_EQ(current()[4 * 3 + 3], 0.5019608f);
  EXPECT_EQ(current()[3], 1.0f);
  CEBRegistry::Clear(kKey, 0); // what the user's file holds
  EXPECT_EQ(current()[4 * 3 + 3], 0.5019608f);
}

TEST_F(Shelf, TheWheelColoursTheSelectedSwatch) {
  make();
  pressSwatch(9);
  const int w = m_pWheel->width() - 45;
  QTest::mouseClick(m_pWheel, Qt::LeftButton, Qt::NoModifier, QPoint(w / 2, 1)); // the top: red
  const Floats stored = current();
  EXPECT_EQ(stored[4 * 9], 1.0f);
  EXPECT_LT(stored[4 * 9 + 1], 0.1f);
  EXPECT_EQ(stored[0], 1.0f); // swatch 0 stays white
  const QRgb shown = swatchPixel(9);
  EXPECT_EQ(qRed(shown), 255);
  EXPECT_LT(qGreen(shown), 26);
  EXPECT_TRUE(m_pLabel->text().startsWith("R:255 G:")) << m_pLabel->text().toStdString();

  // Selecting another swatch loads the wheel and the slider from it.
  pressSwatch(0);
  EXPECT_EQ(wheelColor(), QColor(255, 255, 255));
  pressSwatch(9);
  EXPECT_EQ(wheelColor().red(), 255);
  EXPECT_LT(wheelColor().green(), 26);
}

TEST_F(Shelf, AnImportedPaletteRefillsTheSwatches) {
  make();
  pressSwatch(2);
  Floats imported{};
  for (int i = 0; i < 64; ++i) {
    imported[size_t(4 * i)] = float(i) / 63.0f;
    imported[size_t(4 * i + 1)] = 0.0f;
    imported[size_t(4 * i + 2)] = 1.0f;
    imported[size_t(4 * i + 3)] = 1.0f;
  }
  imported[4 * 2 + 3] = 0.0f;
  CEBRegistry::SetC(kKey, CEBData::TypeF32, 256, 0, imported.data());
  CEBRegistry::SetC(kKey, CEBData::TypeF32, 256, 3, imported.data());
  EXPECT_EQ(swatchPixel(63), qRgb(255, 0, 255));
  EXPECT_EQ(swatchPixel(0), qRgb(0, 0, 255));
  // The selected swatch reloads the wheel, the slider and the label.
  EXPECT_EQ(m_pSlider->value(), 0);
  EXPECT_EQ(wheelColor(), QColor(int(std::trunc(2 / 63.0f * 255)), 0, 255));
  EXPECT_EQ(m_pLabel->text(), QString("R:%1 G:0 B:255 A:0").arg(int(std::trunc(2 / 63.0f * 255))));
  // The shelf did not write the key back on its own.
  EXPECT_EQ(current(), imported);
  // A new scene drops the scene's layer: the user's palette shows again.
  CEBRegistry::Clear(kKey, 0);
  EXPECT_EQ(swatchPixel(63), qRgb(255, 0, 255));
}

TEST_F(Shelf, HostileNumbersAreHeldToZeroToOne) {
  make();
  Floats hostile;
  hostile.fill(std::numeric_limits<float>::quiet_NaN());
  hostile[0] = 5.0f;
  hostile[2] = -3.0f;
  hostile[3] = std::numeric_limits<float>::infinity();
  CEBRegistry::SetC(kKey, CEBData::TypeF32, 256, 0, hostile.data());
  EXPECT_EQ(m_pLabel->text(), "R:255 G:0 B:0 A:255");
  EXPECT_EQ(swatchPixel(0), qRgb(255, 0, 0));
  EXPECT_EQ(swatchPixel(1), qRgb(112, 112, 112)); // NaN alpha counts as 0
  m_pSlider->setValue(10);
  EXPECT_EQ(current()[3], 10 * 0.003921568859368563f);
  EXPECT_EQ(current()[0], 1.0f);
}

// The working side of the next test, in a fresh run: a shelf made before
// has given "Palette" its floats for good.
TEST_F(Shelf, AKeyOfAnotherKindInAFreshRun) {
  if (!zntest::inAFreshRun())
    GTEST_SKIP() << "run by AKeyOfAnotherKindIsLeftAlone";
  ASSERT_EQ(CEBRegistry::GetType(kKey), 0u);
  // A damaged preference file: 10 integers under the name.
  std::array<uint32_t, 10> damaged{};
  CEBRegistry::SetC(kKey, CEBData::TypeU32, 10, 3, damaged.data());
  make();
  EXPECT_TRUE(m_Log.contains("The preference [Palette] does not hold 256 floats")) << m_Log.all();
  EXPECT_EQ(swatchPixel(63), qRgb(255, 255, 255));
  m_pSlider->setValue(0);
  EXPECT_EQ(CEBRegistry::GetType(kKey), CEBData::TypeU32);
  EXPECT_EQ(CEBRegistry::GetDim(kKey), 10u);
  EXPECT_EQ(static_cast<const uint32_t *>(CEBRegistry::Get(kKey))[0], 0u);
}

TEST_F(Shelf, AKeyOfAnotherKindIsLeftAlone) {
  zntest::TempDir folder;
  EXPECT_TRUE(zntest::passesInAFreshRun("Shelf.AKeyOfAnotherKindInAFreshRun", folder.path()));
}

} // namespace
