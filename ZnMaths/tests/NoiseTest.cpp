#include "ZnNumeric.h"
#include "ZnPerlinNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <vector>

namespace {
// Opens the lattice steps to the tests.
class Steps : public ZnPerlinNoise {
public:
  using ZnPerlinNoise::InterpolatedNoise;
  using ZnPerlinNoise::Noise;
  using ZnPerlinNoise::SmoothNoise;
  using ZnPerlinNoise::ZnPerlinNoise;
};
} // namespace

TEST(Noise, LatticeHashAndSmoothing) {
  const Steps noise;
  EXPECT_NEAR(noise.Noise(0, 0, 0), -0.28179098, 1e-7);
  EXPECT_NEAR(noise.Noise(1, 0, 0), -0.22637305, 1e-7);
  EXPECT_NEAR(noise.Noise(-1, 0, 0), 0.90012629, 1e-7);
  EXPECT_NEAR(noise.Noise(1, 1, 0), 0.28370817, 1e-7);
  // The lattice point enters as X + P0 Y + P1 Z, wrapping at 32 bits.
  EXPECT_EQ(noise.Noise(4 + 31, -1, 0), noise.Noise(4, 0, 0));
  EXPECT_EQ(noise.Noise(4 + 23, 0, -1), noise.Noise(4, 0, 0));
  EXPECT_EQ(noise.Noise(INT32_MAX, 0, 0), noise.Noise(INT32_MIN + 30, -1, 0));

  EXPECT_NEAR(noise.SmoothNoise(0.0f), 0.02754282f, 1e-7);
  EXPECT_EQ(noise.GetPerlinNoise(0.0f), noise.SmoothNoise(0.0f));
  // Truncation toward zero: -0.7 lies on lattice point 0.
  EXPECT_EQ(noise.SmoothNoise(-0.7f), noise.SmoothNoise(0.0f));
}

TEST(Noise, InterpolationBetweenLatticePoints) {
  const Steps noise;
  EXPECT_EQ(noise.InterpolatedNoise(3.0f), noise.SmoothNoise(3.0f));
  EXPECT_NEAR(noise.InterpolatedNoise(3.5f), (noise.SmoothNoise(3.0f) + noise.SmoothNoise(4.0f)) / 2, 1e-6);
  // The cell from -1 to 0 is weighed from lattice point 0 towards 1.
  EXPECT_EQ(noise.InterpolatedNoise(-0.5f), noise.InterpolatedNoise(0.5f));
  EXPECT_EQ(noise.InterpolatedNoise(2.0f, -5.0f), noise.SmoothNoise(2.0f, -5.0f));
}

TEST(Noise, OctaveSumsMatchAnIndependentReckoning) {
  // Values worked out in double precision from the lattice hash and its
  // smoothing, apart from this code.
  EXPECT_NEAR(ZnPerlinNoise(3, 0.5f).GetPerlinNoise(2.3f), 0.0218365565, 1e-5);
  EXPECT_NEAR(ZnPerlinNoise(4, 0.5f).GetPerlinNoise(-7.6f), -0.2869642912, 1e-5);
  EXPECT_NEAR(ZnPerlinNoise().GetPerlinNoise(0.25f, 1.75f), 0.1090052521, 1e-5);
  EXPECT_NEAR(ZnPerlinNoise(3, 0.6f).GetPerlinNoise(-3.3f, 5.1f), 0.2010825773, 1e-5);
  EXPECT_EQ(ZnPerlinNoise(0, 0.5f).GetPerlinNoise(1.7f), 0.0f);
  EXPECT_EQ(ZnPerlinNoise(0, 0.5f).GetPerlinNoise(1.7f, 2.0f), 0.0f);
}

TEST(Noise, OnlyTheTwoDimensionalSumIsClamped) {
  const ZnPerlinNoise loud(6, 2.0f);
  float largest1 = 0.0f;
  bool clamped = false;
  for (int i = 0; i < 400; ++i) {
    const float x = i * 0.137f - 20.0f;
    largest1 = std::max(largest1, std::fabs(loud.GetPerlinNoise(x)));
    const float v = loud.GetPerlinNoise(x, 0.5f * x);
    EXPECT_LE(std::fabs(v), 1.0f);
    clamped = clamped || std::fabs(v) == 1.0f;
  }
  EXPECT_GT(largest1, 1.0f);
  EXPECT_TRUE(clamped);
  // Far coordinates and a wrapped frequency stay defined.
  EXPECT_TRUE(std::isfinite(ZnPerlinNoise(40, 0.5f).GetPerlinNoise(3.0e9f)));
  EXPECT_TRUE(std::isfinite(ZnPerlinNoise(2, 0.5f).GetPerlinNoise(-1.0e30f, 5.0f)));
}

