#include "internal/ImageCodec.h"

#include <QImage>

namespace znx {

namespace {

// Qt reads only TGA files that carry the version 2 footer; older files are
// the same pictures without it.
constexpr char kTgaFooter[] = "TRUEVISION-XFILE.";

} // namespace

bool HasTgaFooter(const QByteArray &b) {
  return b.size() >= 44 && b.endsWith(QByteArray(kTgaFooter, sizeof kTgaFooter));
}

void AppendTgaFooter(QByteArray &b) {
  b.append(QByteArray(8, '\0')); // no extension area, no developer directory
  b.append(kTgaFooter, sizeof kTgaFooter);
}

QByteArray EncodeTga(const QImage &image) {
  const bool alpha = image.hasAlphaChannel();
  const QImage rows = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  const int width = rows.width(), height = rows.height();
  if (rows.isNull() || width > 0xFFFF || height > 0xFFFF)
    return QByteArray();
  const int bytes = alpha ? 4 : 3;
  QByteArray out;
  out.reserve(18 + qsizetype(width) * height * bytes);
  // Uncompressed true colour, origin at the bottom left: rows bottom up,
  // pixels blue, green, red (alpha).
  const char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                           char(width & 0xFF), char(width >> 8), char(height & 0xFF), char(height >> 8),
                           char(bytes * 8), char(alpha ? 8 : 0)};
  out.append(header, 18);
  for (int y = height - 1; y >= 0; --y) {
    const uchar *s = rows.constScanLine(y);
    for (int x = 0; x < width; ++x, s += bytes) {
      out.append(char(s[2]));
      out.append(char(s[1]));
      out.append(char(s[0]));
      if (alpha)
        out.append(char(s[3]));
    }
  }
  AppendTgaFooter(out);
  return out;
}

} // namespace znx
