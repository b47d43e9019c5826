/*
 * Draws and drags a window from value to value + visible inside min to max: grey outside, cyan
 * inside, with grip lines. A press chooses the part to drag, and each move turns the pixel
 * distance into range units through the clamping setters. A signal is emitted only when a value
 * really changes.
 */
#include "internal/ZnxZoomBar.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor kGrey(172, 172, 172);
const QColor kCyan(0, 172, 172);

// A pixel from a double that may be huge: kept where an int holds it.
int zoomPixel(double v) { return static_cast<int>(std::trunc(std::clamp(v, -1e9, 1e9))); }

} // namespace

ZnxZoomBar::ZnxZoomBar(Qt::Orientation orientation, QWidget *parent, const QString &name)
    : QWidget(parent), m_Orientation(orientation) {
  setObjectName(name);
}

ZnxZoomBar::~ZnxZoomBar() = default;

void ZnxZoomBar::SetMin(float min) {
  if (!std::isnan(min))
    m_Min = min;
}

void ZnxZoomBar::SetMax(float max) {
  if (!std::isnan(max))
    m_Max = max;
}

// For example, with a range of 10, 0.5 becomes 1 and 12 becomes 10. The value is not moved to keep
// the window inside the range.
void ZnxZoomBar::SetVisible(float visible) {
  if (std::isnan(visible))
    return;
  const float range = GetRange();
  if (visible < range * 0.1f)
    visible = range * 0.1f;
  else if (visible > range)
    visible = range;
  m_Visible = visible;
}

// For example, with min 0, max 10 and visible 4, value 7 becomes 6. The lower bound is tested
// first.
void ZnxZoomBar::SetValue(float value) {
  if (std::isnan(value))
    return;
  if (value < m_Min)
    value = m_Min;
  else if (value > m_Max - m_Visible)
    value = m_Max - m_Visible;
  m_Value = value;
}

int ZnxZoomBar::length() const { return m_Orientation == Qt::Horizontal ? width() : height(); }

int ZnxZoomBar::along(const QPoint &point) const { return m_Orientation == Qt::Horizontal ? point.x() : point.y(); }

// False for a zero length or an empty, negative or infinite range; then the window fills the bar
// and moves are ignored.
bool ZnxZoomBar::canDrag() const {
  const float range = GetRange();
  return length() > 0 && std::isfinite(range) && range > 0.0f;
}

void ZnxZoomBar::windowPixels(int &start, int &size) const {
  const int w = length();
  if (!canDrag()) {
    start = 0;
    size = w;
    return;
  }
  const double range = GetRange();
  // For example, min 0, range 10, value 2, visible 4 and 200 pixels give start 40 and size 80.
  start = zoomPixel((double(m_Value) - m_Min) * w / range);
  size = zoomPixel(double(m_Visible) * w / range);
}

void ZnxZoomBar::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  int xs = 0, ws = 0;
  windowPixels(xs, ws);
  const int w = length();
  const bool horizontal = m_Orientation == Qt::Horizontal;
  // Rectangles and lines given along the axis and across it.
  auto box = [horizontal](int a, int b, int la, int lb) { return horizontal ? QRect(a, b, la, lb) : QRect(b, a, lb, la); };
  auto line = [&painter, horizontal](int a, int b0, int b1) {
    horizontal ? painter.drawLine(a, b0, a, b1) : painter.drawLine(b0, a, b1, a);
  };
  painter.setPen(Qt::NoPen);
  painter.setBrush(kGrey);
  painter.drawRect(box(0, 0, xs, 10));
  painter.drawRect(box(xs + ws, 0, w - ws, 10));
  painter.setPen(kGrey);
  painter.setBrush(kCyan);
  // Qt's outline adds a pixel to the filled size: the window ends where
  // the grey begins.
  painter.drawRect(box(xs, 0, std::max(0, ws - 1), 9));
  painter.setPen(kGrey);
  const int c = xs + ws / 2;
  for (int x : {xs + 4, xs + ws - 6, c - 8, c - 4, c, c + 4, c + 8})
    line(x, 2, 6);
}

void ZnxZoomBar::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton)
    return;
  int xs = 0, ws = 0;
  windowPixels(xs, ws);
  const int x = along(event->position().toPoint());
  // Within 6 pixels of the start drags the start, within 6 of the end drags the end, and anything
  // else, even outside the window, drags the whole window.
  if (x >= xs && x <= xs + 6)
    m_Drag = Drag::Start;
  else if (x >= xs + ws - 6 && x <= xs + ws)
    m_Drag = Drag::End;
  else
    m_Drag = Drag::Window;
  m_Last = x;
}

void ZnxZoomBar::mouseMoveEvent(QMouseEvent *event) {
  if (!(event->buttons() & Qt::LeftButton) || m_Drag == Drag::None || !canDrag())
    return;
  const int x = along(event->position().toPoint());
  // Range units per pixel moved: a range of 10 over 200 pixels and a move of 20 pixels give 1.
  const float d = GetRange() * float(x - m_Last) / float(length());
  switch (m_Drag) {
  case Drag::End: {
    const float old = m_Visible;
    SetVisible(m_Visible + d);
    // m_Last moves only when the value changed, so a drag held against a clamp picks up again at
    // the same pixel.
    if (m_Visible != old) {
      m_Last = x;
      emit VisibleChanged(m_Visible);
      update();
    }
    break;
  }
  case Drag::Window: {
    const float old = m_Value;
    SetValue(m_Value + d);
    if (m_Value != old) {
      m_Last = x;
      emit ValueChanged(m_Value);
      update();
    }
    break;
  }
  // Shrinks the width and moves the start by the same amount, so the window's end stays put. If
  // the width is refused, the start does not move.
  case Drag::Start: {
    const float oldVisible = m_Visible;
    SetVisible(m_Visible - d);
    if (m_Visible == oldVisible)
      break;
    emit VisibleChanged(m_Visible);
    const float oldValue = m_Value;
    SetValue(m_Value + d);
    if (m_Value != oldValue) {
      m_Last = x;
      emit ValueChanged(m_Value);
    }
    update();
    break;
  }
  case Drag::None:
    break;
  }
}

// Any button release ends the drag.
void ZnxZoomBar::mouseReleaseEvent(QMouseEvent *) { m_Drag = Drag::None; }
