#pragma once

#include "CEBArray.h"

#include <QImage>
#include <QWidget>

// What the two rulers share: a percentage scale of the span between the two
// offsets, and guides as fractions of that span with a marker each.
class ZnxRuler : public QWidget {
  Q_OBJECT

public:
  ZnxRuler(Qt::Orientation orientation, QWidget *parent, const QString &name);
  ~ZnxRuler() override;

  Qt::Orientation orientation() const { return m_Orientation; }
  // Pixels from the ruler's start to the span, and from the span's end to
  // the ruler's end.
  int startOffset() const { return m_Start; }
  int endOffset() const { return m_End; }
  void setStartOffset(int offset);
  void setEndOffset(int offset);
  void setOffsets(int start, int end);
  int length() const { return m_Orientation == Qt::Horizontal ? width() : height(); }
  int span() const { return length() - m_Start - m_End; }
  // A position along the ruler as a fraction of the span; NaN over an empty
  // span.
  float Fraction(float position) const;
  // Where the marker of a fraction starts along the ruler.
  int MarkerPosition(float fraction) const;

  CEBArray<float> &guides() { return m_Guides; }
  const QImage &marker() const { return m_Marker; }

signals:
  void mousePressed(QMouseEvent *event);
  void mouseReleased(QMouseEvent *event);
  void mouseDoubleClicked(QMouseEvent *event);
  void mouseMoved(QMouseEvent *event);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

private:
  Qt::Orientation m_Orientation;
  CEBArray<float> m_Guides{64};
  int m_Start = 0;
  int m_End = 0;
  QImage m_Marker;
};
