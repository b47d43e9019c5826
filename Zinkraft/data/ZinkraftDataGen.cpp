// Writes the program's pictures and manual into the build tree: the splash
// picture, one shelf icon per tab label of the main window's form, the icons
// of the sort tool and of the two copy tool bars, the icon of the program's
// files, the icons of node and camera classes and of resources, and the
// manual as a PDF. Run by the build; no display is needed.
//
//   ZinkraftDataGen <form.ui> <bin folder>

#include "ClassIcons.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>

#include <cmath>
#include <utility>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPolygonF>
#include <QSaveFile>
#include <QStringList>
#include <QTextDocument>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdio>

namespace {

// The labels of the form's tab pages (the "title" attributes), in order.
QStringList tabLabels(const QString &formPath) {
  // The form is read as a stream. The start of an attribute element sets inTitle only if its name
  // is "title", a string element inside it adds its text, and the attribute's end clears the flag.
  // So a title attribute holding the string Scene gives "Scene", while the strings of other
  // attributes are skipped.
  QStringList labels;
  QFile file(formPath);
  // An unreadable form gives no labels, which main reports as a failure.
  if (!file.open(QIODevice::ReadOnly))
    return labels;
  QXmlStreamReader xml(&file);
  bool inTitle = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("attribute"))
      inTitle = xml.attributes().value(QLatin1String("name")) == QLatin1String("title");
    else if (inTitle && xml.isStartElement() && xml.name() == QLatin1String("string"))
      labels << xml.readElementText();
    else if (xml.isEndElement() && xml.name() == QLatin1String("attribute"))
      inTitle = false;
  }
  // Any XML error drops the labels found so far, so a broken form never yields a partial icon set.
  return xml.hasError() ? QStringList() : labels;
}

// Saves through a temporary file, so that a failed run leaves no half file.
bool saveImage(const QImage &image, const QString &path, const char *format) {
  QSaveFile file(path);
  // The steps stop at the first failure. commit is then never called, QSaveFile discards its
  // temporary file, and any earlier file at the path is left as it was.
  return file.open(QIODevice::WriteOnly) && image.save(&file, format) && file.commit();
}

QImage splash() {
  // RGB32 has no alpha, and the gradient covers every pixel, so the image needs no fill.
  QImage image(480, 280, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, 0, image.height());
  sky.setColorAt(0.0, QColor(32, 44, 92));
  sky.setColorAt(1.0, QColor(214, 120, 60));
  painter.fillRect(image.rect(), sky);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 236, 170));
  // The sun sits on the right at (370, 96), clear of the centred title band that runs from y = 120
  // to 180.
  painter.drawEllipse(QPointF(370, 96), 44, 44);
  painter.setPen(Qt::white);
  QFont title(QStringLiteral("DejaVu Sans"), 34, QFont::Bold);
  painter.setFont(title);
  painter.drawText(QRect(0, 120, image.width(), 60), Qt::AlignCenter, QString::fromUtf8("Zinkraft\u00ae 3.0"));
  painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
  painter.drawText(QRect(0, 186, image.width(), 30), Qt::AlignCenter,
                   QStringLiteral("2D cartoon animation"));
  return image;
}

// A 22 x 22 icon: a rounded tile in a colour of its own with the label's
// first two letters.
QImage shelfIcon(const QString &label) {
  QImage image(22, 22, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // The hue, from 0 to 359, comes from the label's hash alone, so a label keeps its colour from
  // run to run, and different labels usually differ.
  const int hue = static_cast<int>(qHash(label) % 360);
  painter.setPen(QColor::fromHsv(hue, 200, 120));
  painter.setBrush(QColor::fromHsv(hue, 140, 230));
  painter.drawRoundedRect(QRectF(1.5, 1.5, 19, 19), 4, 4);
  painter.setPen(Qt::black);
  painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 7, QFont::Bold));
  // Only the first two letters are drawn; a one-letter label shows just that letter.
  painter.drawText(image.rect(), Qt::AlignCenter, label.left(2));
  return image;
}

