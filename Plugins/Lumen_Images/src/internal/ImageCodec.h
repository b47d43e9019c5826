#pragma once

// Image files to and from surface pixels, over QtGui's image I/O (PNG files
// are read through libpng). Surfaces hold packed rows with the bottom row of
// the picture first.

#include <QByteArray>
#include <QImage>
#include <QString>

class CEBFormat;
class CEBSurface;

namespace znx {

// Reads image `index` (0 the first) of the file. `format` is the Qt format
// name tried first. False with a reason in `error` when the file is missing,
// is not such an image, is cut short or is broken, or when its pixels would
// take more memory than "Largest image memory" allows (4 GB when unset).
bool ReadImageFile(const QString &file, const QByteArray &format, int index, QImage &image, QString &error);

// Whether the file's contents look like an image Qt can read.
bool CanReadImageFile(const QString &file, const QByteArray &format);

// Fills the surface with the picture: 8/8/8/8 RGBA when it has an alpha
// channel, else 8/8/8 RGB; bottom row first. Pixels the surface held are
// freed. False when the pixels cannot be allocated. The picture is taken
// over, so that a large one is not held twice over.
bool ImageToSurface(QImage image, CEBSurface &surface);

// Whether surfaces of that format can be written: one 8-bit component (as
// grey), or three, four or five 8-bit components holding red, green and
// blue (alpha kept when there is one).
bool CanWriteFormat(const CEBFormat &format);

// The surface's pixels as a picture (top row first); a null image when the
// format cannot be written. The surface must be locked.
QImage SurfaceToImage(const CEBSurface &surface, const unsigned char *pixels);

// Writes the picture as `format`. Qt writes most formats; GIF and TGA have
// writers of their own here.
bool WriteImageFile(const QImage &image, const QString &file, const QByteArray &format, QString &error);

// The two formats that Qt reads but does not write.
QByteArray EncodeGif(const QImage &image);
QByteArray EncodeTga(const QImage &image);

// Qt reads only TGA files that carry the version 2 footer: whether the bytes
// end with it, and adding it.
bool HasTgaFooter(const QByteArray &b);
void AppendTgaFooter(QByteArray &b);

} // namespace znx
