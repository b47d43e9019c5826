/*
 * Encodes a QImage as a one-frame GIF89a. EncodeGif converts the picture to RGBA and builds a
 * palette: the picture's own colours when there are at most 255, otherwise a fixed 6 x 7 x 6 cube,
 * plus one transparent entry if needed. It maps every pixel to a palette index, then writes the
 * header, the colour table and an optional transparency block. EncodeLzw turns the indices into
 * variable-width codes, and GifCodeWriter packs those codes into length-prefixed sub-blocks.
 * Finish must follow the last Put, because it writes the leftover bits and the zero-length
 * terminator.
 */
#include "internal/ImageCodec.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace znx {

namespace {

// Variable-length LZW codes packed from the lowest bit, in sub-blocks of at
// most 255 bytes.
class GifCodeWriter {
public:
  explicit GifCodeWriter(QByteArray &out) : m_Out(out) {}
  void Put(int code, int bits) {
    // Fewer than 8 bits are pending on entry and codes are at most 12 bits, so the accumulator
    // holds at most 19 bits.
    m_Bits |= uint32_t(code) << m_Count;
    m_Count += bits;
    while (m_Count >= 8) {
      Byte(uint8_t(m_Bits & 0xFF));
      m_Bits >>= 8;
      m_Count -= 8;
    }
  }
  void Finish() {
    if (m_Count > 0)
      Byte(uint8_t(m_Bits & 0xFF));
    Flush();
    m_Out.append('\0');
  }

private:
  void Byte(uint8_t b) {
    m_Block[m_Size++] = char(b);
    if (m_Size == 255)
      Flush();
  }
  void Flush() {
    if (m_Size == 0)
      return;
    m_Out.append(char(m_Size));
    m_Out.append(m_Block, m_Size);
    m_Size = 0;
  }

  QByteArray &m_Out;
  uint32_t m_Bits = 0;
  int m_Count = 0;
  char m_Block[255];
  int m_Size = 0;
};

void EncodeLzw(const std::vector<uint8_t> &indices, int minCodeSize, QByteArray &out) {
  out.append(char(minCodeSize));
  GifCodeWriter writer(out);
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  int next = end + 1;
  int bits = minCodeSize + 1;
  std::unordered_map<uint32_t, int> table;
  table.reserve(8192);
  writer.Put(clear, bits);
  int prefix = -1;
  for (const uint8_t index : indices) {
    if (prefix < 0) {
      prefix = index;
      continue;
    }
    // A code is below 4096, so shifting it past the byte gives each prefix and byte pair its own
    // key.
    const uint32_t key = uint32_t(prefix) << 8 | index;
    const auto found = table.find(key);
    if (found != table.end()) {
      prefix = found->second;
      continue;
    }
    writer.Put(prefix, bits);
    // The code table stops at 4096 entries; when it is full, a clear code resets both the encoder
    // and the decoder to the starting width.
    if (next < 4096) {
      table.emplace(key, next);
      // The decoder widens its codes once the table reaches the next power.
      if (next == (1 << bits) && bits < 12)
        ++bits;
      ++next;
    } else {
      writer.Put(clear, bits);
      table.clear();
      next = end + 1;
      bits = minCodeSize + 1;
    }
    prefix = index;
  }
  // With no pixels, the prefix stays -1, so only the clear and end codes are written.
  if (prefix >= 0)
    writer.Put(prefix, bits);
  writer.Put(end, bits);
  writer.Finish();
}

} // namespace

QByteArray EncodeGif(const QImage &image) {
  const QImage rows = image.convertToFormat(QImage::Format_RGBA8888);
  const int width = rows.width(), height = rows.height();
  if (rows.isNull() || width > 0xFFFF || height > 0xFFFF)
    return QByteArray();

  // The palette: the picture's own colours when they fit, else a 6 x 7 x 6
  // colour cube. Pixels with alpha below one half take a transparent entry.
  bool transparent = false;
  std::unordered_map<uint32_t, int> colours;
  bool exact = true;
  for (int y = 0; y < height && exact; ++y) {
    const uchar *s = rows.constScanLine(y);
    for (int x = 0; x < width; ++x, s += 4) {
      if (s[3] < 128) {
        transparent = true;
        continue;
      }
      const uint32_t rgb = uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2];
      // Indices follow first appearance; the 256th distinct colour ends the exact palette, and the
      // outer loop stops on the flag.
      if (colours.emplace(rgb, int(colours.size())).second && colours.size() > 255) {
        exact = false;
        break;
      }
    }
  }
  // The scan may have stopped early, so transparency is checked again over every pixel.
  if (!exact) {
    transparent = false;
    for (int y = 0; y < height && !transparent; ++y) {
      const uchar *s = rows.constScanLine(y);
      for (int x = 0; x < width; ++x, s += 4)
        transparent = transparent || s[3] < 128;
    }
  }
  std::vector<uint32_t> palette;
  if (exact) {
    palette.resize(colours.size());
    for (const auto &[rgb, index] : colours)
      palette[std::size_t(index)] = rgb;
  } else {
    // This gives 252 cube entries, or 253 with transparency, so every index fits one byte.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 7; ++g)
        for (int b = 0; b < 6; ++b)
          palette.push_back(uint32_t(r * 51) << 16 | uint32_t(g * 255 / 6) << 8 | uint32_t(b * 51));
  }
  const int transparentIndex = int(palette.size());
  if (transparent)
    palette.push_back(0);
  // Depth is the smallest power holding the palette, at least 1; for example, 3 entries give depth
  // 2, padded with black to 4.
  int depth = 1;
  while ((1 << depth) < int(palette.size()))
    ++depth;
  palette.resize(std::size_t(1) << depth, 0);

  std::vector<uint8_t> indices;
  indices.reserve(std::size_t(width) * std::size_t(height));
  for (int y = 0; y < height; ++y) {
    const uchar *s = rows.constScanLine(y);
    for (int x = 0; x < width; ++x, s += 4) {
      if (s[3] < 128) {
        indices.push_back(uint8_t(transparentIndex));
      } else if (exact) {
        indices.push_back(uint8_t(colours[uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2]]));
      } else {
        // Each channel rounds to its nearest level; a red value of 200 gives (225)/51 = 4, which
        // is 204, and the index matches the r, g, b loop order above.
        const int r = (s[0] + 25) / 51, g = (s[1] * 6 + 127) / 255, b = (s[2] + 25) / 51;
        indices.push_back(uint8_t((r * 7 + g) * 6 + b));
      }
    }
  }

  QByteArray out("GIF89a");
  const auto le16 = [&out](int v) {
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
  };
  le16(width);
  le16(height);
  // The low three bits, depth - 1, declare 2^depth table entries, which matches the padded
  // palette.
  out.append(char(0x80 | 0x70 | (depth - 1))); // global table, 8-bit colour
  out.append('\0');                            // background
  out.append('\0');                            // aspect
  for (const uint32_t rgb : palette) {
    out.append(char((rgb >> 16) & 0xFF));
    out.append(char((rgb >> 8) & 0xFF));
    out.append(char(rgb & 0xFF));
  }
  if (transparent) {
    // Flags value 1 turns transparency on, with no delay, for the given index.
    const char control[8] = {0x21, char(0xF9), 4, 1, 0, 0, char(transparentIndex), 0};
    out.append(control, 8);
  }
  out.append(',');
  le16(0);
  le16(0);
  le16(width);
  le16(height);
  out.append('\0');
  // GIF requires a minimum code size of at least 2, so one-bit palettes still start from 2.
  EncodeLzw(indices, std::max(2, depth), out);
  out.append(';');
  return out;
}

} // namespace znx
