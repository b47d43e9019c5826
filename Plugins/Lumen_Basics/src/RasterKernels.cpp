#include "internal/RasterKernels.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "CEBRectClipper.h"

// x86-64 always has SSE2: the byte loops use its saturating adds and 16-bit
// products there, and the plain loops below stand in elsewhere and for the
// bytes left over.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace znx {

namespace {

// A byte sum that wraps is below either byte; all ones then saturate it.
inline std::uint8_t AddSaturated(std::uint8_t d, std::uint8_t v) {
  const std::uint8_t t = static_cast<std::uint8_t>(d + v);
  return static_cast<std::uint8_t>(t | -static_cast<std::uint8_t>(t < d));
}

#if defined(__SSE2__)
inline __m128i Load16(const void *p) { return _mm_loadu_si128(static_cast<const __m128i *>(p)); }
inline void Store16(void *p, __m128i v) { _mm_storeu_si128(static_cast<__m128i *>(p), v); }
inline __m128i Load4(const std::uint8_t *p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return _mm_cvtsi32_si128(v);
}
#endif

// d[i] = min(d[i] + s[i], 255) for n bytes.
void AddBytes(std::uint8_t *__restrict d, const std::uint8_t *__restrict s, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 64 <= n; i += 64) {
    const __m128i a = _mm_adds_epu8(Load16(d + i), Load16(s + i));
    const __m128i b = _mm_adds_epu8(Load16(d + i + 16), Load16(s + i + 16));
    const __m128i c = _mm_adds_epu8(Load16(d + i + 32), Load16(s + i + 32));
    const __m128i e = _mm_adds_epu8(Load16(d + i + 48), Load16(s + i + 48));
    Store16(d + i, a);
    Store16(d + i + 16, b);
    Store16(d + i + 32, c);
    Store16(d + i + 48, e);
  }
  for (; i + 16 <= n; i += 16)
    Store16(d + i, _mm_adds_epu8(Load16(d + i), Load16(s + i)));
#endif
  for (; i < n; ++i)
    d[i] = AddSaturated(d[i], s[i]);
}

struct AddOp {
  std::uint8_t operator()(std::uint8_t d, std::uint8_t v) const { return AddSaturated(d, v); }
};

struct ReplaceOp {
  std::uint8_t operator()(unsigned, unsigned v) const { return static_cast<std::uint8_t>(v); }
};

struct LinCombOp {
  unsigned ws;
  unsigned wd;
  std::uint8_t operator()(unsigned d, unsigned v) const {
    const unsigned t = (d * wd + v * ws) >> 8;
    return static_cast<std::uint8_t>(t > 255 ? 255 : t);
  }
};

struct AirBrushOp {
  unsigned opacity;
  std::uint8_t operator()(unsigned d, unsigned v) const {
    const unsigned a = Mul255(v, opacity);
    return static_cast<std::uint8_t>(d + Mul255(a, 255 - d));
  }
};

struct PaintBrushOp {
  std::uint8_t operator()(unsigned d, unsigned v) const {
    return static_cast<std::uint8_t>(v + Mul255(255 - v, d));
  }
};

// Calls fn with the functor of the combination.
template <class Fn>
void WithOp(const Combine &c, Fn &&fn) {
  switch (c.blend) {
  case Blend::Add:
    fn(AddOp{});
    break;
  case Blend::Replace:
    fn(ReplaceOp{});
    break;
  case Blend::LinComb:
    fn(LinCombOp{c.sourceWeight, c.destinationWeight});
    break;
  case Blend::AirBrush:
    fn(AirBrushOp{c.opacity});
    break;
  case Blend::PaintBrush:
    fn(PaintBrushOp{});
    break;
  }
}

template <class Op>
void CombineRun(std::uint8_t *__restrict d, const std::uint8_t *__restrict s, std::size_t n, Op op) {
  if constexpr (std::is_same_v<Op, ReplaceOp>) {
    std::memcpy(d, s, n);
  } else if constexpr (std::is_same_v<Op, AddOp>) {
    AddBytes(d, s, n);
  } else {
    for (std::size_t i = 0; i < n; ++i)
      d[i] = op(d[i], s[i]);
  }
}

