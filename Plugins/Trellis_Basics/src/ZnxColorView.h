/*
 * Declares a clickable colour swatch whose eight components are Qt properties, so each can be read
 * or set by name. Every property reads straight from one of two four-element arrays, and every
 * property setter goes through setComponent, which clamps the value and repaints. setCurrentColor
 * and setColor change several components at once, and isSelected tells the painter to draw the
 * selection mark.
 */
#pragma once

#include <QWidget>

// A swatch of a current colour (left half) beside a previous one (right
// half), over a checkerboard; it can be clicked. Components are 0 to 1.
class ZnxColorView : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double currentRedValue READ currentRedValue WRITE setCurrentRedValue)
  Q_PROPERTY(double currentGreenValue READ currentGreenValue WRITE setCurrentGreenValue)
  Q_PROPERTY(double currentBlueValue READ currentBlueValue WRITE setCurrentBlueValue)
  Q_PROPERTY(double currentAlphaValue READ currentAlphaValue WRITE setCurrentAlphaValue)
  Q_PROPERTY(double previousRedValue READ previousRedValue WRITE setPreviousRedValue)
  Q_PROPERTY(double previoustGreenValue READ previousGreenValue WRITE setPreviousGreenValue)
  Q_PROPERTY(double previousBlueValue READ previousBlueValue WRITE setPreviousBlueValue)
  Q_PROPERTY(double previoustAlphaValue READ previousAlphaValue WRITE setPreviousAlphaValue)
  Q_PROPERTY(bool selected READ isSelected WRITE setSelected)

public:
  explicit ZnxColorView(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxColorView() override;

  double currentRedValue() const { return m_Current[0]; }
  double currentGreenValue() const { return m_Current[1]; }
  double currentBlueValue() const { return m_Current[2]; }
  double currentAlphaValue() const { return m_Current[3]; }
  double previousRedValue() const { return m_Previous[0]; }
  double previousGreenValue() const { return m_Previous[1]; }
  double previousBlueValue() const { return m_Previous[2]; }
  double previousAlphaValue() const { return m_Previous[3]; }
  bool isSelected() const { return m_Selected; }

  // Each property setter names its array and component index: 0 red, 1 green, 2 blue, 3 alpha.
  void setCurrentRedValue(double v) { setComponent(m_Current, 0, v); }
  void setCurrentGreenValue(double v) { setComponent(m_Current, 1, v); }
  void setCurrentBlueValue(double v) { setComponent(m_Current, 2, v); }
  void setCurrentAlphaValue(double v) { setComponent(m_Current, 3, v); }
  void setPreviousRedValue(double v) { setComponent(m_Previous, 0, v); }
  void setPreviousGreenValue(double v) { setComponent(m_Previous, 1, v); }
  void setPreviousBlueValue(double v) { setComponent(m_Previous, 2, v); }
  void setPreviousAlphaValue(double v) { setComponent(m_Previous, 3, v); }
  void setSelected(bool selected);

public slots:
  // Changes only the current colour; the previous one is kept.
  void setCurrentColor(double r, double g, double b, double a);
  // Both halves: a colour that was loaded.
  void setColor(double r, double g, double b, double a);

signals:
  // A mouse release over the swatch.
  void clicked();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  // Writes one clamped component of either array and schedules a repaint.
  void setComponent(double (&color)[4], int i, double v);

  // Red, green, blue and alpha from 0 to 1, so both halves start white and opaque.
  double m_Current[4] = {1.0, 1.0, 1.0, 1.0};
  double m_Previous[4] = {1.0, 1.0, 1.0, 1.0};
  // Draws the dotted selection mark when set.
  bool m_Selected = false;
};
