#pragma once

#include <QColor>
#include <QWidget>

#include <array>

class QSlider;
class ZnxColorView;
class ZnxHSBWheel;
class ZnxSpinBoxEx;

// Chooses an RGBA colour on a wheel with a brightness bar, a swatch of the
// new and the previous colour, and a slider and a spin box for each of hue,
// saturation, brightness, red, green, blue and alpha, all kept in step. The
// colour lives in the controls: whichever the user changes rewrites the
// others, and colorChanged() follows once. Colours set from code emit
// nothing.
class ZnxColorPicker : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QColor color READ color WRITE setColor)
  Q_PROPERTY(double alpha READ alpha WRITE setAlpha)

public:
  explicit ZnxColorPicker(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxColorPicker() override;

  // From the RGB sliders.
  QColor color() const;
  void setColor(const QColor &color);
  // From the alpha spin box.
  double alpha() const;
  void setAlpha(double alpha);

  // Red, green, blue and alpha, 0 to 1, from the spin boxes.
  void getColor(double &r, double &g, double &b, double &a) const;
  std::array<double, 4> GetColor() const;

public slots:
  // Components held to 0 to 1.
  void SetColor(double r, double g, double b, double a);

  void colorWheelChanged();
  void hsbSliderChanged(int value);
  void rgbSliderChanged(int value);
  void alphaSliderChanged(int value);
  void hsbChanged(double value);
  void rgbChanged(double value);
  void alphaChanged(double value);

signals:
  void colorChanged();

protected:
  void changeEvent(QEvent *event) override;

private:
  enum Group { HsbSliders = 1, HsbSpins = 2, RgbSliders = 4, RgbSpins = 8 };

  void connectControls();
  // Gives each box at least the width its values need.
  void fitBoxes();
  // The wheel's colour, its bytes as components 0 to 1.
  std::array<double, 3> wheelRgb() const;
  // The wheel's hue, saturation and brightness into the given groups.
  void showHsb(int groups);
  // The colour into the swatch's current colour and the given RGB groups.
  void showRgb(const std::array<double, 3> &rgb, int groups);

  ZnxHSBWheel *m_pWheel = nullptr;
  ZnxColorView *m_pView = nullptr;
  std::array<QSlider *, 7> m_Sliders{};
  std::array<ZnxSpinBoxEx *, 7> m_Spins{};
  // Set while the picker writes its own controls: their signals then do not
  // come back to it.
  bool m_Writing = false;
};