// One source column (or row) of a resize: the first pixel, the one after it
// (kept inside the block) and the 8-bit fraction between them. Columns hold
// byte offsets within a row, rows hold row numbers.
struct Tap {
  int first;
  int second;
  unsigned fraction;
};

enum class Resize { Enlarge, Shrink, Equal, ShrinkX, ShrinkY };

// Taps for destination positions [begin, end) of a dimension of `size`
// source pixels from `start` resized to `count`, each position times unit.
std::vector<Tap> MakeTaps(int start, int size, int count, int begin, int end, bool identity, int unit) {
  std::vector<Tap> taps(static_cast<std::size_t>(end - begin));
  const std::int64_t step = ((static_cast<std::int64_t>(size) - 1) * 65536) / count;
  const int last = start + size - 1;
  for (int i = begin; i < end; ++i) {
    Tap &t = taps[static_cast<std::size_t>(i - begin)];
    if (identity) {
      t = {(start + i) * unit, (start + i) * unit, 0};
      continue;
    }
    const std::int64_t p = i * step;
    const int first = start + static_cast<int>(p >> 16);
    t.first = first * unit;
    t.second = std::min(first + 1, last) * unit;
    t.fraction = static_cast<unsigned>((p >> 8) & 255);
  }
  return taps;
}

// One destination row: `sample` gives the resized value of byte b for the
// column tap c.
template <int Bpp, class Op, class Sample>
inline void ScaleRow(std::uint8_t *out, const std::vector<Tap> &cols, int bpp, Op op, Sample sample) {
  for (const Tap &c : cols) {
    for (int b = 0; b < (Bpp ? Bpp : bpp); ++b)
      out[b] = op(out[b], sample(c, b));
    out += Bpp ? Bpp : bpp;
  }
}

// Enlarging in two passes with the same sums: each source row is weighed
// along the row once (gx P(c) + fx P(c + 1), at most 255 * 255, so 16 bits
// hold it) and kept while the following destination rows use it, then the two
// rows are weighed by gy and fy: (gy A + fy E) >> 16.
//
// Four-byte pixels are weighed two at a time in 16-bit lanes; fractions holds
// each column's fx four times over.
void WeighRow4(const std::uint8_t *p, const std::vector<Tap> &cols, [[maybe_unused]] const std::uint16_t *fractions,
               std::uint16_t *h) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  for (; i + 2 <= cols.size(); i += 2, h += 8) {
    const Tap &c0 = cols[i], &c1 = cols[i + 1];
    const __m128i first = _mm_unpacklo_epi8(_mm_unpacklo_epi32(Load4(p + c0.first), Load4(p + c1.first)), zero);
    const __m128i second = _mm_unpacklo_epi8(_mm_unpacklo_epi32(Load4(p + c0.second), Load4(p + c1.second)), zero);
    const __m128i fx = Load16(fractions + 4 * i);
    const __m128i gx = _mm_sub_epi16(full, fx);
    Store16(h, _mm_add_epi16(_mm_mullo_epi16(first, gx), _mm_mullo_epi16(second, fx)));
  }
#endif
  for (; i < cols.size(); ++i) {
    const Tap &c = cols[i];
    const unsigned fx = c.fraction, gx = 255 - fx;
    for (int b = 0; b < 4; ++b)
      *h++ = static_cast<std::uint16_t>(gx * p[c.first + b] + fx * p[c.second + b]);
  }
}

// out[k] = (gy a[k] + fy e[k]) >> 16. In 16-bit lanes the sum is split at
// bit 8 of a and e: with H = gy a_hi + fy e_hi and L = gy a_lo + fy e_lo
// (neither beyond 16 bits), the sum is 256 H + L and the result
// (H + (L >> 8)) >> 8, the same integer.
void BlendRows(const std::uint16_t *a, const std::uint16_t *e, unsigned fy, std::uint8_t *out, std::size_t n) {
  const unsigned gy = 255 - fy;
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128i g = _mm_set1_epi16(static_cast<short>(gy));
  const __m128i f = _mm_set1_epi16(static_cast<short>(fy));
  const __m128i lowByte = _mm_set1_epi16(0xFF);
  const auto eight = [&](std::size_t at) {
    const __m128i va = Load16(a + at), ve = Load16(e + at);
    const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(va, 8), g),
                                       _mm_mullo_epi16(_mm_srli_epi16(ve, 8), f));
    const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(va, lowByte), g),
                                      _mm_mullo_epi16(_mm_and_si128(ve, lowByte), f));
    return _mm_srli_epi16(_mm_add_epi16(high, _mm_srli_epi16(low, 8)), 8);
  };
  for (; k + 16 <= n; k += 16)
    Store16(out + k, _mm_packus_epi16(eight(k), eight(k + 8)));
