// Draws the icons of the sketch classes into the build tree's UI folder: the
// sketch node's "Sketch.ico" and the two tools' "Sketch_Tool.xpm" and
// "Bezier_Tool.xpm". Run by the build; no display is needed.
//
//   CurvesIconGen <UI folder>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

#include <cstdio>

namespace {

// Saves through a temporary file, so that a failed run leaves no half file.
bool saveImage(const QImage &image, const QString &path, const char *format) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && image.save(&file, format) && file.commit();
}

QImage canvas(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

// A filled wave closed by a straight edge.
QImage sketchIcon() {
  QImage image = canvas(32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path(QPointF(4, 24));
  path.cubicTo(8, 2, 16, 30, 28, 8);
  path.lineTo(28, 26);
  path.closeSubpath();
  painter.setBrush(QColor(250, 200, 70));
  painter.setPen(QPen(QColor(40, 40, 40), 2));
  painter.drawPath(path);
  return image;
}

// A pencil over a stroke.
QImage sketchToolIcon() {
  QImage image = canvas(22);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath stroke(QPointF(2, 18));
  stroke.cubicTo(6, 10, 10, 22, 14, 14);
  painter.setPen(QPen(Qt::black, 1.5));
  painter.drawPath(stroke);
  painter.setPen(QPen(QColor(120, 70, 20), 1));
  painter.setBrush(QColor(240, 180, 60));
  painter.drawPolygon(QPolygonF({QPointF(14, 14), QPointF(20, 4), QPointF(22, 6), QPointF(16, 15)}));
  return image;
}

// A curve with its two handles.
QImage bezierToolIcon() {
  QImage image = canvas(22);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(90, 90, 90), 1, Qt::DotLine));
  painter.drawLine(QPointF(3, 18), QPointF(6, 3));
  painter.drawLine(QPointF(19, 18), QPointF(16, 3));
  QPainterPath curve(QPointF(3, 18));
  curve.cubicTo(6, 3, 16, 3, 19, 18);
  painter.setPen(QPen(Qt::black, 1.5));
  painter.drawPath(curve);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(30, 90, 200));
  for (const QPointF &point : {QPointF(3, 18), QPointF(6, 3), QPointF(16, 3), QPointF(19, 18)})
    painter.drawRect(QRectF(point - QPointF(1.5, 1.5), QSizeF(3, 3)));
  return image;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: CurvesIconGen <UI folder>\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QDir ui(QString::fromLocal8Bit(argv[1]));
  if (!saveImage(sketchIcon(), ui.filePath(QStringLiteral("Sketch.ico")), "ICO") ||
      !saveImage(sketchToolIcon(), ui.filePath(QStringLiteral("Sketch_Tool.xpm")), "XPM") ||
      !saveImage(bezierToolIcon(), ui.filePath(QStringLiteral("Bezier_Tool.xpm")), "XPM")) {
    std::fprintf(stderr, "CurvesIconGen: could not write the icons into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