// Three overlapping cards in the kind's own colour; kind 0 brings the front
// one up with an arrow (the sort tool), 1 repeats a key diamond (keyframes),
// 2 a node box (nodes).
QImage toolIcon(int kind) {
  QImage image(22, 22, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor fills[3] = {QColor(120, 150, 220), QColor(230, 190, 80), QColor(120, 200, 130)};
  painter.setPen(QColor(40, 40, 50));
  for (int i = 0; i < 3; ++i) {
    // Each card sits 4 pixels down and right of the last: i = 0, 1, 2 start at 1.5, 5.5 and 9.5,
    // so the front card ends at 20.5, inside the 22-pixel image.
    const QRectF card(1.5 + 4 * i, 1.5 + 4 * i, 11, 11);
    // This gives darker(130), darker(115) and darker(100) for i = 0, 1, 2. The back cards are
    // shaded, and the front card keeps the kind's own colour.
    painter.setBrush(fills[kind].darker(100 + 15 * (2 - i)));
    if (kind == 1) {
      const QPointF c = card.center();
      // A diamond with half-diagonals of 5.5 fits the 11-wide card around its centre.
      painter.drawPolygon(QPolygonF({c + QPointF(0, -5.5), c + QPointF(5.5, 0), c + QPointF(0, 5.5), c + QPointF(-5.5, 0)}));
    } else {
      painter.drawRect(card);
    }
  }
  if (kind == 0) {
    painter.setPen(QPen(QColor(200, 30, 30), 2));
    // A red upward arrow on the left edge, with its shaft from y = 19 to 12 and its two head
    // strokes meeting at (4, 11).
    painter.drawLine(QPointF(4, 19), QPointF(4, 12));
    painter.drawLine(QPointF(4, 11), QPointF(1.5, 14));
    painter.drawLine(QPointF(4, 11), QPointF(6.5, 14));
  }
  return image;
}

// The scene view palette's buttons: a glyph of what the tool does, dark on
// a light tile.
enum class PaletteGlyph { Translate, Rotate, Scale, Select, SetPivot, Combo, Camera };

QImage paletteIcon(PaletteGlyph glyph) {
  QImage image(22, 22, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(30, 40, 70), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const QPointF c(11, 11);
  const auto arrow = [&](QPointF from, QPointF to) {
    painter.drawLine(from, to);
    // d is the unit vector along the arrow and n is its perpendicular; each head stroke goes back
    // 3 along d and 2.5 to one side. For an arrow from (11, 11) to (19.5, 11): d = (1, 0), n = (0,
    // 1), and the strokes end at (16.5, 13.5) and (16.5, 8.5).
    const QPointF d = (to - from) / std::hypot((to - from).x(), (to - from).y());
    const QPointF n(-d.y(), d.x());
    painter.drawLine(to, to - 3 * d + 2.5 * n);
    painter.drawLine(to, to - 3 * d - 2.5 * n);
  };
  switch (glyph) {
  case PaletteGlyph::Translate:
    for (const QPointF d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)})
      arrow(c, c + 8.5 * d);
    break;
  case PaletteGlyph::Rotate:
    // The arc runs from 30 degrees anticlockwise through 280, leaving a 50-degree gap on the
    // right, where the arrow head sits.
    painter.drawArc(QRectF(3.5, 3.5, 15, 15), 30 * 16, 280 * 16);
    arrow(QPointF(16.5, 6), QPointF(18.2, 8.8));
    break;
  case PaletteGlyph::Scale:
    painter.drawRect(QRectF(2.5, 9.5, 10, 10));
    // The arrow runs from inside the box at the lower left out towards the icon's upper right
    // corner.
    arrow(QPointF(8, 14), QPointF(19, 3));
    break;
  case PaletteGlyph::Select:
    painter.setBrush(QColor(250, 250, 250));
    painter.drawPolygon(QPolygonF({QPointF(5, 2), QPointF(5, 18), QPointF(9, 14), QPointF(12, 20), QPointF(14.5, 19),
                                   QPointF(11.5, 13), QPointF(17, 13)}));
    break;
  case PaletteGlyph::SetPivot:
    painter.drawEllipse(c, 5, 5);
    painter.drawLine(QPointF(11, 1.5), QPointF(11, 20.5));
    painter.drawLine(QPointF(1.5, 11), QPointF(20.5, 11));
    break;
  case PaletteGlyph::Combo:
    painter.drawEllipse(c, 4, 4);
    for (const QPointF d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)})
      arrow(c + 5 * d, c + 9.5 * d);
    break;
  case PaletteGlyph::Camera:
    painter.setBrush(QColor(200, 205, 215));
    painter.drawRoundedRect(QRectF(2.5, 6.5, 17, 11), 2, 2);
    painter.drawRect(QRectF(7.5, 3.5, 6, 3));
    painter.drawEllipse(QPointF(11, 12), 3.5, 3.5);
    break;
  }
  return image;
}

