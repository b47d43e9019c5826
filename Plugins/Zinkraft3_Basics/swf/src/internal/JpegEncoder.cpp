#include "internal/JpegEncoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>

#include <jpeglib.h>

namespace swfjpeg {

void FreeBuffer::operator()(uint8_t *p) const { std::free(p); }

namespace {
struct ErrorManager {
  jpeg_error_mgr m_Base;
  std::jmp_buf m_Jump;
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->m_Jump, 1);
}

void OnMessage(j_common_ptr) {}

// Holds nothing with a destructor: a libjpeg error jumps back out of it.
// The destination is set up by attach, after the error manager is in place.
template <class Attach>
bool Encode(const uint8_t *rgb, int width, int height, int quality, Attach attach) {
  if (!rgb || width <= 0 || height <= 0)
    return false;
  jpeg_compress_struct cinfo{};
  ErrorManager error{};
  cinfo.err = jpeg_std_error(&error.m_Base);
  error.m_Base.error_exit = OnError;
  error.m_Base.output_message = OnMessage;
  if (setjmp(error.m_Jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  attach(cinfo);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t stride = static_cast<size_t>(width) * 3;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<uint8_t *>(rgb) + cinfo.next_scanline * stride;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}
} // namespace

bool EncodeToMemory(const uint8_t *rgb, int width, int height, int quality, Buffer &jpeg, size_t &length) {
  jpeg.reset();
  length = 0;
  // The destination starts in a buffer of ours, which libjpeg never frees:
  // when it needs more it moves to buffers of its own and hands the last one
  // back at the end. Had it started in one of its own, a failure after it
  // grew would leave us a pointer to memory it already freed.
  const size_t initialSize = std::max<size_t>(16384, static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) / 2);
  Buffer initial(static_cast<uint8_t *>(std::malloc(initialSize)));
  if (!initial)
    return false;
  unsigned char *buffer = initial.get();
  unsigned long size = static_cast<unsigned long>(initialSize);
  const bool done = Encode(rgb, width, height, quality,
                           [&](jpeg_compress_struct &cinfo) { jpeg_mem_dest(&cinfo, &buffer, &size); });
  if (!done || size == 0)
    return false;
  if (buffer == initial.get())
    jpeg = std::move(initial);
  else
    jpeg.reset(buffer);
  length = size;
  return true;
}

bool EncodeToFile(const uint8_t *rgb, int width, int height, int quality, std::FILE *file) {
  return file && Encode(rgb, width, height, quality,
                        [&](jpeg_compress_struct &cinfo) { jpeg_stdio_dest(&cinfo, file); });
}

} // namespace swfjpeg