#endif
  for (; k < n; ++k)
    out[k] = static_cast<std::uint8_t>((gy * a[k] + fy * e[k]) >> 16);
}

template <int Bpp, class Op>
void EnlargeRows(const PixelBlock &src, const PixelBlock &dst, int dx, int dy, const std::vector<Tap> &cols,
                 const std::vector<Tap> &rows, int i0, int j0, Op op) {
  const int bpp = Bpp ? Bpp : src.bytesPerPixel;
  const std::size_t n = cols.size() * static_cast<std::size_t>(bpp);
  std::vector<std::uint16_t> upper(n), lower(n);
  std::vector<std::uint8_t> line(std::is_same_v<Op, ReplaceOp> ? 0 : n);
  std::vector<std::uint16_t> fractions(Bpp == 4 ? 4 * cols.size() : 0);
  if constexpr (Bpp == 4)
    for (std::size_t i = 0; i < cols.size(); ++i)
      std::fill_n(fractions.begin() + static_cast<std::ptrdiff_t>(4 * i), 4,
                  static_cast<std::uint16_t>(cols[i].fraction));
  int upperRow = -1, lowerRow = -1;
  const auto weigh = [&](int row, std::vector<std::uint16_t> &into) {
    const std::uint8_t *p = src.data + src.pitch * row;
    if constexpr (Bpp == 4) {
      WeighRow4(p, cols, fractions.data(), into.data());
    } else {
      std::uint16_t *h = into.data();
      for (const Tap &c : cols) {
        const unsigned fx = c.fraction, gx = 255 - fx;
        for (int b = 0; b < (Bpp ? Bpp : bpp); ++b)
          *h++ = static_cast<std::uint16_t>(gx * p[c.first + b] + fx * p[c.second + b]);
      }
    }
  };
  for (std::size_t jr = 0; jr < rows.size(); ++jr) {
    const Tap &r = rows[jr];
    if (r.first != upperRow) {
      if (r.first == lowerRow) {
        std::swap(upper, lower);
        std::swap(upperRow, lowerRow);
      } else {
        weigh(r.first, upper);
        upperRow = r.first;
      }
    }
    if (r.second != lowerRow) {
      if (r.second == upperRow) {
        lower = upper;
      } else {
        weigh(r.second, lower);
      }
      lowerRow = r.second;
    }
    std::uint8_t *out = dst.At(dx + i0, dy + j0 + static_cast<int>(jr));
    if constexpr (std::is_same_v<Op, ReplaceOp>) {
      BlendRows(upper.data(), lower.data(), r.fraction, out, n);
    } else {
      BlendRows(upper.data(), lower.data(), r.fraction, line.data(), n);
      CombineRun(out, line.data(), n, op);
    }
  }
}

// Shrinking four-byte pixels both ways: (P(c, r) + P(c + 1, r) + P(c, r + 1)
// + P(c + 1, r + 1)) >> 2 per byte, two pixels at a time in 16-bit lanes
// (the sum is at most 1020).
void ShrinkRow4(const std::uint8_t *row0, const std::uint8_t *row1, const std::vector<Tap> &cols, std::uint8_t *out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const auto two = [&](const Tap &c0, const Tap &c1) {
    const auto taps = [&](const std::uint8_t *row, int Tap::*at) {
      return _mm_unpacklo_epi8(_mm_unpacklo_epi32(Load4(row + c0.*at), Load4(row + c1.*at)), zero);
    };
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(taps(row0, &Tap::first), taps(row0, &Tap::second)),
                                      _mm_add_epi16(taps(row1, &Tap::first), taps(row1, &Tap::second)));
    return _mm_srli_epi16(sum, 2);
  };
  for (; i + 4 <= cols.size(); i += 4, out += 16)
    Store16(out, _mm_packus_epi16(two(cols[i], cols[i + 1]), two(cols[i + 2], cols[i + 3])));