// The icon that the desktop shows for scene and resource files: a page with
// a folded corner and the program's initial.
QImage sceneIcon() {
  QImage image(48, 48, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath page;
  // The outline skips the top-right corner, cutting from (30.5, 2.5) to (39.5, 11.5); the grey
  // triangle drawn next fills that cut as the fold.
  page.moveTo(8.5, 2.5);
  page.lineTo(30.5, 2.5);
  page.lineTo(39.5, 11.5);
  page.lineTo(39.5, 45.5);
  page.lineTo(8.5, 45.5);
  page.closeSubpath();
  painter.setPen(QPen(QColor(60, 60, 70), 1.0));
  painter.setBrush(QColor(250, 250, 245));
  painter.drawPath(page);
  painter.setBrush(QColor(214, 214, 220));
  painter.drawPolygon(QPolygonF({QPointF(30.5, 2.5), QPointF(30.5, 11.5), QPointF(39.5, 11.5)}));
  // The tile uses the splash's two sky colours, with its gradient spanning the tile's own height
  // from 16 to 40.
  QLinearGradient sky(0, 16, 0, 40);
  sky.setColorAt(0.0, QColor(32, 44, 92));
  sky.setColorAt(1.0, QColor(214, 120, 60));
  painter.setPen(Qt::NoPen);
  painter.setBrush(sky);
  painter.drawRoundedRect(QRectF(12, 16, 24, 24), 3, 3);
  painter.setPen(Qt::white);
  painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 12, QFont::Bold));
  painter.drawText(QRectF(12, 16, 24, 24), Qt::AlignCenter, QStringLiteral("Z"));
  return image;
}

// Rich text for QTextDocument, which renders the headings, lists, table and the &reg; entity in
// it.
const char kManual[] = R"(
<h1>Zinkraft&reg; 3.0 Manual</h1>
<p>Zinkraft is an authoring suite for two-dimensional cartoon animation. A scene is a tree of
nodes (cameras, transform, colour, blend and mask nodes, shaders that put images on geometry,
sounds); every property can be animated with keyframes.</p>
<h2>The main window</h2>
<ul>
<li><b>Resources</b> (left): the stored resources, the clipboard, the model sheet and the colours.</li>
<li><b>Scene</b> (centre): the scene view. Its dock can float as a window of its own.</li>
<li><b>Animation</b> (below the scene): the track view (dope sheet), the curve editor and the
play control.</li>
<li><b>Transformations</b> (right): node classes, cameras, geometry, shaders, sketches and
sounds, and the drawing order of the scene.</li>
</ul>
<p>The shelf tabs show icons only; rest the pointer on a tab to read its name. The window's size,
the division of its panes and a floating scene view are remembered from one run to the next.</p>
<h2>Commands</h2>
<table border="1" cellpadding="3">
<tr><th>Command</th><th>Keys</th></tr>
<tr><td>New, Open, Close, Save</td><td>Ctrl+N, Ctrl+O, Ctrl+W, Ctrl+S</td></tr>
<tr><td>Undo, Redo</td><td>Ctrl+Z, Ctrl+Y</td></tr>
<tr><td>Cut, Copy, Paste, Delete</td><td>Ctrl+X, Ctrl+C, Ctrl+V, Del</td></tr>
<tr><td>Play or pause, Stop</td><td>Ctrl+Space, Ctrl+.</td></tr>
<tr><td>Previous and next frame</td><td>Ctrl+Left, Ctrl+Right</td></tr>
<tr><td>Select group n, store the selection as group n</td><td>Ctrl+n, Ctrl+Alt+n</td></tr>
<tr><td>Render</td><td>Ctrl+R</td></tr>
<tr><td>This manual</td><td>F1</td></tr>
</table>
<h2>Files</h2>
<p>Scenes are ".zn2" files; resources ".znr". The four scenes opened last are listed at the end of
the File menu. Preferences are kept in the user's folder ($XDG_CONFIG_HOME/Zinkraft/).</p>
<p>Starting the program with a scene file as its argument opens that scene.</p>
)";

