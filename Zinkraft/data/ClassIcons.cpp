/*
 * Draws each class and resource icon as a 32 by 32 ARGB image in code, so the icons need no image
 * files. paint() prepares a painter on a transparent image, with antialiasing and a 1.5-wide round
 * ink pen, and hands it to a glyph function. both() chains two glyphs, so a camera or container is
 * drawn first and its badge or contents go on top. classIcons() pairs every file name with its
 * glyph in one table and returns the drawn images in that table's order.
 */
#include "ClassIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <functional>

namespace {

constexpr int kSide = 32;
const QColor kInk(35, 38, 48);

using Glyph = std::function<void(QPainter &)>;

// Each icon gets a fresh painter, so pen and brush changes made by one glyph never reach the next.
// The brush starts empty, so a glyph draws outlines only until it sets one.
QImage paint(const Glyph &glyph) {
  QImage image(kSide, kSide, QImage::Format_ARGB32);
  // Format_ARGB32 holds undefined pixels until it is filled; filling with transparent leaves only
  // what the glyph paints visible.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  glyph(painter);
  return image;
}

void blendNode(QPainter &p) {
  p.setBrush(QColor(230, 70, 60, 210));
  p.drawEllipse(QPointF(12, 13), 9, 9);
  p.setBrush(QColor(60, 110, 230, 170));
  p.drawEllipse(QPointF(20, 19), 9, 9);
}

void colorNode(QPainter &p) {
  const QColor sectors[] = {QColor(225, 60, 55), QColor(70, 190, 80), QColor(60, 100, 225)};
  for (int i = 0; i < 3; ++i) {
    p.setBrush(sectors[i]);
    // Angles are in sixteenths of a degree, counted anticlockwise from three o'clock. For i = 0,
    // 1, 2 the sectors start at 90, 210 and 330 degrees, so three 120-degree sectors fill the disc
    // from the top.
    p.drawPie(QRectF(4, 4, 24, 24), (90 + 120 * i) * 16, 120 * 16);
  }
}

void maskNode(QPainter &p) {
  QPainterPath frame;
  // With odd-even filling, the ellipse inside the rounded rectangle becomes a hole, so the frame's
  // centre stays transparent.
  frame.setFillRule(Qt::OddEvenFill);
  frame.addRoundedRect(QRectF(3.5, 3.5, 25, 25), 3, 3);
  frame.addEllipse(QPointF(16, 16), 7.5, 7.5);
  p.setBrush(QColor(70, 72, 86));
  p.drawPath(frame);
}

void soundNode(QPainter &p) {
  p.setBrush(QColor(90, 140, 210));
  p.drawPolygon(QPolygonF({QPointF(3.5, 12), QPointF(9.5, 12), QPointF(16.5, 5), QPointF(16.5, 27), QPointF(9.5, 20),
                           QPointF(3.5, 20)}));
  p.setBrush(Qt::NoBrush);
  // Both arcs run from -60 to +60 degrees, the right-hand side of their ellipses, giving two waves
  // of growing size in front of the speaker.
  p.drawArc(QRectF(13, 10, 8, 12), -60 * 16, 120 * 16);
  p.drawArc(QRectF(13, 5, 16, 22), -60 * 16, 120 * 16);
}

void cellNode(QPainter &p) {
  p.setBrush(QColor(245, 240, 225));
  p.drawRoundedRect(QRectF(2.5, 5.5, 27, 21), 2, 2);
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  // There are six holes per edge, at x = 4.5, 8.5 ... 24.5; the last ends at 26.5, inside the body
  // that runs from 2.5 to 29.5.
  for (int i = 0; i < 6; ++i) {
    p.drawRect(QRectF(4.5 + 4 * i, 7.5, 2, 2));
    p.drawRect(QRectF(4.5 + 4 * i, 22.5, 2, 2));
  }
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(QColor(240, 150, 60));
  p.drawEllipse(QPointF(16, 16), 4.5, 4.5);
}

void sceneNode(QPainter &p) {
  QLinearGradient sky(0, 5, 0, 27);
  sky.setColorAt(0, QColor(70, 120, 210));
  sky.setColorAt(1, QColor(170, 205, 240));
  p.setBrush(sky);
  p.drawRect(QRectF(2.5, 5.5, 27, 21));
  // From here on, the sun and hill have no outline; only the sky rectangle keeps the ink edge.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 215, 80));
  p.drawEllipse(QPointF(22, 11), 3.5, 3.5);
  // The hill's sides at 3.25 and 28.75 are the rectangle's edges, 2.5 and 29.5, moved in by half
  // the 1.5-wide pen, so the green meets the outline's inner edge.
  QPainterPath hill(QPointF(3.25, 26.25));
  hill.cubicTo(8, 14, 16, 14, 28.75, 23);
  hill.lineTo(28.75, 26.25);
  hill.closeSubpath();
  p.setBrush(QColor(80, 160, 70));
  p.drawPath(hill);
}

void dummyNode(QPainter &p) {
  p.setPen(QPen(kInk, 1.5, Qt::DashLine));
  p.setBrush(QColor(235, 235, 240, 120));
  p.drawRoundedRect(QRectF(4.5, 4.5, 23, 23), 3, 3);
  p.setPen(QPen(kInk, 1.5));
  p.drawLine(QPointF(16, 11), QPointF(16, 21));
  p.drawLine(QPointF(11, 16), QPointF(21, 16));
}

// A mesh drawn through a shader: a shaded triangle with its corners.
void shaderNode(QPainter &p) {
  QLinearGradient shade(6, 26, 24, 6);
  shade.setColorAt(0, QColor(110, 60, 180));
  shade.setColorAt(1, QColor(235, 220, 255));
  p.setBrush(shade);
  const QPolygonF mesh({QPointF(16, 4.5), QPointF(28, 26.5), QPointF(4, 26.5)});
  p.drawPolygon(mesh);
  p.drawLine(QPointF(16, 4.5), QPointF(16, 26.5));
  p.setBrush(kInk);
  for (const QPointF &corner : mesh)
    p.drawEllipse(corner, 1.5, 1.5);
}

// A box that moves, turns and grows: arrows out of it on four sides.
void transformNode(QPainter &p) {
  p.setBrush(QColor(90, 170, 215));
  p.drawRoundedRect(QRectF(11.5, 11.5, 9, 9), 1.5, 1.5);
  p.setBrush(kInk);
  for (int quarter = 0; quarter < 4; ++quarter) {
    // Each pass moves the origin to the centre and turns it a further quarter, so one arrow drawn
    // pointing up lands on each side in turn. restore undoes the move and turn before the next
    // pass.
    p.save();
    p.translate(16, 16);
    p.rotate(90.0 * quarter);
    // The shaft starts at 5.5, just outside the box's half-width of 4.5. The head's tip at -14
    // reaches y = 2 for the top arrow.
    p.drawLine(QPointF(0, -5.5), QPointF(0, -10));
    p.drawPolygon(QPolygonF({QPointF(0, -14), QPointF(3, -10), QPointF(-3, -10)}));
    p.restore();
  }
}

void textNode(QPainter &p) {
  p.setBrush(QColor(60, 62, 74));
  p.drawPolygon(QPolygonF({QPointF(6.5, 4.5), QPointF(25.5, 4.5), QPointF(25.5, 10.5), QPointF(19, 10.5),
                           QPointF(19, 27.5), QPointF(13, 27.5), QPointF(13, 10.5), QPointF(6.5, 10.5)}));
}

// A camera body with two reels; the lens has parallel sides for an
// orthographic camera and widens for a perspective one.
void camera(QPainter &p, bool perspective) {
  p.setBrush(QColor(190, 195, 205));
  p.drawEllipse(QPointF(7.5, 7), 3.5, 3.5);
  p.drawEllipse(QPointF(15, 7), 3.5, 3.5);
  p.drawRoundedRect(QRectF(2.5, 10.5, 17, 12), 2, 2);
  p.setBrush(QColor(120, 170, 220));
  if (perspective)
    p.drawPolygon(QPolygonF({QPointF(19.5, 14), QPointF(29.5, 9.5), QPointF(29.5, 23.5), QPointF(19.5, 19)}));
  else
    p.drawRect(QRectF(19.5, 13.5, 10, 6));
}

// The camera that the editor looks through carries a pencil.
void editBadge(QPainter &p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(245, 200, 60));
  p.drawPolygon(QPolygonF({QPointF(4, 30), QPointF(5, 26), QPointF(15, 21), QPointF(17, 24), QPointF(7, 29.5)}));
}

