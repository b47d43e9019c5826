#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "AviTypes.h"

namespace avi {

// A codec the chooser offers.
struct CodecInfo {
  FOURCC handler;
  const char *name;
  int defaultQuality; // 0 to 100, the meaning of quality -1
};

constexpr FOURCC kUncompressed = MakeFourCC('D', 'I', 'B', ' ');
constexpr FOURCC kMotionJpeg = MakeFourCC('M', 'J', 'P', 'G');

// In the order the chooser lists them.
std::span<const CodecInfo> Codecs();
const CodecInfo *FindCodec(FOURCC handler);

// Turns 24-bit frames (BGR, rows bottom-up, padded to 4 bytes, as the input
// format gives them) into the stream's samples.
class Compressor {
public:
  virtual ~Compressor() = default;
  // Null for a codec that is not offered or an input it does not take.
  // quality is 0 to 10000, -1 for the codec's default.
  static std::unique_ptr<Compressor> Make(FOURCC handler, const BITMAPINFOHEADER &input, int32_t quality);

  // The format of the samples, written as the stream's "strf".
  const BITMAPINFOHEADER &GetOutputFormat() const { return m_Output; }
  // One frame of input.biSizeImage bytes; the sample stays valid until the
  // next call. False when the codec fails.
  virtual bool Compress(const uint8_t *frame, std::span<const uint8_t> &sample) = 0;

protected:
  BITMAPINFOHEADER m_Output;
};

} // namespace avi
