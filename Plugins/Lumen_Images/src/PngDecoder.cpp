#include "internal/PngDecoder.h"

#include <QtGlobal>

#include <png.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

namespace znx {

namespace {

// What Qt's reader said of a file it could not decode: the loader's log
// lines stay as they were.
constexpr const char *kUnreadable = "is not a readable image: Unable to read image data";

struct PngSource {
  const unsigned char *data;
  std::size_t size;
  std::size_t at;
};

// The callbacks and the two reading steps leave by longjmp when libpng
// fails: they hold nothing that has a destructor.
void ReadPngBytes(png_structp png, png_bytep out, std::size_t count) {
  auto *source = static_cast<PngSource *>(png_get_io_ptr(png));
  if (count > source->size - source->at)
    png_error(png, "Read Error");
  std::memcpy(out, source->data + source->at, count);
  source->at += count;
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  qWarning("libpng error: %s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp message) { qWarning("libpng warning: %s", message); }

bool ReadPngHeader(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_read_info(png, info);
  // Palette, small grey and tRNS to 8-bit channels with alpha; 16 bits to 8
  // by rounding, after the key colour has been matched on all 16.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  return true;
}

bool ReadPngRows(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png)))
    return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

// libpng's read and info structures, freed however the reading ends.
class PngReadStructs {
public:
  explicit PngReadStructs(PngSource &source)
      : m_Png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning)),
        m_Info(m_Png ? png_create_info_struct(m_Png) : nullptr) {
    if (!m_Png)
      return;
    png_set_read_fn(m_Png, &source, ReadPngBytes);
    // libpng allocates what a text, calibration or other ancillary chunk
    // claims before it reads a byte of it, however short the file. The
    // picture needs none of them but tRNS, which libpng keeps with the
    // critical chunks: every other chunk is read through in small pieces
    // and dropped, so that reading takes memory for the pixels alone.
    png_set_keep_unknown_chunks(m_Png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  }
  ~PngReadStructs() {
    if (m_Png)
      png_destroy_read_struct(&m_Png, m_Info ? &m_Info : nullptr, nullptr);
  }
  PngReadStructs(const PngReadStructs &) = delete;
  PngReadStructs &operator=(const PngReadStructs &) = delete;
  png_structp Png() const { return m_Png; }
  png_infop Info() const { return m_Info; }

private:
  png_structp m_Png;
  png_infop m_Info;
};

} // namespace

bool DecodePng(const QByteArray &bytes, const PictureCheck &check, QImage &image, QString &error) {
  image = QImage();
  PngSource source{reinterpret_cast<const unsigned char *>(bytes.constData()), std::size_t(bytes.size()), 0};
  if (source.size < 8 || png_sig_cmp(source.data, 0, 8) != 0) {
    error = kUnreadable;
    return false;
  }
  PngReadStructs structs(source);
  if (!structs.Info() || !ReadPngHeader(structs.Png(), structs.Info())) {
    error = kUnreadable;
    return false;
  }
  png_structp png = structs.Png();
  png_infop info = structs.Info();
  const int64_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (error = check(width, height); !error.isEmpty())
    return false;
  const int channels = png_get_channels(png, info);
  if (png_get_bit_depth(png, info) != 8 || (channels != 3 && channels != 4) ||
      png_get_rowbytes(png, info) != std::size_t(width) * std::size_t(channels)) {
    error = kUnreadable;
    return false;
  }
  QImage picture(int(width), int(height), channels == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  std::vector<png_bytep> rows;
  if (!picture.isNull()) {
    try {
      rows.resize(std::size_t(height));
    } catch (const std::bad_alloc &) {
      picture = QImage();
    }
  }
  if (picture.isNull()) {
    error = QString("is too large: %1 by %2 pixels do not fit in memory").arg(width).arg(height);
    return false;
  }
  for (int y = 0; y < int(height); ++y)
    rows[std::size_t(y)] = picture.scanLine(y);
  if (!ReadPngRows(png, info, rows.data())) {
    error = kUnreadable;
    return false;
  }
  image = std::move(picture);
  return true;
}

} // namespace znx
