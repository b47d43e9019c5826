/*
 * Draws a ruler along one axis. It shows a shaded line at each end of the span when that end lies
 * more than 4 pixels inside the ruler, a tick every 5% of the span, a shaded frame, and the marker
 * image at each finite guide. Fraction maps a pixel along the ruler to a fraction of the span, and
 * MarkerPosition maps it back. The offset setters repaint at once, and mouse events leave only as
 * signals.
 */
#include "internal/ZnxRuler.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <array>
#include <cmath>

namespace {

// "!" light, "$" button, "#" shadow, blank transparent.
constexpr std::array<const char *, 6> kDownMarker{"!!!!!!!!!!#", " !$$$$$$$# ", "  !$$$$$#  ",
                                                  "   !$$$#   ", "    !$#    ", "     #     "};
constexpr std::array<const char *, 11> kRightMarker{"!     ", "!!    ", "!$!   ", "!$$!  ", "!$$$! ", "!$$$$#",
                                                    "!$$$# ", "!$$#  ", "!$#   ", "!#    ", "#     "};

// The width comes from the first row, so every row must be as long. Index 0 is fully transparent,
// and any character other than the three marks maps to it.
template <std::size_t N>
QImage markerImage(const std::array<const char *, N> &rows, const QPalette &palette) {
  const int w = static_cast<int>(std::char_traits<char>::length(rows[0]));
  QImage image(w, static_cast<int>(N), QImage::Format_Indexed8);
  image.setColorTable({qRgba(0, 0, 0, 0), palette.color(QPalette::Light).rgb(), palette.color(QPalette::Button).rgb(),
                       palette.color(QPalette::Shadow).rgb()});
  for (int y = 0; y < static_cast<int>(N); ++y)
    for (int x = 0; x < w; ++x) {
      const char c = rows[static_cast<std::size_t>(y)][x];
      image.setPixel(x, y, c == '!' ? 1 : c == '$' ? 2 : c == '#' ? 3 : 0);
    }
  return image;
}

} // namespace

ZnxRuler::ZnxRuler(Qt::Orientation orientation, QWidget *parent, const QString &name)
    : QWidget(parent), m_Orientation(orientation) {
  setObjectName(name);
  // The horizontal ruler takes kDownMarker and the vertical one kRightMarker. Each is built once
  // here from the palette of the moment, and the 11 pixels each has along its axis explain the 5
  // in MarkerPosition.
  m_Marker = orientation == Qt::Horizontal ? markerImage(kDownMarker, palette()) : markerImage(kRightMarker, palette());
}

ZnxRuler::~ZnxRuler() = default;

void ZnxRuler::setStartOffset(int offset) {
  m_Start = offset;
  // repaint draws at once, where update would wait for the event loop.
  repaint();
}

void ZnxRuler::setEndOffset(int offset) {
  m_End = offset;
  repaint();
}

void ZnxRuler::setOffsets(int start, int end) {
  m_Start = start;
  m_End = end;
  repaint();
}

// For example, with m_Start 10 and a span of 200, position 110 gives 0.5. A span of zero or less
// gives NaN, which paintEvent skips.
float ZnxRuler::Fraction(float position) const {
  const int s = span();
  if (s <= 0)
    return std::nanf("");
  return (position - static_cast<float>(m_Start)) / static_cast<float>(s);
}

int ZnxRuler::MarkerPosition(float fraction) const {
  // The inverse of Fraction, less 5 pixels so the 11-pixel marker centres on the point: fraction
  // 0.5, span 200 and start 10 give 110 − 5 = 105.
  return static_cast<int>(std::trunc(static_cast<float>(span()) * fraction + static_cast<float>(m_Start) - 5.0f));
}

void ZnxRuler::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  const QPalette &pal = palette();
  const bool horizontal = m_Orientation == Qt::Horizontal;
  const int len = length();
  const int across = horizontal ? height() : width();
  const int start = m_Start;
  // The pixel where the span ends, counted from the ruler's start.
  const int end = len - m_End;
  const int s = end - start;
  // Lines across the ruler at a position along it.
  const auto line = [&](int at, int from, int to, bool shade) {
    const QPoint a = horizontal ? QPoint(at, from) : QPoint(from, at);
    const QPoint b = horizontal ? QPoint(at, to) : QPoint(to, at);
    if (shade)
      qDrawShadeLine(&painter, a, b, pal, true, 1, 0);
    else
      painter.drawLine(a, b);
  };
  if (start > 4)
    line(start - 2, 3, across - 3, true);
  if (end < len - 4)
    line(end, 3, across - 3, true);
  painter.setPen(pal.color(QPalette::WindowText));
  // Ticks from 5% to 95% only, since the ends have their shaded lines. Every 10% starts at 4 and
  // is longer than the others, which start at 8. Integer steps: span 200 at k 5 gives 10.
  for (int k = 5; k < 100; k += 5)
    line(start + s * k / 100, k % 10 == 0 ? 4 : 8, across - 5, false);
  // The frame goes over the ticks, and the guides are drawn after it, on top.
  qDrawShadeRect(&painter, rect(), pal, true, 1);
  for (int i = 0; i < m_Guides.GetSize(); ++i) {
    const float g = *m_Guides.GetAt(i);
    // NaN and infinite guides are skipped, so Fraction's NaN never reaches MarkerPosition.
    if (!std::isfinite(g))
      continue;
    const int at = MarkerPosition(g);
    painter.drawImage(horizontal ? QPoint(at, 2) : QPoint(2, at), m_Marker);
  }
}

void ZnxRuler::mousePressEvent(QMouseEvent *event) { emit mousePressed(event); }
void ZnxRuler::mouseReleaseEvent(QMouseEvent *event) { emit mouseReleased(event); }
void ZnxRuler::mouseDoubleClickEvent(QMouseEvent *event) { emit mouseDoubleClicked(event); }
void ZnxRuler::mouseMoveEvent(QMouseEvent *event) { emit mouseMoved(event); }