void renderBadge(QPainter &p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(220, 40, 40));
  p.drawEllipse(QPointF(24.5, 26), 4.5, 4.5);
}

// A stored resource is a folder, a copied one a clipboard; what it holds is
// drawn small on it.
void folder(QPainter &p) {
  p.setBrush(QColor(225, 175, 80));
  p.drawRoundedRect(QRectF(2.5, 5.5, 11, 6), 1.5, 1.5);
  p.drawRoundedRect(QRectF(2.5, 8.5, 27, 20), 2, 2);
}

void clipboard(QPainter &p) {
  p.setBrush(QColor(170, 120, 75));
  p.drawRoundedRect(QRectF(4.5, 3.5, 23, 26), 2, 2);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(7.5, 7.5, 17, 19));
  p.setBrush(QColor(200, 200, 210));
  p.drawRoundedRect(QRectF(11.5, 1.5, 9, 5), 1.5, 1.5);
}

void keyframes(QPainter &p) {
  p.setPen(QPen(kInk, 1));
  p.drawLine(QPointF(8, 18), QPointF(24, 18));
  p.setBrush(QColor(215, 55, 55));
  for (const double x : {11.0, 21.0})
    p.drawPolygon(QPolygonF({QPointF(x, 13.5), QPointF(x + 4.5, 18), QPointF(x, 22.5), QPointF(x - 4.5, 18)}));
}