bool manual(const QString &path) {
  QPdfWriter pdf(path);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setTitle(QStringLiteral("Zinkraft 3.0 Manual"));
  pdf.setCreator(QStringLiteral("Zinkraft"));
  // At 96 per inch, pdf.width() and height() come out in those units. setPageSize below passes
  // them to the document, so it lays the text out to the page.
  pdf.setResolution(96);
  QTextDocument document;
  document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
  document.setHtml(QString::fromUtf8(kManual));
  document.setPageSize(QSizeF(pdf.width(), pdf.height()));
  QPainter painter;
  // begin fails when the writer cannot open its file; main then removes the partial file.
  if (!painter.begin(&pdf))
    return false;
  document.drawContents(&painter);
  // end finishes the PDF, and its result says whether that worked.
  return painter.end();
}

} // namespace

int main(int argc, char **argv) {
  // This must come before the QGuiApplication, which chooses its platform when constructed.
  // Offscreen lets the build run without a display while fonts and painting still work.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Checked after the application exists, because its constructor removes Qt's own options from
  // argc and argv.
  if (argc != 3) {
    std::fputs("usage: ZinkraftDataGen <form.ui> <bin folder>\n", stderr);
    return 2;
  }
  const QString form = QString::fromLocal8Bit(argv[1]);
  const QDir bin(QString::fromLocal8Bit(argv[2]));
  const QStringList labels = tabLabels(form);
  if (labels.isEmpty()) {
    std::fprintf(stderr, "No tab labels in [%s]\n", argv[1]);
    return 1;
  }
  // mkpath also makes missing parent folders, and it succeeds when the folder already exists.
  if (!bin.mkpath(QStringLiteral("UI")) || !bin.mkpath(QStringLiteral("Doc")))
    return 1;
  // Each write that fails ends the run with 1 at once; files written before it stay in place.
  if (!saveImage(splash(), bin.filePath(QStringLiteral("UI/Splash.png")), "PNG"))
    return 1;
  if (!saveImage(sceneIcon(), bin.filePath(QStringLiteral("UI/Zinkraft2Scene.ico")), "ICO"))
    return 1;
  // Each label names its file directly: a label "Scene" gives UI/Sceneshelf.xpm.
  for (const QString &label : labels)
    if (!saveImage(shelfIcon(label), bin.filePath(QStringLiteral("UI/%1shelf.xpm").arg(label)), "XPM"))
      return 1;
  // Indexed by kind, so the order here must match toolIcon's kinds 0, 1 and 2.
  const char *tools[] = {"UI/Sort_Tool.xpm", "UI/Copy_Keyframes.xpm", "UI/Copy_Nodes.xpm"};
  for (int kind = 0; kind < 3; ++kind)
    if (!saveImage(toolIcon(kind), bin.filePath(QString::fromLatin1(tools[kind])), "XPM"))
      return 1;
  const std::pair<PaletteGlyph, const char *> palette[] = {
      {PaletteGlyph::Translate, "UI/Translate_Tool.xpm"}, {PaletteGlyph::Rotate, "UI/Rotate_Tool.xpm"},
      {PaletteGlyph::Scale, "UI/Scale_Tool.xpm"},         {PaletteGlyph::Select, "UI/Select_Tool.xpm"},
      {PaletteGlyph::SetPivot, "UI/SetPivot_Tool.xpm"},   {PaletteGlyph::Combo, "UI/Combo_Tool.xpm"},
      {PaletteGlyph::Camera, "UI/Camera_Tool.xpm"}};
  for (const auto &[glyph, file] : palette)
    if (!saveImage(paletteIcon(glyph), bin.filePath(QString::fromLatin1(file)), "XPM"))
      return 1;
  for (const auto &[file, icon] : classIcons())
    if (!saveImage(icon, bin.filePath(QStringLiteral("UI/") + file), "ICO"))
      return 1;
  const QString pdfPath = bin.filePath(QStringLiteral("Doc/Zinkraft_Manual_v3.pdf"));
  // The PDF is written under a ".part" name first, so a failed write removes only that file and
  // leaves any earlier manual in place.
  const QString temporary = pdfPath + QStringLiteral(".part");
  if (!manual(temporary)) {
    QFile::remove(temporary);
    return 1;
  }
  // QFile::rename does not replace an existing file, so the old manual is removed first; a failed
  // rename exits with 1.
  QFile::remove(pdfPath);
  return QFile::rename(temporary, pdfPath) ? 0 : 1;
}
