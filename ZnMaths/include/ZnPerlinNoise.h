#pragma once

#include "ZnMathsExport.h"

#include <cstdint>

// Deterministic value noise in one and two dimensions: a lattice hash,
// smoothed over the neighbouring lattice points, cosine-interpolated between
// them and summed over octaves of doubling frequency. Integer arithmetic
// wraps at 32 bits, so the noise is the same on every machine.
class ZNMATHS_API ZnPerlinNoise {
public:
  ZnPerlinNoise() = default;
  ZnPerlinNoise(uint32_t octaves, float persistence);
  ZnPerlinNoise(const ZnPerlinNoise &other) = default;
  ZnPerlinNoise &operator=(const ZnPerlinNoise &other) = default;
  virtual ~ZnPerlinNoise();

  // Not clamped.
  float GetPerlinNoise(const float &x) const;
  // Clamped to -1 to 1.
  float GetPerlinNoise(const float &x, const float &y) const;
  // width x height bytes (value + 1) * 127, one every step bytes, rows
  // without a gap; the caller's buffer must hold them all.
  void GetPerlinNoise2D(unsigned char *out, const uint32_t &step, const uint32_t &width,
                        const uint32_t &height, const float &scale, const uint32_t &x0,
                        const uint32_t &y0) const;
  // The same at |column + x0| and |row + y0|: mirrored about the origin.
  void GetPerlinNoiseAbs2D(unsigned char *out, const uint32_t &step, const uint32_t &width,
                           const uint32_t &height, const float &scale, const float &x0,
                           const float &y0) const;

  // New hash parameters, primes drawn from a generator seeded with the
  // current second: two calls within one second agree.
  void Randomise();
  void SetParams(const uint32_t *params);
  const uint32_t *GetParams() const { return m_Params; }

protected:
  float Noise(const int32_t &x, const int32_t &y, const int32_t &z) const;
  float SmoothNoise(const float &x) const;
  float SmoothNoise(const float &x, const float &y) const;
  float Interpolate(const float &a, const float &b, float x) const;
  float InterpolatedNoise(float x) const;
  float InterpolatedNoise(float x, float y) const;

private:
  // The lattice hash on 32-bit wrapping values.
  float Hash(uint32_t x, uint32_t y, uint32_t z) const;
  // The hash smoothed over the neighbours of a lattice point.
  float SmoothLattice(uint32_t x) const;
  float SmoothLattice(uint32_t x, uint32_t y) const;
  // The sum over the octaves of octave(frequency), each weighed by its amplitude.
  template <class Octave> float SumOctaves(Octave octave) const;

  uint32_t m_Octaves = 1;
  uint32_t m_Params[5] = {31, 23, 15731, 789221, 1376312589};
  float m_Persistence = 0.5f;
};