#endif
  for (; i < cols.size(); ++i, out += 4) {
    const Tap &c = cols[i];
    for (int b = 0; b < 4; ++b)
      out[b] = static_cast<std::uint8_t>(
          (unsigned(row0[c.first + b]) + row0[c.second + b] + row1[c.first + b] + row1[c.second + b]) >> 2);
  }
}

template <class Op>
void ShrinkRows4(const PixelBlock &src, const PixelBlock &dst, int dx, int dy, const std::vector<Tap> &cols,
                 const std::vector<Tap> &rows, int i0, int j0, Op op) {
  const std::size_t n = 4 * cols.size();
  std::vector<std::uint8_t> line(std::is_same_v<Op, ReplaceOp> ? 0 : n);
  for (std::size_t jr = 0; jr < rows.size(); ++jr) {
    const Tap &r = rows[jr];
    std::uint8_t *out = dst.At(dx + i0, dy + j0 + static_cast<int>(jr));
    if constexpr (std::is_same_v<Op, ReplaceOp>) {
      ShrinkRow4(src.data + src.pitch * r.first, src.data + src.pitch * r.second, cols, out);
    } else {
      ShrinkRow4(src.data + src.pitch * r.first, src.data + src.pitch * r.second, cols, line.data());
      CombineRun(out, line.data(), n, op);
    }
  }
}

template <int Bpp, class Op>
void ScaleRows(const PixelBlock &src, const PixelBlock &dst, int dx, int dy, Resize mode,
               const std::vector<Tap> &cols, const std::vector<Tap> &rows, int i0, int j0, Op op) {
  if (mode == Resize::Enlarge) {
    EnlargeRows<Bpp>(src, dst, dx, dy, cols, rows, i0, j0, op);
    return;
  }
  if constexpr (Bpp == 4) {
    if (mode == Resize::Shrink) {
      ShrinkRows4(src, dst, dx, dy, cols, rows, i0, j0, op);
      return;
    }
  }
  const int bpp = Bpp ? Bpp : src.bytesPerPixel;
  for (std::size_t jr = 0; jr < rows.size(); ++jr) {
    const Tap &r = rows[jr];
    const std::uint8_t *row0 = src.data + src.pitch * r.first;
    const std::uint8_t *row1 = src.data + src.pitch * r.second;
    std::uint8_t *out = dst.At(dx + i0, dy + j0 + static_cast<int>(jr));
    switch (mode) {
    case Resize::Shrink:
      ScaleRow<Bpp>(out, cols, bpp, op, [&](const Tap &c, int b) {
        return (unsigned(row0[c.first + b]) + row0[c.second + b] + row1[c.first + b] + row1[c.second + b]) >> 2;
      });
      break;
    case Resize::ShrinkX:
      ScaleRow<Bpp>(out, cols, bpp, op,
                    [&](const Tap &c, int b) { return (unsigned(row0[c.first + b]) + row0[c.second + b]) >> 1; });
      break;
    case Resize::ShrinkY:
      ScaleRow<Bpp>(out, cols, bpp, op,
                    [&](const Tap &c, int b) { return (unsigned(row0[c.first + b]) + row1[c.first + b]) >> 1; });
      break;
    default:
      ScaleRow<Bpp>(out, cols, bpp, op, [&](const Tap &c, int b) { return unsigned(row0[c.first + b]); });
      break;
    }
  }
}

template <class Op>
void ScaleWithOp(const PixelBlock &src, const PixelBlock &dst, int dx, int dy, Resize mode,
                 const std::vector<Tap> &cols, const std::vector<Tap> &rows, int i0, int j0,
                 Op op) {
  switch (src.bytesPerPixel) {
  case 1:
    ScaleRows<1>(src, dst, dx, dy, mode, cols, rows, i0, j0, op);
    break;
  case 3:
    ScaleRows<3>(src, dst, dx, dy, mode, cols, rows, i0, j0, op);
    break;
  case 4:
    ScaleRows<4>(src, dst, dx, dy, mode, cols, rows, i0, j0, op);
    break;
  default:
    ScaleRows<0>(src, dst, dx, dy, mode, cols, rows, i0, j0, op);
    break;
  }
}

} // namespace

