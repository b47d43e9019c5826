#pragma once

#include <QBrush>
#include <QPen>
#include <QString>
#include <QWidget>

// The time scale of the play control: the current-time handle and the two
// markers of the play range over the range min .. max. Only mouse drags
// emit; the setters are silent. Dragged values snap to multiples of delta.
class ZnxPlaySlider : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double value READ value WRITE setValue)
  Q_PROPERTY(double minValue READ minValue WRITE setMinValue)
  Q_PROPERTY(double maxValue READ maxValue WRITE setMaxValue)
  Q_PROPERTY(double from READ from WRITE setFrom)
  Q_PROPERTY(double to READ to WRITE setTo)
  Q_PROPERTY(double delta READ delta WRITE setDelta)

public:
  explicit ZnxPlaySlider(QWidget *parent = nullptr, const QString &name = QString());
  ~ZnxPlaySlider() override;

  double value() const { return m_Value; }
  double minValue() const { return m_Min; }
  double maxValue() const { return m_Max; }
  double from() const { return m_From; }
  double to() const { return m_To; }
  double delta() const { return m_Delta; }
  int decimals() const { return m_Decimals; }
  QString fromText() const { return m_FromText; }
  QString toText() const { return m_ToText; }

  // Pixel positions of the markers and the handle.
  int xFrom() const;
  int xTo() const;
  int xValue() const;

  QSize sizeHint() const override;

public slots:
  void setValue(double v);
  void setRange(double min, double max);
  void setMinValue(double min);
  void setMaxValue(double max);
  void setFrom(double from);
  void setTo(double to);
  void setFromTo(double from, double to);
  // A delta that is not positive and finite is refused.
  void setDelta(double delta);
  void setAll(double value, double min, double max, double from, double to, double delta);

signals:
  void valueChanged(double value);
  void fromChanged(double from);
  void toChanged(double to);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  enum class Drag { None, Value, From, To };

  double span() const { return m_Max - m_Min; }
  bool hasSpan() const;
  double snap(double v) const;
  void storeDelta(double delta);
  void updateTexts();
  void updateToolTip();
  void dragValue(int x);
  void dragFrom(int x);
  void dragTo(int x);

  double m_Value = 0;
  double m_Min = 0;
  double m_Max = 100;
  double m_From = 0;
  double m_To = 100;
  double m_Delta = 0.001;
  int m_Decimals = 3;
  QString m_FromText;
  QString m_ToText;
  Drag m_Drag = Drag::None;
  QBrush m_Brush;
  QPen m_Pen;
};
