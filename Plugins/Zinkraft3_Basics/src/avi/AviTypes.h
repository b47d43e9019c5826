#pragma once

// The records through which the film writer talks to the AVI layer, laid out
// and named as the files and the classic AVI programming interface have them.

#include <cstdint>

namespace avi {

using FOURCC = uint32_t;

constexpr FOURCC MakeFourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

constexpr FOURCC streamtypeVIDEO = MakeFourCC('v', 'i', 'd', 's');
constexpr FOURCC ICTYPE_VIDEO = MakeFourCC('v', 'i', 'd', 'c');
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t AVIIF_KEYFRAME = 0x10;
constexpr uint32_t OF_WRITE = 0x1;
constexpr uint32_t OF_CREATE = 0x1000;
constexpr uint32_t ICMF_CHOOSE_KEYFRAME = 0x1;
constexpr uint32_t ICMF_CHOOSE_DATARATE = 0x2;
constexpr uint32_t ICMF_COMPVARS_VALID = 0x1;
constexpr uint32_t AVICOMPRESSF_KEYFRAMES = 0x4;
constexpr uint32_t AVICOMPRESSF_DATARATE = 0x2;
constexpr uint32_t AVICOMPRESSF_VALID = 0x8;

struct RECT {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct AVISTREAMINFO {
  FOURCC fccType = 0;
  FOURCC fccHandler = 0;
  uint32_t dwFlags = 0;
  uint32_t dwCaps = 0;
  uint16_t wPriority = 0;
  uint16_t wLanguage = 0;
  uint32_t dwScale = 0;
  uint32_t dwRate = 0;
  uint32_t dwStart = 0;
  uint32_t dwLength = 0;
  uint32_t dwInitialFrames = 0;
  uint32_t dwSuggestedBufferSize = 0;
  int32_t dwQuality = 0;
  uint32_t dwSampleSize = 0;
  RECT rcFrame;
  uint32_t dwEditCount = 0;
  uint32_t dwFormatChangeCount = 0;
  char szName[64] = {};
};

struct BITMAPINFOHEADER {
  uint32_t biSize = 0;
  int32_t biWidth = 0;
  int32_t biHeight = 0;
  uint16_t biPlanes = 0;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// The chooser's answer.
struct COMPVARS {
  int32_t cbSize = 0;
  uint32_t dwFlags = 0;
  FOURCC fccType = 0;
  FOURCC fccHandler = 0;
  int32_t lKey = 0;      // a key frame every so many frames
  int32_t lDataRate = 0; // kilobytes per second, 0 for none
  int32_t lQ = 0;        // 0 to 10000, -1 for the codec's default
};

struct AVICOMPRESSOPTIONS {
  FOURCC fccType = 0;
  FOURCC fccHandler = 0;
  uint32_t dwKeyFrameEvery = 0;
  uint32_t dwQuality = 0;
  uint32_t dwBytesPerSecond = 0;
  uint32_t dwFlags = 0;
};

// The bytes of one row of a 24-bit frame as stored: padded to 4 bytes.
constexpr uint32_t PaddedRow(int32_t width) { return (uint32_t(width) * 3 + 3) & ~3u; }

} // namespace avi
