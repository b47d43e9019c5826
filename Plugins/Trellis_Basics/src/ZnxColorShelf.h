#pragma once

#include <QFrame>

#include <array>
#include <cstdint>

class QLabel;
class QSlider;
class ZnxColorPalette;
class ZnxHSBWheel;

// The colour shelf of the main window: a wheel, an alpha slider, a line with
// the selected colour's bytes and a palette of 64 colours kept in the
// preference key "Palette" (256 floats, red, green, blue and alpha of each
// colour), saved with the scene and in the user's preferences.
//
// The shelf keeps its own copy of the colours: it takes the key's value only
// when it is 256 floats, and changes the key only by storing it whole.
class ZnxColorShelf : public QFrame {
  Q_OBJECT

public:
  explicit ZnxColorShelf(QWidget *parent = nullptr, const QString &name = QString(), int flags = 0);
  ~ZnxColorShelf() override;

public slots:
  void alphaChanged(int value);
  void colorChanged();
  void select(int index);

private:
  void connectControls();
  void disconnectControls();
  // The key's colours into the copy; false (with a warning) when the key
  // does not hold 256 floats.
  bool readKey();
  void writeKey();
  void refill();
  void updateLabel();
  void onPaletteChanged(void *previous, void *current, uintptr_t data);

  std::array<float, 256> m_Colors;
  int m_Selected = 0;
  bool m_Writing = false;
  ZnxHSBWheel *m_pWheel;
  QSlider *m_pAlpha;
  QLabel *m_pLabel;
  ZnxColorPalette *m_pPalette;
};
