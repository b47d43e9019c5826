/*
 * Turns 24-bit bottom-up BGR frames into AVI samples for the two codecs in kCodecs.
 * Compressor::Make looks the handler up, checks the input with IsInput24, and builds one of two
 * compressors. Uncompressed hands back the caller's frame as the sample. MotionJpeg encodes each
 * frame into a buffer it keeps and reuses across frames. A libjpeg error comes back to Compress
 * through a longjmp, and Compress then returns false. Each compressor sets m_Output, the format
 * the stream header is written with.
 */
#include "AviCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace avi {

namespace {

const CodecInfo kCodecs[] = {
    {kUncompressed, "Full Frames (Uncompressed)", 100},
    {kMotionJpeg, "Motion JPEG", 75},
};

// Accepts only positive width and height (rows stored bottom-up), 24 bits, no compression, and an
// image size that covers every padded row. For example, width 101 needs 304-byte rows, so 480 rows
// need at least 145920 bytes.
bool IsInput24(const BITMAPINFOHEADER &input) {
  return input.biSize == 40 && input.biWidth > 0 && input.biHeight > 0 && input.biBitCount == 24 &&
         input.biCompression == BI_RGB && input.biSizeImage >= PaddedRow(input.biWidth) * uint64_t(input.biHeight);
}

// The frame is stored as it comes.
class Uncompressed final : public Compressor {
public:
  // The output format is the input's, and the sample points straight at the caller's frame with no
  // copy.
  explicit Uncompressed(const BITMAPINFOHEADER &input) { m_Output = input; }
  bool Compress(const uint8_t *frame, std::span<const uint8_t> &sample) override {
    sample = {frame, m_Output.biSizeImage};
    return true;
  }
};

// libjpeg reports fatal errors through error_exit, which must not return.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// The cast holds because manager is the first member of JpegError, so the err pointer libjpeg
// keeps is the JpegError's address.
void JpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1); }

// One baseline JPEG per frame, rows turned top-down.
class MotionJpeg final : public Compressor {
public:
  MotionJpeg(const BITMAPINFOHEADER &input, int quality)
      : m_Width(input.biWidth), m_Height(input.biHeight), m_Stride(PaddedRow(input.biWidth)), m_Quality(quality) {
    m_Output = input;
    m_Output.biCompression = kMotionJpeg;
    // biSizeImage is set to the padded raw size, not to any one JPEG's size.
    m_Output.biSizeImage = m_Stride * uint32_t(m_Height);
    m_Rows.resize(size_t(m_Height));
    m_Info.err = jpeg_std_error(&m_Error.manager);
    m_Error.manager.error_exit = JpegErrorExit;
    // Silences libjpeg's messages; a failure reaches the caller only as a false result.
    m_Error.manager.output_message = [](j_common_ptr) {};
    jpeg_create_compress(&m_Info);
  }
  ~MotionJpeg() override {
    jpeg_destroy_compress(&m_Info);
    std::free(m_Buffer);
  }
  MotionJpeg(const MotionJpeg &) = delete;
  MotionJpeg &operator=(const MotionJpeg &) = delete;

  bool Compress(const uint8_t *frame, std::span<const uint8_t> &sample) override {
    if (!m_Buffer) {
      // Room for any frame that is not larger than its pixels: libjpeg
      // grows a buffer of its own only past that.
      m_BufferSize = (unsigned long)(m_Stride) * (unsigned long)(m_Height) + 65536;
      m_Buffer = static_cast<unsigned char *>(std::malloc(m_BufferSize));
      if (!m_Buffer)
        return false;
    }
    // libjpeg takes rows top-down, so JPEG row y is frame row height-1-y; with 480 rows, row 0
    // points at stored row 479.
    for (int y = 0; y < m_Height; ++y)
      m_Rows[size_t(y)] = const_cast<JSAMPROW>(frame + size_t(m_Height - 1 - y) * m_Stride);
    // Members, not locals: they must hold their values across the jump.
    m_Out = m_Buffer;
    m_OutSize = m_BufferSize;
    // On a libjpeg error, any buffer libjpeg grew is freed, and the abort lets m_Info start the
    // next frame afresh.
    if (setjmp(m_Error.jump)) {
      if (m_Out != m_Buffer)
        std::free(m_Out);
      jpeg_abort_compress(&m_Info);
      return false;
    }
    jpeg_mem_dest(&m_Info, &m_Out, &m_OutSize);
    m_Info.image_width = JDIMENSION(m_Width);
    m_Info.image_height = JDIMENSION(m_Height);
    m_Info.input_components = 3;
    // in_color_space must be set before jpeg_set_defaults, which reads it; JCS_EXT_BGR is
    // libjpeg-turbo's name for the frames' byte order.
    m_Info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&m_Info);
    jpeg_set_quality(&m_Info, m_Quality, TRUE);
    jpeg_start_compress(&m_Info, TRUE);
    // libjpeg may take fewer rows than offered, so the loop goes on from next_scanline until every
    // row is written.
    while (m_Info.next_scanline < m_Info.image_height)
      jpeg_write_scanlines(&m_Info, m_Rows.data() + m_Info.next_scanline, m_Info.image_height - m_Info.next_scanline);
    jpeg_finish_compress(&m_Info);
    // A buffer that libjpeg grew holds at least the frame: it becomes ours.
    if (m_Out != m_Buffer) {
      std::free(m_Buffer);
      m_Buffer = m_Out;
      m_BufferSize = m_OutSize;
    }
    sample = {m_Out, size_t(m_OutSize)};
    return true;
  }

private:
  int m_Width;
  int m_Height;
  uint32_t m_Stride;
  int m_Quality;
  std::vector<JSAMPROW> m_Rows;
  jpeg_compress_struct m_Info{};
  JpegError m_Error{};
  unsigned char *m_Buffer = nullptr;
  unsigned long m_BufferSize = 0;
  unsigned char *m_Out = nullptr;
  unsigned long m_OutSize = 0;
};

} // namespace

std::span<const CodecInfo> Codecs() { return kCodecs; }

const CodecInfo *FindCodec(FOURCC handler) {
  for (const CodecInfo &codec : kCodecs)
    if (codec.handler == handler)
      return &codec;
  return nullptr;
}

// Null for an unknown handler or for an input that IsInput24 refuses.
std::unique_ptr<Compressor> Compressor::Make(FOURCC handler, const BITMAPINFOHEADER &input, int32_t quality) {
  const CodecInfo *codec = FindCodec(handler);
  if (!codec || !IsInput24(input))
    return nullptr;
  if (handler == kUncompressed)
    return std::make_unique<Uncompressed>(input);
  // Quality 0 to 10000 becomes a percent clamped to 1..100: 7500 gives 75 and 50 gives 1. A value
  // of -1 takes the codec's default, which is 75 for Motion JPEG.
  const int percent = quality < 0 ? codec->defaultQuality : std::max(1, std::min(100, int(quality / 100)));
  return std::make_unique<MotionJpeg>(input, percent);
}

} // namespace avi
