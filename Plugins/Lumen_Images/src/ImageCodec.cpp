#include "internal/ImageCodec.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include "CEBFileStream.h"
#include "CEBSaveFileStream.h"
#include "CEBFormat.h"
#include "CEBRegistry.h"
#include "CEBSurface.h"
#include "internal/PngDecoder.h"

namespace znx {

namespace {

uint32_t ReadLE32(const QByteArray &b, int at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}

uint16_t ReadLE16(const QByteArray &b, int at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

uint32_t ReadBE32(const QByteArray &b, qsizetype at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
         uint32_t(uint8_t(b[at + 3]));
}

bool Fail(QString &error, const char *reason) {
  error = reason;
  return false;
}

bool IsCompleteBitmap(const QByteArray &b, QString &error) {
  if (b.size() < 26)
    return true; // too short for a header: the decoder refuses it
  const uint32_t offset = ReadLE32(b, 10);
  const uint32_t headerSize = ReadLE32(b, 14);
  int64_t width, height, bits, compression = 0, imageSize = 0;
  if (headerSize == 12) {
    width = ReadLE16(b, 18);
    height = ReadLE16(b, 20);
    bits = ReadLE16(b, 24);
  } else if (b.size() >= 38) {
    width = int32_t(ReadLE32(b, 18));
    height = int32_t(ReadLE32(b, 22));
    bits = ReadLE16(b, 28);
    compression = ReadLE32(b, 30);
    imageSize = ReadLE32(b, 34);
  } else {
    return true;
  }
  // Uncompressed rows (plain or with bit fields) are 4-byte aligned;
  // compressed data has the size its header gives. Rows are counted against
  // the bytes there are, so that a hostile size cannot overflow the product.
  const int64_t room = b.size() - int64_t(offset);
  bool fits = imageSize <= room;
  if (compression == 0 || compression == 3 || compression == 6) {
    const int64_t row = ((std::abs(width) * bits + 31) / 32) * 4;
    fits = room >= 0 && (row == 0 || std::abs(height) <= room / row);
  }
  if (!fits)
    return Fail(error, "is cut short: the bitmap holds fewer rows than its header declares");
  return true;
}

// Walks the blocks of a GIF up to its trailer.
bool IsCompleteGif(const QByteArray &b, QString &error) {
  const int64_t size = b.size();
  const auto byte = [&b](int64_t at) { return uint8_t(b[qsizetype(at)]); };
  int64_t at = 13;
  if (size < at)
    return Fail(error, "is cut short: the GIF header is incomplete");
  if (byte(10) & 0x80)
    at += 3 * (int64_t(2) << (byte(10) & 7));
  // Data sub-blocks: a length byte, that many bytes, until a length of 0.
  const auto skipBlocks = [&]() {
    while (at < size) {
      const int length = byte(at++);
      if (length == 0)
        return true;
      at += length;
    }
    return false;
  };
  while (at < size) {
    const uint8_t kind = byte(at++);
    if (kind == 0x3B)
      return true;
    if (kind == 0x21) {
      ++at; // label
      if (!skipBlocks())
        break;
    } else if (kind == 0x2C) {
      if (at + 9 > size)
        break;
      const uint8_t packed = byte(at + 8);
      at += 9;
      if (packed & 0x80)
        at += 3 * (int64_t(2) << (packed & 7));
      ++at; // LZW code size
      if (!skipBlocks())
        break;
    } else {
      return Fail(error, "is broken: the GIF holds an unknown block");
    }
  }
  return Fail(error, "is cut short: the GIF ends before its trailer");
}

// Walks the segments of a JPEG up to its end-of-image marker. Cameras often
// append data after it (a video, a maker's trailer), and embedded thumbnails
// carry markers of their own: only the picture's own end counts.
bool IsCompleteJpeg(const QByteArray &b, QString &error) {
  const qsizetype size = b.size();
  const auto byte = [&b](qsizetype at) { return uint8_t(b[at]); };
  const auto isRestart = [](uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; };
  qsizetype at = 2;
  while (at + 1 < size) {
    // Fill bytes and stray bytes between segments are skipped, as the
    // decoder does.
    if (byte(at) != 0xFF || byte(at + 1) == 0xFF) {
      ++at;
      continue;
    }
    const uint8_t marker = byte(at + 1);
    at += 2;
    if (marker == 0xD9)
      return true;
    if (marker == 0x01 || isRestart(marker))
      continue;
    if (at + 2 > size)
      break;
    at += qsizetype(byte(at)) << 8 | byte(at + 1);
    if (marker == 0xDA) {
      // Coded data runs to the next marker that is neither a stuffed zero
      // nor a restart.
      while (at + 1 < size && !(byte(at) == 0xFF && byte(at + 1) != 0 && !isRestart(byte(at + 1))))
        ++at;
    }
  }
  return Fail(error, "is cut short: the JPEG data has no end marker");
}

// Uncompressed true colour, the kind that Qt reads: the header, the
// identification text, the colour map and every pixel must be there.
bool IsCompleteTga(const QByteArray &b, qsizetype size, QString &error) {
  if (size < 18)
    return Fail(error, "is cut short: the TGA header is incomplete");
  const int64_t mapBytes = int64_t(ReadLE16(b, 5)) * ((uint8_t(b[7]) + 7) / 8);
  const int64_t pixels = int64_t(ReadLE16(b, 12)) * ReadLE16(b, 14) * ((uint8_t(b[16]) + 7) / 8);
  if (uint8_t(b[2]) == 2 && 18 + uint8_t(b[0]) + mapBytes + pixels > size)
    return Fail(error, "is cut short: the TGA holds fewer pixels than its header declares");
  return true;
}

constexpr char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// Qt's own PNG reader allocates what a chunk claims before it reads the
// chunk, however short the data: PNG data that Qt reads must hold every
// chunk it claims up to its end chunk, so that Qt takes memory in
// proportion to the file. `at` is where the data's signature starts, `end`
// where the data ends.
bool PngChunksFit(const QByteArray &b, qsizetype at, qsizetype end) {
  for (at += 8; end - at >= 8; at += 12 + qsizetype(ReadBE32(b, at))) {
    if (qsizetype(ReadBE32(b, at)) > end - at - 12)
      return false;
    if (std::memcmp(b.constData() + at + 4, "IEND", 4) == 0)
      return true;
  }
  return true;
}

// Qt reads an icon's PNG pictures with its own PNG reader, jumping straight
// to the picture asked for: the one whose entry points at PNG data is
// checked up to the end of the file. A directory without that entry is
// refused by Qt.
bool IconPngChunksFit(const QByteArray &b, int index) {
  const int64_t size = b.size(), entry = 6 + int64_t(index) * 16;
  if (size < 6 || index >= ReadLE16(b, 4) || entry + 16 > size)
    return true;
  const int64_t at = ReadLE32(b, int(entry) + 12);
  if (at + 8 > size || std::memcmp(b.constData() + at, kPngSignature, 8) != 0)
    return true;
  return PngChunksFit(b, qsizetype(at), qsizetype(size));
}

constexpr const char *kPngChunkPastEnd = "is cut short: a PNG chunk claims more bytes than follow it";

// Some decoders fill in what a cut-short file lacks and report success. The
// file's own structure tells whether it is whole. `index` is the image that
// is to be read.
bool IsComplete(const QByteArray &b, const QByteArray &format, int index, QString &error) {
  const qsizetype size = b.size();
  if (b.startsWith("\x89PNG")) {
    // The closing chunk: "IEND" and its checksum end the file.
    const qsizetype end = b.lastIndexOf("IEND");
    if (end < 0 || end + 8 > size)
      return Fail(error, "is cut short: the PNG has no end chunk");
    // PNG files are read through libpng, which passes over the chunks the
    // picture does not use; under another format's name, where Qt has no
    // reader of that name, Qt's PNG reader takes the data.
    if (format != "png" && !PngChunksFit(b, 0, size))
      return Fail(error, kPngChunkPastEnd);
    return true;
  }
  if (format == "ico" && !IconPngChunksFit(b, index))
    return Fail(error, kPngChunkPastEnd);
  if (size >= 3 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8 && uint8_t(b[2]) == 0xFF)
    return IsCompleteJpeg(b, error);
  if (b.startsWith("BM"))
    return IsCompleteBitmap(b, error);
  if (b.startsWith("GIF8"))
    return IsCompleteGif(b, error);
  if (b.startsWith("/* XPM */")) {
    const QByteArray text = b.trimmed();
    if (!text.endsWith(';') || !text.chopped(1).trimmed().endsWith('}'))
      return Fail(error, "is cut short: the XPM text is not closed");
    return true;
  }
  if (format == "tga")
    return IsCompleteTga(b, size, error);
  return true;
}

// The most memory one picture may take as a surface, four bytes a pixel:
// what "Largest image memory" allows when it is set, else what 32 bits of
// bytes count, the most that preference can name.
struct PictureBound {
  int64_t bytes;
  const char *setBy;
};

PictureBound ReadingBound() {
  if (const uint32_t set = CEBRegistry::Getu32("SurfaceMemorySizeMax"); set > 0)
    return {int64_t(set), "that Largest image memory allows"};
  return {int64_t(UINT32_MAX), "that one picture may take"};
}

constexpr int64_t kMegabyte = int64_t(1) << 20;

// The reason a picture of that size is refused; empty when it fits.
QString TooLarge(int64_t width, int64_t height, const PictureBound &bound) {
  const int64_t need = width * height * 4;
  if (need <= bound.bytes)
    return {};
  return QString("is too large: %1 by %2 pixels need %3 MB, more than the %4 MB %5")
      .arg(width)
      .arg(height)
      .arg((need + kMegabyte - 1) / kMegabyte)
      .arg(bound.bytes / kMegabyte)
      .arg(QLatin1String(bound.setBy));
}

// Qt's own bound on what its readers allocate, for the time of one read.
// Qt counts the pixels as it decodes them, up to eight bytes each: twice
// ours leaves the refusal to our count, while a reader that cannot tell a
// size before decoding still never allocates without end.
class QtReadingLimit {
public:
  explicit QtReadingLimit(const PictureBound &bound) : m_Was(QImageReader::allocationLimit()) {
    QImageReader::setAllocationLimit(int(std::min<int64_t>(2 * bound.bytes / kMegabyte + 1, INT_MAX)));
  }
  ~QtReadingLimit() { QImageReader::setAllocationLimit(m_Was); }
  QtReadingLimit(const QtReadingLimit &) = delete;
  QtReadingLimit &operator=(const QtReadingLimit &) = delete;

private:
  int m_Was;
};

// The whole file, or false with why it cannot be opened. Opened through
// the file stream, which opens only a regular file: QFile waits on a pipe
// for a writer and reads a device without end.
bool ReadBytes(const QString &file, QByteArray &bytes, QString &error) {
  const CEBString path(QFile::encodeName(file).constData());
  CEBFileStream stream;
  if (!stream.Open(path, CEBFileStream::ModeRead)) {
    const std::string why = CEBFileStream::WhyNotReadable(path);
    error = why.empty() ? QString("cannot be opened") : "cannot be opened: " + QString::fromStdString(why);
    return false;
  }
  constexpr int32_t kChunk = 1 << 20;
  if (const int32_t size = stream.GetSize(); size > 0)
    bytes.reserve(size);
  for (int32_t read = kChunk; read == kChunk;) {
    const qsizetype at = bytes.size();
    bytes.resize(at + kChunk);
    read = std::max(stream.Read(bytes.data() + at, kChunk), 0);
    bytes.resize(at + read);
  }
  return true;
}

// The file is replaced only once all of it is written and made to last, so
// that a failed save (a full disk) never leaves half a picture or an empty
// file behind. The reason is the system's.
bool WriteBytes(const QByteArray &bytes, const QString &file, QString &error) {
  CEBSaveFileStream out;
  bool written = out.Open(CEBString(QFile::encodeName(file).constData()));
  constexpr qsizetype kChunk = qsizetype(1) << 30;
  for (qsizetype at = 0; written && at < bytes.size(); at += kChunk) {
    const auto count = int32_t(std::min(kChunk, bytes.size() - at));
    written = out.Write(bytes.constData() + at, count) == count;
  }
  if (written && out.Commit())
    return true;
  error = out.GetError() != 0 ? QString::fromStdString(std::generic_category().message(out.GetError()))
                              : QString("the file could not be written");
  return false;
}

} // namespace

bool ReadImageFile(const QString &file, const QByteArray &format, int index, QImage &image, QString &error) {
  QByteArray bytes;
  if (!ReadBytes(file, bytes, error))
    return false;
  if (bytes.isEmpty())
    return Fail(error, "is empty");
  if (!IsComplete(bytes, format, index, error))
    return false;
  const PictureBound bound = ReadingBound();
  if (format == "png") {
    // Qt's own decoder garbles some forms (16-bit RGB with a tRNS key): PNG
    // files are read through libpng. A PNG file holds one image.
    if (index > 0) {
      error = QString("holds no image #%1").arg(index);
      return false;
    }
    return DecodePng(bytes, [&bound](int64_t width, int64_t height) { return TooLarge(width, height, bound); }, image,
                     error);
  }
  if (format == "tga" && !HasTgaFooter(bytes))
    AppendTgaFooter(bytes);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  const QtReadingLimit limit(bound);
  const int count = reader.imageCount();
  if (index > 0 && count > 0 && index >= count) {
    error = QString("holds no image #%1").arg(index);
    return false;
  }
  if (index > 0 && !reader.jumpToImage(index)) {
    // Not every decoder jumps: read the images before it.
    for (int i = 0; i < index; ++i) {
      QImage skipped;
      if (!reader.read(&skipped)) {
        error = QString("holds no image #%1").arg(index);
        return false;
      }
    }
  }
  // A size told before decoding is held to the bound before any pixel is
  // made; the picture read is held to it in any case.
  if (const QSize size = reader.size(); size.isValid())
    if (error = TooLarge(size.width(), size.height(), bound); !error.isEmpty())
      return false;
  if (!reader.read(&image) || image.isNull()) {
    error = "is not a readable image: " + reader.errorString();
    image = QImage();
    return false;
  }
  if (error = TooLarge(image.width(), image.height(), bound); !error.isEmpty()) {
    image = QImage();
    return false;
  }
  return true;
}

bool CanReadImageFile(const QString &file, const QByteArray &format) {
  QByteArray bytes;
  if (QString error; !ReadBytes(file, bytes, error))
    return false;
  if (format == "tga" && !HasTgaFooter(bytes))
    AppendTgaFooter(bytes);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return QImageReader(&buffer, format).canRead();
}

bool ImageToSurface(QImage image, CEBSurface &surface) {
  const bool alpha = image.hasAlphaChannel();
  // Converted in place where Qt can: a large picture is held twice at most.
  image.convertTo(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  const QImage &rows = image;
  if (rows.isNull())
    return false;
  const CEBFormat format = alpha ? CEBFormat::RGBA() : CEBFormat::RGB();
  const int width = rows.width(), height = rows.height();
  const std::size_t pitch = std::size_t(width) * format.GetBytesPerPixel();
  // The pixels are made apart first, so that a surface read again keeps
  // what it holds when there is no room for the new ones.
  std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[pitch * std::size_t(height)]);
  if (!block)
    return false;
  for (int y = 0; y < height; ++y)
    std::memcpy(block.get() + pitch * std::size_t(y), rows.constScanLine(height - 1 - y), pitch);
  surface.Destroy();
  surface.Create(format, width, height, block.release(), nullptr);
  // Listeners of the surface learn of the new pixels.
  surface.Lock(true);
  surface.Unlock(true);
  return true;
}

bool CanWriteFormat(const CEBFormat &format) {
  switch (format.GetType()) {
  case CEBFormat::Type8:
    return true;
  case CEBFormat::Type888:
  case CEBFormat::Type8888:
  case CEBFormat::Type88888:
    return format.HasComponent(CEBFormat::R, CEBFormat::G, CEBFormat::B);
  default:
    return false;
  }
}

QImage SurfaceToImage(const CEBSurface &surface, const unsigned char *pixels) {
  const CEBFormat &format = *surface.GetFormat();
  const int width = surface.GetWidth();
  const int height = surface.GetHeight();
  if (!pixels || !CanWriteFormat(format) || width <= 0 || height <= 0)
    return QImage();
  const std::size_t pitch = std::size_t(surface.GetPitch());

  if (format.GetType() == CEBFormat::Type8) {
    QImage grey(width, height, QImage::Format_Grayscale8);
    if (grey.isNull())
      return grey;
    for (int y = 0; y < height; ++y)
      std::memcpy(grey.scanLine(height - 1 - y), pixels + pitch * std::size_t(y), std::size_t(width));
    return grey;
  }

  const int bytes = format.GetBytesPerPixel();
  const bool alpha = format.HasComponent(CEBFormat::A);
  const int r = format.GetIndex(CEBFormat::R), g = format.GetIndex(CEBFormat::G),
            b = format.GetIndex(CEBFormat::B), a = alpha ? format.GetIndex(CEBFormat::A) : 0;
  QImage picture(width, height, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  if (picture.isNull())
    return picture;
  for (int y = 0; y < height; ++y) {
    const unsigned char *s = pixels + pitch * std::size_t(y);
    uchar *d = picture.scanLine(height - 1 - y);
    for (int x = 0; x < width; ++x, s += bytes) {
      *d++ = s[r];
      *d++ = s[g];
      *d++ = s[b];
      if (alpha)
        *d++ = s[a];
    }
  }
  return picture;
}

bool WriteImageFile(const QImage &image, const QString &file, const QByteArray &format, QString &error) {
  if (format == "gif" || format == "tga") {
    // Our own writers give nothing when the picture cannot be converted;
    // an empty file must not replace the one there.
    const QByteArray bytes = format == "gif" ? EncodeGif(image) : EncodeTga(image);
    if (bytes.isEmpty()) {
      error = "the picture could not be encoded";
      return false;
    }
    return WriteBytes(bytes, file, error);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  // Rendered frames keep their detail: lossless WebP, fine JPEG.
  if (format == "webp")
    writer.setQuality(100);
  else if (format == "jpeg" || format == "jpg")
    writer.setQuality(90);
  if (!writer.write(image)) {
    error = writer.errorString();
    return false;
  }
  buffer.close();
  return WriteBytes(bytes, file, error);
}

} // namespace znx
