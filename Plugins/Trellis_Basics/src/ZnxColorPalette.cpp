/*
 * Stores 64 swatches as RGBA doubles held to 0 to 1 and paints them as checkerboard cells in an 8
 * x 8 grid. Colours move by drag as byte colours. A press selects and drags a swatch, and a drop
 * from this same palette copies the colour into the swatch under the pointer and selects it.
 * Selection changes, and setColor on the selected swatch, emit select; the selected-component
 * setters only repaint.
 */
#include "ZnxColorPalette.h"

#include "CUIDragObject.h"
#include "internal/Checkerboard.h"
#include "internal/HSBConversion.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

namespace {


// Clamps to 0 to 1, then truncates: 0.5 gives trunc(127.5) = 127, and 1.0 gives 255.
unsigned char unitToByte(double c) { return static_cast<unsigned char>(std::trunc(znx::ClampUnit(c) * 255.0)); }

} // namespace

ZnxColorPalette::ZnxColorPalette(QWidget *parent, const QString &name) : QWidget(parent) {
  setObjectName(name);
  m_Colors.fill({1.0, 1.0, 1.0, 1.0});
  setAcceptDrops(true);
}

ZnxColorPalette::~ZnxColorPalette() = default;

ZnxColorPalette::Color ZnxColorPalette::colorAt(int i) const {
  return i >= 0 && i < m_Count ? m_Colors[size_t(i)] : Color{1.0, 1.0, 1.0, 1.0};
}

int ZnxColorPalette::indexAt(const QPoint &point) const {
  // Under 8 pixels a side a swatch has no size.
  if (width() < 8 || height() < 8)
    return -1;
  // Example: in a 100 x 80 widget, point (60, 45) is column 60 / 12 = 5 and row 45 / 10 = 4, so
  // index 37. The clamps put the leftover pixels past 96 into column 7.
  const int column = std::clamp(point.x() / (width() / 8), 0, 7);
  const int row = std::clamp(point.y() / (height() / 8), 0, 7);
  return column + 8 * row;
}

void ZnxColorPalette::setSelectedComponent(int i, double v) {
  m_Colors[size_t(m_Selected)][size_t(i)] = znx::ClampUnit(v);
  update();
}

void ZnxColorPalette::setSelectedRgb(double r, double g, double b) {
  Color &c = m_Colors[size_t(m_Selected)];
  c[0] = znx::ClampUnit(r);
  c[1] = znx::ClampUnit(g);
  c[2] = znx::ClampUnit(b);
  update();
}

void ZnxColorPalette::setColor(int i, double r, double g, double b, double a) {
  if (i < 0 || i >= m_Count)
    return;
  m_Colors[size_t(i)] = {znx::ClampUnit(r), znx::ClampUnit(g), znx::ClampUnit(b), znx::ClampUnit(a)};
  update();
  if (i == m_Selected)
    emit select(i);
}

void ZnxColorPalette::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  // Fourteen pixels are kept for the seven 2-pixel gaps between eight cells each way.
  const int cellWidth = (width() - 14) / 8;
  const int cellHeight = (height() - 14) / 8;
  if (cellWidth <= 0 || cellHeight <= 0)
    return;
  // Checker squares are 12 pixels once a cell's inner area is 26 each way, else 6.
  const int square = cellWidth - 4 >= 26 && cellHeight - 4 >= 26 ? 12 : 6;
  for (int i = 0; i < m_Count; ++i) {
    const QRect cell((i % 8) * (cellWidth + 2), (i / 8) * (cellHeight + 2), cellWidth, cellHeight);
    const Color &c = m_Colors[size_t(i)];
    const double rgba[4] = {c[0], c[1], c[2], c[3]};
    znx::DrawCheckerboard(painter, cell.adjusted(2, 2, -2, -2), rgba, square, 112, 192);
    qDrawWinPanel(&painter, cell, palette(), true);
    if (i == m_Selected) {
      painter.save();
      painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
      painter.drawRect(cell.adjusted(3, 3, -4, -4));
      painter.restore();
    }
  }
}

void ZnxColorPalette::mousePressEvent(QMouseEvent *event) {
  const int index = indexAt(event->position().toPoint());
  if (index < 0)
    return;
  if (index != m_Selected) {
    m_Selected = index;
    update();
    emit select(index);
  }
  const Color &c = m_Colors[size_t(m_Selected)];
  auto *drag = new QDrag(this);
  drag->setMimeData(new CUIDragObject(CEBColor<unsigned char>(unitToByte(c[0]), unitToByte(c[1]), unitToByte(c[2]), unitToByte(c[3]))));
  const QPointer<QDrag> guard(drag);
  // exec blocks until the drag ends; the QPointer keeps the deleteLater from touching a drag
  // already deleted meanwhile.
  drag->exec(Qt::CopyAction);
  if (guard)
    guard->deleteLater();
}

void ZnxColorPalette::dragEnterEvent(QDragEnterEvent *event) {
  if (event->source() == this)
    event->acceptProposedAction();
  else
    event->ignore();
}

void ZnxColorPalette::dragMoveEvent(QDragMoveEvent *event) {
  if (event->source() == this)
    event->acceptProposedAction();
  else
    event->ignore();
}

void ZnxColorPalette::dropEvent(QDropEvent *event) {
  const int index = indexAt(event->position().toPoint());
  // A drop onto the selected swatch, which the press made the drag's source, changes nothing.
  if (index < 0 || index == m_Selected)
    return;
  CEBColor<unsigned char> color;
  if (!CUIDragObject::Decode2CEBColor(event->mimeData(), &color))
    return;
  event->acceptProposedAction();
  // Bytes come back through kByteStep. A swatch of 0.5 is dragged as byte 127 and lands as 127
  // times kByteStep.
  m_Colors[size_t(index)] = {color.GetR() * znx::kByteStep, color.GetG() * znx::kByteStep, color.GetB() * znx::kByteStep, color.GetA() * znx::kByteStep};
  m_Selected = index;
  update();
  emit select(index);
}
