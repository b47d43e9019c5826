#pragma once

#include "internal/HSBConversion.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

// Hue and saturation on a round colour wheel, brightness on a bar beside
// it. The colour is held as hue (degrees, -1 for a grey), saturation and
// brightness; colours entering it are held to 0 to 1.
class ZnxHSBWheel : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QColor color READ color WRITE setColor)

public:
  explicit ZnxHSBWheel(QWidget *parent = nullptr, const QString &name = QString());
  ZnxHSBWheel(double r, double g, double b, QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxHSBWheel() override;

  static znx::RGB HSBToRGB(double h, double s, double v) { return znx::HSBToRGB(h, s, v); }
  static znx::HSB RGBToHSB(double r, double g, double b) { return znx::RGBToHSB(r, g, b); }

  // Each component trunc(value x 255).
  QColor color() const;
  void setColor(const QColor &color);

  Q_INVOKABLE double hue() const { return m_Hue; }
  Q_INVOKABLE double saturation() const { return m_Saturation; }
  Q_INVOKABLE double brightness() const { return m_Brightness; }

public slots:
  // Neither emits colorChanged.
  void setRgb(double r, double g, double b);
  void setHsb(double h, double s, double v);

signals:
  // After every change made with the mouse, and only then.
  void colorChanged();

protected:
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

private:
  // Too small a widget has no wheel and no bar: it draws none and takes no
  // press.
  bool hasRoom() const;
  void pick(const QPoint &point);
  void placeMarker();
  void buildImage();
  void drawBar();

  double m_Hue = 0.0;
  double m_Saturation = 0.0;
  double m_Brightness = 1.0;
  QPoint m_Marker;
  QImage m_Image;
};
