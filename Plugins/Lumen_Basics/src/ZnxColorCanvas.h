#pragma once

#include <cstdint>

#include "CEBPrimitiveCanvas.h"

class CEBRectClipper;

// The canvases that add one solid colour to 8/8/8/8 pixels, saturating per
// byte. The colour's bytes go to the pixel's bytes in order, red to byte 0,
// whatever component order the destination has.
class Znx_8_8_8_8AddColorCanvas : public CEBPrimitiveCanvas {
public:
  ~Znx_8_8_8_8AddColorCanvas() override;

  uint32_t GetClassId() override { return m_ClassId; }

  // The source is a CEBColor<unsigned char>.
  bool SetSource(void *source) override;
  void DrawHSpan(int32_t x1, int32_t y, int32_t x2) override;
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void DrawPixel(int32_t x, int32_t y) override;
  void DrawVSpan(int32_t x, int32_t y1, int32_t y2) override;

protected:
  explicit Znx_8_8_8_8AddColorCanvas(uint32_t classId);

  // The clipped block of w by h pixels at (x, y).
  void FillBlock(int32_t x, int32_t y, int32_t w, int32_t h);

private:
  // The clip rectangle on the destination; false when there is nothing to
  // draw on.
  bool GetClipper(CEBRectClipper &clipper) const;
  // Adds the colour to `count` pixels from (x, y), along the row or the
  // column.
  void AddRun(int32_t x, int32_t y, int32_t count, bool vertical);

  uint32_t m_ClassId;
  unsigned char m_Color[4] = {};
};

// Outlines: circles, ellipses and rectangles.
class Znx_8_8_8_8AddDrawColorCanvas final : public Znx_8_8_8_8AddColorCanvas {
public:
  explicit Znx_8_8_8_8AddDrawColorCanvas(uint32_t classId) : Znx_8_8_8_8AddColorCanvas(classId) {}

  void DrawPoint(int32_t x, int32_t y, int32_t size) override;
  void DrawEllipse(int32_t x, int32_t y, int32_t rx, int32_t ry) override;
  void DrawRectangle(int32_t x, int32_t y, int32_t w, int32_t h) override;
};

// Filled shapes: discs, ellipses and rectangles.
class Znx_8_8_8_8AddFillColorCanvas final : public Znx_8_8_8_8AddColorCanvas {
public:
  explicit Znx_8_8_8_8AddFillColorCanvas(uint32_t classId) : Znx_8_8_8_8AddColorCanvas(classId) {}

  void DrawPoint(int32_t x, int32_t y, int32_t size) override;
  void DrawEllipse(int32_t x, int32_t y, int32_t rx, int32_t ry) override;
  void DrawRectangle(int32_t x, int32_t y, int32_t w, int32_t h) override;
};
