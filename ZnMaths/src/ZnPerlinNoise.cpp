/*
 * Value noise. Hash mixes a wrapped 32-bit lattice point with the five m_Params, which Randomise
 * or SetParams fill, into a value in (-1, 1]. SmoothLattice blurs that value with its neighbours,
 * and InterpolatedNoise cosine-blends the smoothed values at neighbouring lattice points.
 * SumOctaves adds octaves whose frequency doubles while the amplitude is persistence^i. The image
 * functions map each clamped 2D sample to a byte.
 */
#include "ZnPerlinNoise.h"

#include "ZnNumeric.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <numbers>

namespace {

// The lattice coordinate: truncation toward zero, wrapped to 32 bits like
// the rest of the hash arithmetic. Coordinates past the range of a 64-bit
// integer (and not-a-number values) fall on lattice point 0.
uint32_t Lattice(float x) {
  if (!(std::fabs(x) < 9.2e18f))
    return 0;
  return static_cast<uint32_t>(static_cast<int64_t>(x));
}

// A fraction of x - trunc(x): negative for negative x.
float Fraction(float x) { return std::isfinite(x) ? x - std::trunc(x) : 0.0f; }

// The weight is 0 at 0, 0.5 at 0.5 and 1 at 1, with zero slope at both ends; because cosine is
// even, a negative fraction weighs the same as its magnitude.
float CosineWeight(float fraction) { return (1.0f - std::cos(fraction * std::numbers::pi_v<float>)) * 0.5f; }

unsigned char ToByte(float value) {
  // Maps -1 to 0, 0 to 127 and 1 to 254, truncating; anything outside that range writes 0.
  const float scaled = (value + 1.0f) * 127.0f;
  return scaled >= 0.0f && scaled <= 254.0f ? static_cast<unsigned char>(scaled) : 0;
}

// The 15-bit linear congruential generator that the parameter ranges were
// chosen for; our own, so every machine draws the same parameters.
class Random15 {
public:
  explicit Random15(uint32_t seed) : m_State(seed) {}
  uint32_t Next() {
    m_State = m_State * 214013u + 2531011u;
    // Returns bits 16 to 30 of the state, in 0 to 32767.
    return (m_State >> 16) & 0x7FFFu;
  }

private:
  uint32_t m_State;
};

struct ParamRange {
  uint32_t base;
  uint32_t modulus;
};
// Parameter i is base + Next() % modulus, raised to the next prime; for example, a draw of 5 for
// the first gives 35, and then 37.
constexpr ParamRange kParamRanges[5] = {
    {30, 50}, {20, 50}, {15000, 35000}, {700000, 300000}, {1300000000, 700000000}};
} // namespace

ZnPerlinNoise::ZnPerlinNoise(uint32_t octaves, float persistence)
    : m_Octaves(octaves), m_Persistence(persistence) {}

ZnPerlinNoise::~ZnPerlinNoise() = default;

float ZnPerlinNoise::Hash(uint32_t x, uint32_t y, uint32_t z) const {
  uint32_t n = x + m_Params[0] * y + m_Params[1] * z;
  n = (n << 13) ^ n;
  const uint32_t v = (n * (n * n * m_Params[2] + m_Params[3]) + m_Params[4]) & 0x7FFFFFFFu;
  // v lies in [0, 2^31 - 1], so 1 - v / 2^30 falls in (-1, 1]: v = 0 gives 1 and v = 2^30 gives 0.
  return static_cast<float>(1.0 - v / 1073741824.0);
}

float ZnPerlinNoise::Noise(const int32_t &x, const int32_t &y, const int32_t &z) const {
  return Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(z));
}

float ZnPerlinNoise::SmoothLattice(uint32_t x) const {
  // The weights 1/2, 1/4 and 1/4 sum to 1; x - 1 at 0 wraps to the same lattice point that Lattice
  // gives for -1.
  return Hash(x, 0, 0) / 2.0f + (Hash(x - 1, 0, 0) + Hash(x + 1, 0, 0)) / 4.0f;
}

float ZnPerlinNoise::SmoothLattice(uint32_t x, uint32_t y) const {
  // Four corners at 1/16, four sides at 1/8 and the centre at 1/4 sum to 1.
  const float corners =
      (Hash(x - 1, y - 1, 0) + Hash(x + 1, y - 1, 0) + Hash(x - 1, y + 1, 0) + Hash(x + 1, y + 1, 0)) *
      0.0625f;
  const float sides =
      (Hash(x - 1, y, 0) + Hash(x + 1, y, 0) + Hash(x, y - 1, 0) + Hash(x, y + 1, 0)) * 0.125f;
  return corners + sides + Hash(x, y, 0) * 0.25f;
}

float ZnPerlinNoise::SmoothNoise(const float &x) const { return SmoothLattice(Lattice(x)); }