void nodes(QPainter &p) {
  p.setPen(QPen(kInk, 1));
  p.drawLine(QPointF(16, 15), QPointF(16, 18));
  p.drawLine(QPointF(10.5, 18), QPointF(21.5, 18));
  p.drawLine(QPointF(10.5, 18), QPointF(10.5, 20));
  p.drawLine(QPointF(21.5, 18), QPointF(21.5, 20));
  p.setBrush(QColor(80, 170, 90));
  p.drawRect(QRectF(12.5, 10.5, 7, 5));
  p.drawRect(QRectF(7.5, 20.5, 6, 5));
  p.drawRect(QRectF(18.5, 20.5, 6, 5));
}

void shader(QPainter &p) {
  // The gradient's centre at (14, 15) lies up and left of the ball's centre at (16, 18), which
  // puts the light spot off-centre.
  QRadialGradient ball(QPointF(14, 15), 8);
  ball.setColorAt(0, QColor(235, 220, 255));
  ball.setColorAt(1, QColor(110, 60, 180));
  p.setPen(QPen(kInk, 1));
  p.setBrush(ball);
  p.drawEllipse(QPointF(16, 18), 6.5, 6.5);
}

// The second glyph draws over the first on the same painter and inherits whatever pen and brush
// the first left behind. For that reason, each glyph used second here sets its own pen before
// drawing.
Glyph both(void (*first)(QPainter &), void (*second)(QPainter &)) {
  return [first, second](QPainter &p) {
    first(p);
    second(p);
  };
}

} // namespace

std::vector<std::pair<QString, QImage>> classIcons() {
  // Lambdas without captures convert to plain function pointers, which both() needs, and also to
  // Glyph for the table.
  const auto perspective = [](QPainter &p) { camera(p, true); };
  const auto orthographic = [](QPainter &p) { camera(p, false); };
  const std::pair<const char *, Glyph> icons[] = {
      {"Blend_Node.ico", blendNode},
      {"Color_Node.ico", colorNode},
      {"Mask_Node.ico", maskNode},
      {"Sound_Node.ico", soundNode},
      {"Cell_Node.ico", cellNode},
      {"Scene_Node.ico", sceneNode},
      {"Dummy_Node.ico", dummyNode},
      {"Shader_Node.ico", shaderNode},
      {"Transform_Node.ico", transformNode},
      {"Text.ico", textNode},
      {"Orthographic_Camera.ico", orthographic},
      {"Perspective_Camera.ico", perspective},
      {"Orthographic_EditCamera.ico", both(orthographic, editBadge)},
      {"Perspective_EditCamera.ico", both(perspective, editBadge)},
      {"Render_Camera.ico", both(perspective, renderBadge)},
      {"Animation_Resource.ico", both(folder, keyframes)},
      {"Animation_Clipboard.ico", both(clipboard, keyframes)},
      {"Node_Resource.ico", both(folder, nodes)},
      {"Node_Clipboard.ico", both(clipboard, nodes)},
      {"Shader_Resource.ico", both(folder, shader)},
      {"Shader_Clipboard.ico", both(clipboard, shader)},
  };
  std::vector<std::pair<QString, QImage>> drawn;
  // The result keeps the table's order. The names are ASCII, so the Latin-1 conversion keeps them
  // exact.
  for (const auto &[file, glyph] : icons)
    drawn.emplace_back(QString::fromLatin1(file), paint(glyph));
  return drawn;
}
