#pragma once

#include <cstdint>

#include "CEBTransformationCanvas.h"
#include "internal/RasterKernels.h"

// The canvases that draw a block of a source surface onto the destination,
// at its own size (DrawTranslated, clipped) or resized (DrawScaled, not
// clipped), combining each source byte with the destination byte at the
// same position. Source and destination have the same pixel size.
class ZnxSurfaceFillCanvas : public CEBTransformationCanvas {
public:
  ~ZnxSurfaceFillCanvas() override;

  uint32_t GetClassId() override { return m_ClassId; }

  // The source is a CEBSurface (not owned).
  bool SetSource(void *source) override;
  void DrawTranslated(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) override;
  void DrawScaled(int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dx, int32_t dy, int32_t dw,
                  int32_t dh) override;

protected:
  ZnxSurfaceFillCanvas(uint32_t classId, znx::Blend blend, unsigned char formatType);

  // How the next drawing combines source and destination.
  virtual znx::Combine GetCombine() const;
  void SetSourceSurface(CEBSurface *source) { m_Source = source; }

private:
  // Whether source and destination are set and have pixels of the canvas's
  // format type.
  bool CanDraw() const;

  uint32_t m_ClassId;
  znx::Blend m_Blend;
  unsigned char m_FormatType;
  CEBSurface *m_Source = nullptr;
};

class Znx_8_8_8_8AddFillSurfaceCanvas final : public ZnxSurfaceFillCanvas {
public:
  explicit Znx_8_8_8_8AddFillSurfaceCanvas(uint32_t classId);
};

class Znx_8_8_8_8OpaqueFillSurfaceCanvas final : public ZnxSurfaceFillCanvas {
public:
  explicit Znx_8_8_8_8OpaqueFillSurfaceCanvas(uint32_t classId);
};

// Weighs source and destination: D = min(255, (D * wd + v * ws) >> 8).
class Znx_8_8_8LinCombFillSurfaceCanvas final : public ZnxSurfaceFillCanvas {
public:
  explicit Znx_8_8_8LinCombFillSurfaceCanvas(uint32_t classId);

  // The source is a SEBLinCombSource: the surface and the two weights.
  bool SetSource(void *source) override;

protected:
  znx::Combine GetCombine() const override;

private:
  unsigned char m_SourceWeight = 0;
  unsigned char m_DestinationWeight = 0;
};

class Znx_8_8_8OpaqueFillSurfaceCanvas final : public ZnxSurfaceFillCanvas {
public:
  explicit Znx_8_8_8OpaqueFillSurfaceCanvas(uint32_t classId);
};

class Znx_8OpaqueFillSurfaceCanvas final : public ZnxSurfaceFillCanvas {
public:
  explicit Znx_8OpaqueFillSurfaceCanvas(uint32_t classId);
};
