#pragma once

// PNG files read through libpng, which reads every form of the format as its
// authors meant it.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>

namespace znx {

// The reason a picture of width by height pixels is refused; empty when it
// is taken.
using PictureCheck = std::function<QString(int64_t width, int64_t height)>;

// Decodes the bytes of a PNG file: 8/8/8/8 RGBA when the file has an alpha
// channel or transparency by a tRNS chunk, else 8/8/8 RGB (grey and palette
// expanded, 16-bit samples scaled with rounding), top row first. The size is
// put to `check` before any pixel is made. False with a reason in `error`
// when the bytes are not a whole, sound PNG file or the picture is refused.
bool DecodePng(const QByteArray &bytes, const PictureCheck &check, QImage &image, QString &error);

} // namespace znx
