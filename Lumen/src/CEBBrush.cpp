#include "CEBBrush.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "ZnNumeric.h"

namespace {

// The shift kernels, [yi][xi], 3 by 3 weights out of 256, top row first.
constexpr unsigned short kShiftKernels[5][5][9] = {
    {{64, 64, 0, 64, 64, 0, 0, 0, 0},
     {25, 102, 0, 25, 102, 0, 0, 0, 0},
     {0, 128, 0, 0, 128, 0, 0, 0, 0},
     {0, 102, 25, 0, 102, 25, 0, 0, 0},
     {0, 64, 64, 0, 64, 64, 0, 0, 0}},
    {{25, 25, 0, 102, 102, 0, 0, 0, 0},
     {6, 43, 0, 43, 162, 0, 0, 0, 0},
     {0, 50, 0, 0, 205, 0, 0, 0, 0},
     {0, 43, 6, 0, 162, 43, 0, 0, 0},
     {0, 25, 25, 0, 102, 102, 0, 0, 0}},
    {{0, 0, 0, 128, 128, 0, 0, 0, 0},
     {0, 0, 0, 50, 205, 0, 0, 0, 0},
     {0, 0, 0, 0, 256, 0, 0, 0, 0},
     {0, 0, 0, 0, 205, 50, 0, 0, 0},
     {0, 0, 0, 0, 128, 128, 0, 0, 0}},
    {{0, 0, 0, 102, 102, 0, 25, 25, 0},
     {0, 0, 0, 43, 162, 0, 6, 43, 0},
     {0, 0, 0, 0, 205, 0, 0, 50, 0},
     {0, 0, 0, 0, 162, 43, 0, 43, 6},
     {0, 0, 0, 0, 102, 102, 0, 25, 25}},
    {{0, 0, 0, 64, 64, 0, 64, 64, 0},
     {0, 0, 0, 25, 102, 0, 25, 102, 0},
     {0, 0, 0, 0, 128, 0, 0, 128, 0},
     {0, 0, 0, 0, 102, 25, 0, 102, 25},
     {0, 0, 0, 0, 64, 64, 0, 64, 64}},
};

// Brushes wider than this are not built: with its 25 shifted copies such a
// mask would take gigabytes (at this radius about 1.7).
constexpr float kMaxRadius = 4096.0f;

// The radial profile: the maths library's bell over the distance raised to
// the softness exponent, 0 beyond the radius.
double profile(double d, double radius, double exponent) {
  if (d > radius)
    return 0.0;
  const double x = radius > 0.0 ? d / radius : 0.0;
  return Gauss(std::pow(x, exponent));
}

void releaseAll(CEBSurface **copies) {
  for (int i = 0; i < CEBBrush::SubSampleCount; ++i)
    if (copies[i])
      copies[i]->Release();
}

int stepOf(double fraction) {
  const int step = static_cast<int>(fraction * CEBBrush::SubSampleSteps);
  return std::clamp(step, 0, CEBBrush::SubSampleSteps - 1);
}

} // namespace

CEBBrush::CEBBrush() = default;

CEBBrush::~CEBBrush() { DestroySubSamples(); }

void CEBBrush::DestroySubSamples() {
  if (!m_SubSamples)
    return;
  // The shown pixels belong to one of the copies.
  if (m_DataBorrowed) {
    m_Data = nullptr;
    m_DataBorrowed = false;
  }
  releaseAll(m_SubSamples.get());
  m_SubSamples.reset();
}

CEBSurface *CEBBrush::GetSubSample(int index) const {
  return m_SubSamples && index >= 0 && index < SubSampleCount ? m_SubSamples[index] : nullptr;
}

