/*
 * Paints a swatch with the current colour in its left half and the previous one in its right half
 * over checkerboards, framed by a sunken panel. Each setter clamps its values to 0 to 1 and asks
 * for a repaint, and a mouse release inside the widget emits clicked.
 */
#include "ZnxColorView.h"

#include "internal/Checkerboard.h"
#include "internal/HSBConversion.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

ZnxColorView::ZnxColorView(QWidget *parent, const QString &name) : QWidget(parent) { setObjectName(name); }

ZnxColorView::~ZnxColorView() = default;

void ZnxColorView::setComponent(double (&color)[4], int i, double v) {
  // Clamps, so a property set to 1.5 reads back as 1.0.
  color[i] = znx::ClampUnit(v);
  update();
}

void ZnxColorView::setSelected(bool selected) {
  m_Selected = selected;
  update();
}

void ZnxColorView::setCurrentColor(double r, double g, double b, double a) {
  // Only the left half changes; the previous colour stays for comparison.
  const double rgba[4] = {r, g, b, a};
  for (int i = 0; i < 4; ++i)
    m_Current[i] = znx::ClampUnit(rgba[i]);
  update();
}

void ZnxColorView::setColor(double r, double g, double b, double a) {
  const double rgba[4] = {r, g, b, a};
  for (int i = 0; i < 4; ++i)
    m_Current[i] = m_Previous[i] = znx::ClampUnit(rgba[i]);
  update();
}

void ZnxColorView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const QRect inner = rect().adjusted(2, 2, -2, -2);
  // Widgets 26 pixels high or more get 12-pixel squares, smaller ones 6.
  const int square = height() >= 26 ? 12 : 6;
  // An odd width gives the extra pixel to the right half: an inner width of 37 splits into 18 and
  // 19.
  const int half = inner.width() / 2;
  znx::DrawCheckerboard(painter, QRect(inner.left(), inner.top(), half, inner.height()), m_Current, square, 128, 192);
  znx::DrawCheckerboard(painter, QRect(inner.left() + half, inner.top(), inner.width() - half, inner.height()),
                        m_Previous, square, 128, 192);
  // Drawn after the checkerboards, so the frame lies over their edges.
  qDrawWinPanel(&painter, rect(), palette(), true);
  if (m_Selected) {
    // XOR with a dotted pen keeps the selection mark visible over any colour.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.drawRect(rect().adjusted(3, 3, -4, -4));
  }
}

void ZnxColorView::mouseReleaseEvent(QMouseEvent *event) {
  // A press that is dragged off the swatch and released outside it emits nothing.
  if (rect().contains(event->position().toPoint()))
    emit clicked();
}
