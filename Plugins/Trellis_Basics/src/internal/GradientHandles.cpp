/*
 * Builds the gradient edit's handle pixmaps from character art at run time, so they take the
 * palette's colours. Each art grid becomes an in-memory XPM image whose colour table maps its
 * three colour characters to palette colours and '.' to transparency.
 */
#include "internal/GradientHandles.h"

#include <QByteArray>

#include <vector>

namespace znx {

namespace {

// Our own pixel art: '.' is clear, '1' light, '2' button face, '3' shadow.
// Swatches stand below the bar, left and right of a separator; the marker
// stands above it. A selected handle is drawn pressed in.
constexpr const char *kArt[3][2][9] = {
    {{"111111113", "122222233", "122222233", "122222233", "122222233", "122222233", "122222233", "122222233",
      "133333333"},
     {"333333331", "311111121", "312222221", "312222221", "312222221", "312222221", "312222221", "322222221",
      "111111111"}},
    {{"311111111", "331222222", "331222222", "331222222", "331222222", "331222222", "331222222", "331222222",
      "333333333"},
     {"133333333", "121111113", "122222213", "122222213", "122222213", "122222213", "122222213", "122222223",
      "111111111"}},
    {{"111111113", "122222233", "122222233", ".1222223.", ".1222223.", "..12223..", "..12223..", "...123...",
      "....3...."},
     {"333333331", "322222211", "322222211", ".3222221.", ".3222221.", "..32221..", "..32221..", "...321...",
      "....1...."}},
};

QPixmap makePixmap(const char *const (&rows)[9], const QPalette &palette) {
  std::vector<QByteArray> lines;
  // The XPM header says 9 by 9 pixels, 4 colour entries and one character per pixel; the colour
  // lines must come before the pixel rows.
  lines.emplace_back("9 9 4 1");
  lines.emplace_back(". c None");
  lines.push_back("1 c " + palette.color(QPalette::Light).name().toLatin1());
  lines.push_back("2 c " + palette.color(QPalette::Button).name().toLatin1());
  lines.push_back("3 c " + palette.color(QPalette::Shadow).name().toLatin1());
  for (const char *row : rows)
    lines.emplace_back(row);
  // These pointers borrow the text owned by lines, which lives until the return; by then QPixmap
  // has already parsed the image.
  std::vector<const char *> xpm;
  for (const QByteArray &line : lines)
    xpm.push_back(line.constData());
  return QPixmap(xpm.data());
}

} // namespace

// The pixmaps keep the colours the palette had at this call; a palette change needs a fresh Make.
GradientHandles GradientHandles::Make(const QPalette &palette) {
  GradientHandles handles;
  for (int kind = 0; kind < 3; ++kind)
    for (int selected = 0; selected < 2; ++selected)
      handles.pixmaps[size_t(kind)][size_t(selected)] = makePixmap(kArt[kind][selected], palette);
  return handles;
}

} // namespace znx