void AddColorRun(std::uint8_t *p, std::size_t pixels, const std::uint8_t colour[4]) {
  // Four pixels at a time against a 16-byte copy of the colour: one
  // saturating add per 16 bytes.
  const std::size_t n = 4 * pixels;
  std::size_t i = 0;
#if defined(__SSE2__)
  std::int32_t word;
  std::memcpy(&word, colour, 4);
  const __m128i pattern = _mm_set1_epi32(word);
  for (; i + 64 <= n; i += 64) {
    const __m128i a = _mm_adds_epu8(Load16(p + i), pattern);
    const __m128i b = _mm_adds_epu8(Load16(p + i + 16), pattern);
    const __m128i c = _mm_adds_epu8(Load16(p + i + 32), pattern);
    const __m128i e = _mm_adds_epu8(Load16(p + i + 48), pattern);
    Store16(p + i, a);
    Store16(p + i + 16, b);
    Store16(p + i + 32, c);
    Store16(p + i + 48, e);
  }
  for (; i + 16 <= n; i += 16)
    Store16(p + i, _mm_adds_epu8(Load16(p + i), pattern));
#endif
  for (; i < n; ++i)
    p[i] = AddSaturated(p[i], colour[i & 3]);
}

void TranslateBlock(const PixelBlock &source, const PixelBlock &destination,
                    const Placement &place, const Combine &combine) {
  const std::size_t rowBytes = static_cast<std::size_t>(place.w) * combine.bytesPerPixel;
  // Drawing a surface onto itself reads from a copy, so that no row or byte
  // is read after it was written.
  std::vector<std::uint8_t> copy;
  PixelBlock from = source;
  int fx = place.sx, fy = place.sy;
  if (source.data == destination.data) {
    copy.resize(rowBytes * static_cast<std::size_t>(place.h));
    for (int j = 0; j < place.h; ++j)
      std::memcpy(copy.data() + rowBytes * j, source.At(place.sx, place.sy + j), rowBytes);
    from = {copy.data(), place.w, place.h, static_cast<std::ptrdiff_t>(rowBytes),
            combine.bytesPerPixel};
    fx = fy = 0;
  }
  WithOp(combine, [&](auto op) {
    for (int j = 0; j < place.h; ++j)
      CombineRun(destination.At(place.dx, place.dy + j), from.At(fx, fy + j), rowBytes, op);
  });
}

void ScaleBlock(const PixelBlock &source, int sx, int sy, int sw, int sh,
                const PixelBlock &destination, int dx, int dy, int dw, int dh,
                const Combine &combine) {
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
    return;
  // Resizing is not clipped, but pixels beside the destination are skipped.
  const CEBRectClipper onDestination(CEBRect(0, 0, destination.width - 1, destination.height - 1));
  std::int32_t x = dx, y = dy, w = dw, h = dh;
  if (!onDestination.ClipRectangle(x, y, w, h))
    return;
  const int i0 = x - dx, i1 = i0 + w;
  const int j0 = y - dy, j1 = j0 + h;

  Resize mode;
  if (sw < dw || sh < dh)
    mode = Resize::Enlarge;
  else if (dw < sw && dh < sh)
    mode = Resize::Shrink;
  else if (sw == dw && sh == dh)
    mode = Resize::Equal;
  else if (sw > dw)
    mode = Resize::ShrinkX; // rows keep their size
  else
    mode = Resize::ShrinkY; // columns keep their size

  const bool sameColumns = mode == Resize::Equal || mode == Resize::ShrinkY;
  const bool sameRows = mode == Resize::Equal || mode == Resize::ShrinkX;
  const std::vector<Tap> cols = MakeTaps(sx, sw, dw, i0, i1, sameColumns, source.bytesPerPixel);
  const std::vector<Tap> rows = MakeTaps(sy, sh, dh, j0, j1, sameRows, 1);

  // Resizing a surface onto itself reads from a copy of the source block.
  std::vector<std::uint8_t> copy;
  PixelBlock from = source;
  if (source.data == destination.data) {
    copy.assign(source.data, source.data + source.pitch * source.height);
    from.data = copy.data();
  }
  WithOp(combine, [&](auto op) { ScaleWithOp(from, destination, dx, dy, mode, cols, rows, i0, j0, op); });
}

