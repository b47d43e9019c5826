#pragma once

#include <cstdint>
#include <memory>

#include "CEBSurface.h"
#include "LumenExport.h"

// A surface holding the alpha mask of a soft round brush: a square 8-bit
// mask falling from the centre outwards along a bell curve whose steepness
// the softness sets, anti-aliased at the edge. It can also hold 25 copies of
// the mask shifted by fifths of a pixel, so that strokes can place the brush
// at sub-pixel positions by switching between them.
class LUMEN_API CEBBrush : public CEBSurface {
public:
  static constexpr int SubSampleSteps = 5;
  static constexpr int SubSampleCount = SubSampleSteps * SubSampleSteps;

  CEBBrush();
  ~CEBBrush() override;

  float GetRadius() const { return m_Radius; }
  float GetSoftness() const { return m_Softness; }
  unsigned char GetOpacity() const { return m_Opacity; }
  void SetOpacity(unsigned char opacity) { m_Opacity = opacity; }

  // Builds the mask and returns its pixels; null when it cannot be
  // allocated or the radius is negative or above 4096 pixels. A soft brush created with subSample also builds the shifted
  // copies and shows copy (0, 0).
  unsigned char *Create(float radius, float softness, unsigned char opacity, bool hard, bool subSample);
  // Shows the copy shifted by the fractional parts of x and y. Does nothing
  // on a brush without copies.
  void SetSubSample(double x, double y);
  bool HasSubSamples() const { return m_SubSamples != nullptr; }
  // Copy number 5 xi + yi, or null.
  CEBSurface *GetSubSample(int index) const;

private:
  void DestroySubSamples();
  bool CreateSubSamples();

  float m_Radius = 0.0f;
  float m_Softness = 0.0f;
  unsigned char m_Opacity = 0;
  // The shifted copies, each holding one reference of the brush's.
  std::unique_ptr<CEBSurface *[]> m_SubSamples;
};
