#pragma once

#include <QWidget>

// What the horizontal and the vertical zoom bar share: a window (a start and
// a length) inside a range, scrolled by dragging it and zoomed by dragging
// either end. Told along the bar's axis: x and width for the horizontal bar,
// y and height for the vertical one.
class ZnxZoomBar : public QWidget {
  Q_OBJECT

public:
  ZnxZoomBar(Qt::Orientation orientation, QWidget *parent, const QString &name);
  ~ZnxZoomBar() override;

  Q_INVOKABLE float GetMin() const { return m_Min; }
  Q_INVOKABLE float GetMax() const { return m_Max; }
  Q_INVOKABLE float GetValue() const { return m_Value; }
  Q_INVOKABLE float GetVisible() const { return m_Visible; }
  Q_INVOKABLE float GetRange() const { return m_Max - m_Min; }

public slots:
  // None of the setters emits or repaints; NaN is refused.
  void SetMin(float min);
  void SetMax(float max);
  // Held within 10% of the range and the range.
  void SetVisible(float visible);
  // Held within min and max - visible.
  void SetValue(float value);

signals:
  // Only from the mouse.
  void ValueChanged(float value);
  void VisibleChanged(float visible);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  enum class Drag { None, Start, End, Window };

  // The window's start and length in pixels along the axis; over an empty
  // range or length the window covers the whole bar.
  void windowPixels(int &start, int &length) const;
  int length() const;
  int along(const QPoint &point) const;
  bool canDrag() const;

  Qt::Orientation m_Orientation;
  float m_Min = 0.0f;
  float m_Max = 1.0f;
  float m_Value = 0.0f;
  float m_Visible = 1.0f;
  Drag m_Drag = Drag::None;
  int m_Last = 0;
};
