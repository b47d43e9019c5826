/*
 * Draws a hue and saturation wheel into a cached image, with a brightness bar at the right, and
 * turns presses and drags into colour changes. buildImage renders the whole image at the widget's
 * size, drawBar redraws only the bar for the current hue and saturation, and placeMarker puts the
 * marker where hue and saturation point. The wheel box is the widget less 45 pixels of width and 3
 * of height, offset by one pixel. Setters clamp and redraw without signalling; only pick emits
 * colorChanged.
 */
#include "ZnxHSBWheel.h"

#include "internal/HSBConversion.h"
#include "internal/VectorState.h"

#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

namespace {


uint32_t rgb32(const znx::RGB &c) {
  // Components are truncated, not rounded, and are expected in 0 to 1.
  return qRgb(int(std::trunc(c.r * 255.0)), int(std::trunc(c.g * 255.0)), int(std::trunc(c.b * 255.0)));
}

// The wheel in its box of w x h pixels (the box's own coordinates): a circle
// as wide as the box's shorter side, centred in it, so that a box that is
// not square still shows a round wheel.
struct Circle {
  double cx, cy, r;
};

Circle wheelCircle(int w, int h) { return {w / 2.0, h / 2.0, std::min(w, h) / 2.0}; }

// Hue and saturation of a point of the wheel's box; false outside the wheel.
bool wheelPoint(double x, double y, const Circle &c, double &hue, double &saturation) {
  const double nx = (x - c.cx) / c.r;
  const double ny = (y - c.cy) / c.r;
  const double d = std::sqrt(nx * nx + ny * ny);
  // The exact centre gets hue 180 and a tiny nonzero saturation instead of a division by zero.
  if (d == 0.0) {
    hue = 180.0;
    saturation = 0.00001;
    return true;
  }
  if (d > 1.0)
    return false;
  // The angle is measured from straight down toward the right and converted from radians to
  // degrees: below the centre gives 180, right 270, left 90, above 360.
  hue = std::atan2(nx / d, ny / d) * 57.29577951308232 + 180.0;
  saturation = d;
  return true;
}

double clampHue(double h) {
  // -1, the grey marker, passes through unchanged; NaN becomes 0.
  if (h == -1.0)
    return h;
  return std::isnan(h) ? 0.0 : std::clamp(h, 0.0, 360.0);
}

} // namespace