unsigned char *CEBBrush::Create(float radius, float softness, unsigned char opacity, bool hard, bool subSample) {
  m_Radius = radius;
  m_Softness = softness;
  m_Opacity = opacity;
  DestroySubSamples();
  CEBSurface::Destroy();
  if (!(radius >= 0.0f && radius <= kMaxRadius))
    return nullptr;

  const int32_t r = static_cast<int32_t>(std::ceil(radius));
  const int32_t side = 2 * r + 1;
  unsigned char *mask = CEBSurface::Create(CEBFormat::Mask(), side, side);
  if (!mask)
    return nullptr;

  const double rad = radius;
  const double exponent = softness >= 0.000001f ? 1.0 / softness : 1000000.0;

  // The profile sampled every fifth of a pixel and box-filtered over one
  // pixel: five samples of at most 51 each.
  const double c = std::ceil(rad + 1.0);
  const size_t count = 5 * static_cast<size_t>(std::ceil(std::sqrt(2.0 * c * c) + 1.0));
  std::vector<unsigned char> table(count, 0);
  double window[5];
  double sum = 0.0;
  for (int i = 0; i < 5; ++i) {
    window[i] = profile(std::fabs((i + 0.5) * 0.2 - 0.5), rad, exponent);
    sum += window[i];
  }
  double d = 0.4;
  for (size_t k = 0; k < count && (rad > d || sum > 0.00001); ++k) {
    sum -= window[k % 5];
    window[k % 5] = profile(d, rad, exponent);
    sum += window[k % 5];
    table[k] = static_cast<unsigned char>(std::clamp(std::trunc(sum * 51.0), 0.0, 255.0));
    d += 0.2;
  }

  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side; ++x) {
      const double dist = std::sqrt(double(x - r) * (x - r) + double(y - r) * (y - r));
      unsigned char v = 0;
      if (dist < rad + 1.0) {
        const size_t index = static_cast<size_t>(5.0 * dist);
        v = index < count ? table[index] : 0;
        if (hard)
          v = v ? 255 : 0;
      }
      mask[size_t(y) * side + x] = v;
    }
  }

  if (subSample && !hard)
    CreateSubSamples();
  return m_Data;
}

bool CEBBrush::CreateSubSamples() {
  const int32_t side = GetWidth();
  const int32_t p = side + 2;
  const unsigned char *mask = m_Data;
  auto copies = std::make_unique<CEBSurface *[]>(SubSampleCount);
  for (int xi = 0; xi < SubSampleSteps; ++xi) {
    for (int yi = 0; yi < SubSampleSteps; ++yi) {
      auto copy = new CEBSurface;
      copy->AddRef();
      copies[SubSampleSteps * xi + yi] = copy;
      unsigned char *pixels = copy->Create(CEBFormat::Mask(), p, p);
      if (!pixels) {
        releaseAll(copies.get());
        return false;
      }
      std::memset(pixels, 0, size_t(p) * p);
      const unsigned short *kernel = kShiftKernels[yi][xi];
      for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side; ++x) {
          const unsigned m = mask[size_t(y) * side + x];
          if (!m)
            continue;
          for (int ky = 0; ky < 3; ++ky) {
            for (int kx = 0; kx < 3; ++kx) {
              unsigned char &out = pixels[size_t(y + ky) * p + x + kx];
              out = static_cast<unsigned char>(std::min(255u, out + ((m * kernel[3 * ky + kx] + 128) >> 8)));
            }
          }
        }
      }
    }
  }
  // The brush shows copy (0, 0) from now on; the copies own the pixels.
  CEBSurface::Destroy();
  CEBSurface::Create(CEBFormat::Mask(), p, p, copies[0]->GetData(), nullptr);
  m_DataBorrowed = true;
  m_SubSamples = std::move(copies);
  return true;
}

void CEBBrush::SetSubSample(double x, double y) {
  // Pixels of the brush's own, put there since the copies were built, are
  // not given up for a copy.
  if (!m_SubSamples || (m_Data && !m_DataBorrowed))
    return;
  // Adding a whole number keeps the fraction.
  if (x < 0)
    x += GetWidth() - 2;
  if (y < 0)
    y += GetHeight() - 2;
  const double fx = x - std::floor(x);
  const double fy = y - std::floor(y);
  if (!std::isfinite(fx) || !std::isfinite(fy))
    return;
  m_Data = m_SubSamples[SubSampleSteps * stepOf(fx) + stepOf(fy)]->GetData();
  m_DataBorrowed = true;
}
