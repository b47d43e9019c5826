/*
 * Paints a time scale holding a value, a range min..max, a play range from..to and a step delta,
 * all doubles. Values map linearly onto pixels: the markers use the width less 4 from x 2, and the
 * handle uses the width less 12 from x 5. A press hit-tests the handle first, then the from
 * marker, then the to marker; anywhere else it jumps the handle. The setters only store and
 * repaint. The drag functions clamp, snap to delta, refresh the texts and emit. The from and to
 * texts use as many decimals as delta needs and also form the tooltip.
 */
#include "ZnxPlaySlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

namespace {

// Digits that a step needs after the point, 0 to 3; a whole step needs none.
int decimalsOf(double delta) {
  // Only the fractional part counts. 0.04 gives ceil(1.398) = 2, 0.001 gives 3, 2.5 gives 1, and
  // 1.0 or NaN gives 0.
  const double fraction = delta - std::floor(delta);
  if (!(fraction > 0))
    return 0;
  const double d = std::ceil(-std::log10(fraction));
  return d <= 0 ? 0 : d >= 3 ? 3 : int(d);
}

// Pixel positions of far-off values stay within what an int holds.
int toPixel(double x) { return int(std::clamp(x, -16777216.0, 16777216.0)); }

} // namespace

ZnxPlaySlider::ZnxPlaySlider(QWidget *parent, const QString &name)
    : QWidget(parent), m_Brush(palette().color(QPalette::Highlight)),
      m_Pen(palette().color(QPalette::HighlightedText), 0, Qt::SolidLine) {
  setObjectName(name);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setMinimumHeight(17);
  m_Decimals = decimalsOf(m_Delta);
  updateTexts();
}

ZnxPlaySlider::~ZnxPlaySlider() = default;

QSize ZnxPlaySlider::sizeHint() const { return {200, 17}; }

// An empty, inverted, infinite or NaN span makes the positions fall back to the left edge.
bool ZnxPlaySlider::hasSpan() const { return span() > 0 && std::isfinite(span()); }

int ZnxPlaySlider::xFrom() const {
  // With width 204 and range 0..100, from 50 sits at 50/100*200+2 = 102.
  return hasSpan() ? toPixel((m_From - m_Min) / span() * (width() - 4) + 2) : 2;
}

int ZnxPlaySlider::xTo() const { return hasSpan() ? toPixel((m_To - m_Min) / span() * (width() - 4) + 2) : 2; }

int ZnxPlaySlider::xValue() const {
  // With width 204 and value 100 of 0..100, the handle sits at 197, and its 7-px button spans 194
  // to 200.
  return hasSpan() ? toPixel((m_Value - m_Min) / span() * (width() - 12) + 5) : 5;
}

// Rounds half up to the nearest multiple of delta: with delta 0.04, 0.11 gives trunc(2.75+0.5) =
// 3, so 0.12.
double ZnxPlaySlider::snap(double v) const { return std::trunc(v / m_Delta + 0.5) * m_Delta; }

void ZnxPlaySlider::setValue(double v) {
  // Stored as given, neither snapped nor clamped.
  m_Value = v;
  update();
}

void ZnxPlaySlider::setRange(double min, double max) {
  m_Min = min;
  m_Max = max;
  update();
}

void ZnxPlaySlider::setMinValue(double min) { setRange(min, m_Max); }
void ZnxPlaySlider::setMaxValue(double max) { setRange(m_Min, max); }

void ZnxPlaySlider::setFrom(double from) {
  m_From = from;
  updateTexts();
  update();
}

void ZnxPlaySlider::setTo(double to) {
  m_To = to;
  updateTexts();
  update();
}

void ZnxPlaySlider::setFromTo(double from, double to) {
  m_From = from;
  m_To = to;
  updateTexts();
  update();
}

void ZnxPlaySlider::storeDelta(double delta) {
  // A rejected delta leaves the old delta and decimals in place.
  if (!(delta > 0) || !std::isfinite(delta))
    return;
  m_Delta = delta;
  m_Decimals = decimalsOf(delta);
}

void ZnxPlaySlider::setDelta(double delta) { storeDelta(delta); }

void ZnxPlaySlider::setAll(double value, double min, double max, double from, double to, double delta) {
  m_Value = value;
  m_Min = min;
  m_Max = max;
  m_From = from;
  m_To = to;
  // Delta is stored before updateTexts, so from and to are formatted with the new decimals.
  storeDelta(delta);
  updateTexts();
  update();
}

void ZnxPlaySlider::updateTexts() {
  m_FromText = QString::number(m_From, 'f', m_Decimals);
  m_ToText = QString::number(m_To, 'f', m_Decimals);
  updateToolTip();
}