namespace {

// Pixels are handled as little-endian words: byte k of a pixel is bits 8k to
// 8k + 7. With loop-invariant shifts the loops vectorise.
uint32_t LoadWord(const std::uint8_t *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreWord(std::uint8_t *p, uint32_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
  p[2] = std::uint8_t(v >> 16);
  p[3] = std::uint8_t(v >> 24);
}

// Target byte k takes source byte position[k]; a missing component has no
// source and its fill value instead.
struct Gather {
  uint32_t shift[4] = {};
  uint32_t keep[4] = {};
  uint32_t fill = 0;

  Gather(const int *position, int count) {
    for (int k = 0; k < count; ++k) {
      if (position[k] >= 0) {
        shift[k] = 8 * uint32_t(position[k]);
        keep[k] = 0xFF;
      } else if (position[k] == kFillFull) {
        fill |= 0xFFu << (8 * k);
      }
    }
  }
  uint32_t operator()(uint32_t v) const {
    return ((v >> shift[0]) & keep[0]) | ((v >> shift[1]) & keep[1]) << 8 | ((v >> shift[2]) & keep[2]) << 16 |
           ((v >> shift[3]) & keep[3]) << 24 | fill;
  }
};

} // namespace

void Swap8888(const std::uint8_t *s, std::uint8_t *d, std::size_t count, const int position[4]) {
  const Gather gather(position, 4);
  // A whole word is read before it is written: source and destination may
  // be one block.
  for (std::size_t i = 0; i < count; ++i)
    StoreWord(d + 4 * i, gather(LoadWord(s + 4 * i)));
}

void Convert8888To888(const std::uint8_t *s, std::uint8_t *d, std::size_t count,
                      const int position[3]) {
  const int p0 = position[0], p1 = position[1], p2 = position[2];
  if (p0 >= 0 && p1 >= 0 && p2 >= 0) {
    for (std::size_t i = 0; i < count; ++i, s += 4, d += 3) {
      const std::uint8_t b0 = s[p0], b1 = s[p1], b2 = s[p2];
      d[0] = b0;
      d[1] = b1;
      d[2] = b2;
    }
    return;
  }
  const Gather gather(position, 3);
  for (std::size_t i = 0; i < count; ++i) {
    const uint32_t v = gather(LoadWord(s + 4 * i));
    d[3 * i] = std::uint8_t(v);
    d[3 * i + 1] = std::uint8_t(v >> 8);
    d[3 * i + 2] = std::uint8_t(v >> 16);
  }
}

void ConvertToSingle(const std::uint8_t *s, int sourceBytes, std::uint8_t *d, std::size_t count,
                     int position) {
  if (position < 0) {
    std::memset(d, position == kFillFull ? 255 : 0, count);
    return;
  }
  s += position;
  for (std::size_t i = 0; i < count; ++i, s += sourceBytes)
    d[i] = *s;
}

void Swap888(const std::uint8_t *s, std::uint8_t *d, std::size_t count, const int position[3]) {
  const int p0 = position[0], p1 = position[1], p2 = position[2];
  for (std::size_t i = 0; i < count; ++i, s += 3, d += 3) {
    const std::uint8_t b0 = s[p0], b1 = s[p1], b2 = s[p2];
    d[0] = b0;
    d[1] = b1;
    d[2] = b2;
  }
}

void Convert888To8888(const std::uint8_t *s, std::uint8_t *d, std::size_t count,
                      const int target[4]) {
  const uint32_t t0 = 8 * uint32_t(target[0]), t1 = 8 * uint32_t(target[1]), t2 = 8 * uint32_t(target[2]);
  const uint32_t opaque = 0xFFu << (8 * uint32_t(target[3]));
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t *p = s + 3 * i;
    StoreWord(d + 4 * i, uint32_t(p[0]) << t0 | uint32_t(p[1]) << t1 | uint32_t(p[2]) << t2 | opaque);
  }
}

void MaskTo8888(const std::uint8_t *s, std::uint8_t *d, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const uint32_t v = s[i];
    const uint32_t inv = 255 - v;
    StoreWord(d + 4 * i, inv | inv << 8 | inv << 16 | v << 24);
  }
}

} // namespace znx