ZnxHSBWheel::ZnxHSBWheel(QWidget *parent, const QString &name) : QWidget(parent) {
  setObjectName(name);
  // The cached image covers the whole widget, so nothing beneath needs painting.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

ZnxHSBWheel::ZnxHSBWheel(double r, double g, double b, QWidget *parent, const QString &name)
    : ZnxHSBWheel(parent, name) {
  setRgb(r, g, b);
}

ZnxHSBWheel::~ZnxHSBWheel() = default;

QColor ZnxHSBWheel::color() const {
  const znx::RGB c = znx::HSBToRGB(m_Hue, m_Saturation, m_Brightness);
  return QColor(int(std::trunc(c.r * 255.0)), int(std::trunc(c.g * 255.0)), int(std::trunc(c.b * 255.0)));
}

void ZnxHSBWheel::setColor(const QColor &color) {
  setRgb(color.red() * znx::kByteStep, color.green() * znx::kByteStep, color.blue() * znx::kByteStep);
}

void ZnxHSBWheel::setRgb(double r, double g, double b) {
  const znx::HSB c = znx::RGBToHSB(znx::ClampUnit(r), znx::ClampUnit(g), znx::ClampUnit(b));
  setHsb(c.h, c.s, c.v);
}

void ZnxHSBWheel::setHsb(double h, double s, double v) {
  m_Hue = clampHue(h);
  m_Saturation = znx::ClampUnit(s);
  m_Brightness = znx::ClampUnit(v);
  placeMarker();
  drawBar();
  update();
}

// The wheel box needs at least one pixel of width.
bool ZnxHSBWheel::hasRoom() const { return width() >= 46 && height() >= 6; }

void ZnxHSBWheel::placeMarker() {
  const int w = width() - 45;
  const int h = height() - 3;
  const Circle c = wheelCircle(w, h);
  // The inverse of wheelPoint: hue 180 gives an angle of 90 degrees and puts the marker r x
  // saturation below the centre; the + 1 is the box's offset.
  const double a = (m_Hue - 90.0) * 0.017453292519943295;
  m_Marker.setX(int(std::trunc(std::cos(a) * -c.r * m_Saturation)) + int(std::floor(c.cx)) + 1);
  m_Marker.setY(int(std::trunc(std::sin(a) * c.r * m_Saturation)) + int(std::floor(c.cy)) + 1);
}

void ZnxHSBWheel::buildImage() {
  placeMarker();
  m_Image = QImage(size(), QImage::Format_RGB32);
  const uint32_t background = palette().color(QPalette::Window).rgb();
  const bool room = hasRoom();
  const int w = width() - 45;
  const int h = height() - 3;
  const Circle circle = wheelCircle(w, h);
  znx::CleanVectorState();
  for (int y = 0; y < m_Image.height(); ++y) {
    auto *line = reinterpret_cast<uint32_t *>(m_Image.scanLine(y));
    for (int x = 0; x < m_Image.width(); ++x) {
      double hue = 0.0, saturation = 0.0;
      // Pixels outside the box or the circle take the window colour.
      const bool inBox = room && x >= 1 && x <= w && y >= 1 && y <= h;
      line[x] = inBox && wheelPoint(x - 1, y - 1, circle, hue, saturation)
                    ? rgb32(znx::HSBToRGB(hue, saturation, 1.0))
                    : background;
    }
  }
  drawBar();
}

void ZnxHSBWheel::drawBar() {
  // Before the image has the widget's size, setters only store the values.
  if (!hasRoom() || m_Image.size() != size())
    return;
  const int w = width();
  const int h = height();
  // The bar spans rows 2 to h - 3, brightness 1 at the top to 0 at the bottom over n steps.
  const int n = h - 5;
  // With h 105 (n 100) and brightness 0.25 the marked row is 77.
  const int marked = int(std::trunc((1.0 - m_Brightness) * n + 2.0));
  // The marked row's grey is the inverse of the brightness byte: 0.25 gives 63, so 192.
  const int grey = ~int(std::trunc(m_Brightness * 255.0)) & 0xff;
  for (int y = 2; y <= h - 3; ++y) {
    const uint32_t c =
        y == marked ? qRgb(grey, grey, grey) : rgb32(znx::HSBToRGB(m_Hue, m_Saturation, 1.0 - double(y - 2) / n));
    auto *line = reinterpret_cast<uint32_t *>(m_Image.scanLine(y));
    std::fill(line + (w - 34), line + (w - 2), c);
  }
}

void ZnxHSBWheel::resizeEvent(QResizeEvent *) { buildImage(); }

void ZnxHSBWheel::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  if (m_Image.size() != size())
    buildImage();
  painter.drawImage(0, 0, m_Image);
  if (!hasRoom())
    return;
  const Circle c = wheelCircle(width() - 45, height() - 3);
  painter.setRenderHint(QPainter::Antialiasing);
  // Qt arcs are in 1/16 degrees: the upper-left half of the ring is drawn dark, the lower-right
  // half light.
  const QRectF ring(c.cx - c.r, c.cy - c.r, 2 * c.r + 2, 2 * c.r + 2);
  painter.setPen(QPen(palette().color(QPalette::Dark), 1));
  painter.drawArc(ring, 30 * 16, 180 * 16);
  painter.setPen(QPen(palette().color(QPalette::Light), 1));
  painter.drawArc(ring, 210 * 16, 180 * 16);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QRectF(m_Marker.x() - 2.5, m_Marker.y() - 2.5, 5, 5));
  painter.setRenderHint(QPainter::Antialiasing, false);
  qDrawWinPanel(&painter, width() - 36, 0, 36, height(), palette(), true);
}

void ZnxHSBWheel::pick(const QPoint &point) {
  if (!hasRoom())
    return;
  // Presses up to width - 36 belong to the wheel; further right they set brightness.
  if (point.x() <= width() - 36) {
    double hue = 0.0, saturation = 0.0;
    if (!wheelPoint(point.x(), point.y(), wheelCircle(width() - 45, height() - 3), hue, saturation))
      return;
    // The marker takes the pressed point itself rather than a position recomputed by placeMarker.
    m_Marker = point;
    m_Hue = hue;
    m_Saturation = saturation;
  } else {
    // The inverse of drawBar's row mapping, clamped to 0 to 1.
    m_Brightness = std::clamp(1.0 - double(point.y() - 2) / (height() - 5), 0.0, 1.0);
  }
  drawBar();
  update();
  emit colorChanged();
}

void ZnxHSBWheel::mousePressEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton)
    pick(event->position().toPoint());
}

void ZnxHSBWheel::mouseMoveEvent(QMouseEvent *event) {
  if (event->buttons() & Qt::LeftButton)
    pick(event->position().toPoint());
}