void ZnxPlaySlider::updateToolTip() {
  setToolTip(QStringLiteral(" play from ") + m_FromText + QStringLiteral(" to ") + m_ToText);
}

void ZnxPlaySlider::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const int w = width();
  const int b = height() - 1;
  const int xf = xFrom();
  const int xt = xTo();
  // Draws the trough, then the play-range fill, the two markers with small feet, the texts beside
  // them, the handle and a sunken frame.
  p.fillRect(2, 2, w - 4, b - 3, palette().color(QPalette::Dark));
  p.fillRect(xf, 2, xt - xf, b - 3, m_Brush);
  p.setPen(m_Pen);
  p.drawLine(xf, 2, xf, b - 2);
  // The from marker's foot points right and the to marker's foot points left, each widening to 5
  // px.
  for (int i = 0; i < 5; ++i)
    p.drawLine(xf, b - 6 + i, xf + 1 + i, b - 6 + i);
  p.drawLine(xt - 1, 2, xt - 1, b - 2);
  for (int i = 0; i < 5; ++i)
    p.drawLine(xt - 2 - i, b - 6 + i, xt - 1, b - 6 + i);
  // The from text is right-aligned to end 3 px left of its marker; the to text starts 1 px right
  // of its own.
  p.drawText(QRect(QPoint(2, b - 13), QPoint(xf - 3, 2 * b - 16)), Qt::AlignRight | Qt::AlignVCenter, m_FromText);
  p.drawText(QRect(QPoint(xt + 1, b - 13), QPoint(xt + w - 2, 2 * b - 16)), Qt::AlignLeft | Qt::AlignVCenter,
             m_ToText);
  const QBrush button = palette().brush(QPalette::Button);
  qDrawWinButton(&p, xValue() - 3, 2, 7, b - 3, palette(), false, &button);
  qDrawWinPanel(&p, 0, 0, w, height(), palette(), true);
}

void ZnxPlaySlider::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton)
    return;
  const int x = event->position().toPoint().x();
  const int xv = xValue();
  const int xf = xFrom();
  const int xt = xTo();
  // The handle is tested first, so within ±3 px of it the handle wins over an overlapping marker.
  if (x >= xv - 3 && x <= xv + 3) {
    m_Drag = Drag::Value;
  } else if (x >= xf && x <= xf + 5) {
    m_Drag = Drag::From;
  } else if (x >= xt - 6 && x <= xt) {
    m_Drag = Drag::To;
  } else {
    // A press anywhere else moves the handle there and starts dragging it.
    m_Drag = Drag::Value;
    dragValue(x);
  }
}

void ZnxPlaySlider::mouseMoveEvent(QMouseEvent *event) {
  const int x = event->position().toPoint().x();
  // With no drag started, a move does nothing.
  switch (m_Drag) {
  case Drag::Value:
    dragValue(x);
    break;
  case Drag::From:
    dragFrom(x);
    break;
  case Drag::To:
    dragTo(x);
    break;
  case Drag::None:
    break;
  }
}

void ZnxPlaySlider::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton)
    m_Drag = Drag::None;
}

// Over an empty range there is nowhere to drag to.
void ZnxPlaySlider::dragValue(int x) {
  if (!hasSpan() || width() <= 12)
    return;
  // The inverse of xValue: clamped to min..max, then snapped to delta.
  m_Value = snap(std::clamp(m_Min + span() * (x - 5) / (width() - 12), m_Min, m_Max));
  emit valueChanged(m_Value);
  update();
}

void ZnxPlaySlider::dragFrom(int x) {
  if (!hasSpan() || width() <= 4)
    return;
  // From stays between min and one delta below to, and the to side is checked last: with to 10 and
  // delta 1, a drag past it gives 9.
  double from = m_Min + span() * (x - 2) / (width() - 4);
  if (from <= m_Min)
    from = m_Min;
  if (from >= m_To - m_Delta)
    from = m_To - m_Delta;
  m_From = snap(from);
  updateTexts();
  emit fromChanged(m_From);
  update();
}

void ZnxPlaySlider::dragTo(int x) {
  if (!hasSpan() || width() <= 4)
    return;
  // To stays at least one delta above from and at most max; max is checked last, so it wins when
  // the two bounds meet.
  double to = m_Min + span() * (x - 2) / (width() - 4);
  if (to <= m_From + m_Delta)
    to = m_From + m_Delta;
  if (to >= m_Max)
    to = m_Max;
  m_To = snap(to);
  updateTexts();
  emit toChanged(m_To);
  update();
}