TEST(Noise, ImagesStepAndMirror) {
  const ZnPerlinNoise noise(3, 0.5f);
  const uint32_t width = 3, height = 2, step = 2;
  std::vector<unsigned char> image(width * height * step, 0xEE);
  noise.GetPerlinNoise2D(image.data(), step, width, height, 0.37f, 5, 7);
  for (uint32_t i = 0; i < height; ++i) {
    for (uint32_t j = 0; j < width; ++j) {
      const float v = noise.GetPerlinNoise(float(5 + j) * 0.37f, float(7 + i) * 0.37f);
      const size_t at = (i * width + j) * step;
      EXPECT_EQ(image[at], static_cast<unsigned char>((v + 1.0f) * 127.0f));
      EXPECT_EQ(image[at + 1], 0xEE);
    }
  }

  std::vector<unsigned char> empty(4, 0xEE);
  noise.GetPerlinNoise2D(empty.data(), 1, 0, 4, 1.0f, 0, 0);
  noise.GetPerlinNoise2D(empty.data(), 1, 4, 0, 1.0f, 0, 0);
  EXPECT_EQ(empty, std::vector<unsigned char>(4, 0xEE));

  // Columns |j - 3|: the row reads the same from both ends.
  std::vector<unsigned char> mirrored(7);
  noise.GetPerlinNoiseAbs2D(mirrored.data(), 1, 7, 1, 0.41f, -3.0f, 2.0f);
  for (int j = 0; j < 7; ++j)
    EXPECT_EQ(mirrored[j], mirrored[6 - j]);

  // A clamped -1 is byte 0, a clamped 1 byte 254; 255 never occurs.
  const ZnPerlinNoise loud(6, 3.0f);
  std::vector<unsigned char> bytes(64 * 64);
  loud.GetPerlinNoise2D(bytes.data(), 1, 64, 64, 0.173f, 0, 0);
  bool low = false, high = false;
  for (unsigned char b : bytes) {
    EXPECT_NE(b, 255);
    low = low || b == 0;
    high = high || b == 254;
  }
  EXPECT_TRUE(low && high);
}

TEST(Noise, ParametersAndRandomise) {
  ZnPerlinNoise noise(2, 0.25f);
  const uint32_t params[5] = {37, 29, 15013, 700001, 1300000021};
  noise.SetParams(params);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(noise.GetParams()[i], params[i]);

  // Two draws within one second agree; retry when a second boundary falls between.
  bool compared = false;
  for (int attempt = 0; attempt < 5 && !compared; ++attempt) {
    ZnPerlinNoise a, b;
    const std::time_t before = std::time(nullptr);
    a.Randomise();
    b.Randomise();
    if (std::time(nullptr) != before)
      continue;
    compared = true;
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(a.GetParams()[i], b.GetParams()[i]);
  }
  EXPECT_TRUE(compared);

  const ZnPerlinNoise reference(2, 0.25f);
  noise.Randomise();
  const uint32_t low[5] = {30, 20, 15000, 700000, 1300000000};
  const uint32_t high[5] = {79, 69, 47767, 732767, 1300032767};
  for (int i = 0; i < 5; ++i) {
    const uint32_t p = noise.GetParams()[i];
    EXPECT_TRUE(IsPrime(p)) << p;
    EXPECT_GE(p, low[i]);
    // The next prime lies within a few hundred above the drawn start.
    EXPECT_LT(p, high[i] + 1000);
  }
  // The octaves and persistence stay: with the default parameters back,
  // the noise is the reference's.
  const uint32_t defaults[5] = {31, 23, 15731, 789221, 1376312589};
  noise.SetParams(defaults);
  EXPECT_EQ(noise.GetPerlinNoise(1.3f, 0.4f), reference.GetPerlinNoise(1.3f, 0.4f));
}