float ZnPerlinNoise::SmoothNoise(const float &x, const float &y) const {
  return SmoothLattice(Lattice(x), Lattice(y));
}

float ZnPerlinNoise::Interpolate(const float &a, const float &b, float x) const {
  const float f = CosineWeight(x);
  return a * (1.0f - f) + b * f;
}

float ZnPerlinNoise::InterpolatedNoise(float x) const {
  const uint32_t lx = Lattice(x);
  return Interpolate(SmoothLattice(lx), SmoothLattice(lx + 1), Fraction(x));
}

float ZnPerlinNoise::InterpolatedNoise(float x, float y) const {
  const uint32_t lx = Lattice(x);
  const uint32_t ly = Lattice(y);
  const float fx = CosineWeight(Fraction(x));
  const float fy = CosineWeight(Fraction(y));
  const float bottom = SmoothLattice(lx, ly) * (1.0f - fx) + SmoothLattice(lx + 1, ly) * fx;
  const float top = SmoothLattice(lx, ly + 1) * (1.0f - fx) + SmoothLattice(lx + 1, ly + 1) * fx;
  return bottom * (1.0f - fy) + top * fy;
}

template <class Octave> float ZnPerlinNoise::SumOctaves(Octave octave) const {
  float total = 0.0f;
  // 2^i in 32 bits: from the 33rd octave on it wraps to 0.
  uint32_t frequency = 1;
  // With persistence 0.5 and three octaves: n(x) + 0.5 n(2x) + 0.25 n(4x). Persistence 0 keeps
  // only octave 0, because pow(0, 0) is 1 and the next amplitude breaks out.
  for (uint32_t i = 0; i < m_Octaves; ++i) {
    const double amplitude = std::pow(double(m_Persistence), double(i));
    // Once the amplitude underflows every further octave adds exactly 0.
    if (amplitude == 0.0)
      break;
    total = static_cast<float>(total + amplitude * octave(static_cast<float>(frequency)));
    frequency *= 2;
  }
  return total;
}

float ZnPerlinNoise::GetPerlinNoise(const float &x) const {
  return SumOctaves([this, x](float frequency) { return InterpolatedNoise(frequency * x); });
}

float ZnPerlinNoise::GetPerlinNoise(const float &x, const float &y) const {
  const float total =
      SumOctaves([this, x, y](float frequency) { return InterpolatedNoise(frequency * x, frequency * y); });
  // Octaves can sum past ±1, up to 2 for persistence 0.5, so the 2D form clamps its result and the
  // 1D form does not.
  if (total <= -1.0f)
    return -1.0f;
  if (total >= 1.0f)
    return 1.0f;
  return total;
}

void ZnPerlinNoise::GetPerlinNoise2D(unsigned char *out, const uint32_t &step, const uint32_t &width,
                                     const uint32_t &height, const float &scale, const uint32_t &x0,
                                     const uint32_t &y0) const {
  // Writes width * height bytes row by row, step bytes apart, so the buffer needs (width * height
  // - 1) * step + 1 bytes.
  for (uint32_t i = 0; i < height; ++i) {
    for (uint32_t j = 0; j < width; ++j) {
      const uint32_t column = x0 + j;
      const uint32_t row = y0 + i;
      *out = ToByte(GetPerlinNoise(static_cast<float>(column) * scale, static_cast<float>(row) * scale));
      out += step;
    }
  }
}

void ZnPerlinNoise::GetPerlinNoiseAbs2D(unsigned char *out, const uint32_t &step, const uint32_t &width,
                                        const uint32_t &height, const float &scale, const float &x0,
                                        const float &y0) const {
  // Integer loop counters: a float counter would stop growing past 2^24.
  for (uint32_t i = 0; i < height; ++i) {
    for (uint32_t j = 0; j < width; ++j) {
      // Absolute values make regions left of or below the origin mirror those on the other side.
      const float column = std::fabs(static_cast<float>(j) + x0);
      const float row = std::fabs(static_cast<float>(i) + y0);
      *out = ToByte(GetPerlinNoise(column * scale, row * scale));
      out += step;
    }
  }
}

void ZnPerlinNoise::Randomise() {
  // Seeded from the clock in whole seconds, so calls within the same second draw the same
  // parameters.
  Random15 random(static_cast<uint32_t>(std::time(nullptr)));
  for (int i = 0; i < 5; ++i) {
    uint32_t candidate = kParamRanges[i].base + random.Next() % kParamRanges[i].modulus;
    while (!IsPrime(candidate))
      ++candidate;
    m_Params[i] = candidate;
  }
}

// Reads exactly five values from params.
void ZnPerlinNoise::SetParams(const uint32_t *params) { std::copy(params, params + 5, m_Params); }
