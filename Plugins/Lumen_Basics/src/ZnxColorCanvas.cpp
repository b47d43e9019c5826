/*
 * These canvases add a solid colour to 8/8/8/8 surfaces. Every draw call first clips against the
 * destination through GetClipper. Each call then locks the surface and adds the colour along a run
 * or a block. Lines and shapes are traced through CanvasSink, which routes each pixel and span
 * back into the clipped DrawPixel, DrawHSpan and DrawVSpan, so every piece is clipped on its own.
 * Each call derives a fresh clipper and lock, so no clip state is kept between calls; only the
 * colour set by SetSource is kept.
 */
#include "ZnxColorCanvas.h"

#include <algorithm>

#include "CEBColor.h"
#include "CEBRectClipper.h"
#include "CEBSurface.h"
#include "internal/ColorShapes.h"
#include "internal/RasterKernels.h"
#include "internal/SurfaceLock.h"

namespace {

// Hands the pixels and spans of a shape to the canvas's clipped writers.
class CanvasSink final : public znx::ShapeSink {
public:
  // The shape tracers write only through this sink, so they need no clipping or surface access of
  // their own.
  explicit CanvasSink(CEBPrimitiveCanvas &canvas) : m_Canvas(canvas) {}
  void Pixel(int x, int y) override { m_Canvas.DrawPixel(x, y); }
  void HSpan(int x1, int y, int x2) override { m_Canvas.DrawHSpan(x1, y, x2); }
  void VSpan(int x, int y1, int y2) override { m_Canvas.DrawVSpan(x, y1, y2); }

private:
  CEBPrimitiveCanvas &m_Canvas;
};

} // namespace

Znx_8_8_8_8AddColorCanvas::Znx_8_8_8_8AddColorCanvas(uint32_t classId) : m_ClassId(classId) {}

Znx_8_8_8_8AddColorCanvas::~Znx_8_8_8_8AddColorCanvas() = default;

bool Znx_8_8_8_8AddColorCanvas::SetSource(void *source) {
  // A null source leaves the colour from the previous call in place.
  if (source) {
    const auto *colour = static_cast<const CEBColor<unsigned char> *>(source);
    std::copy_n(colour->GetRGBA(), 4, m_Color);
  }
  return true;
}

bool Znx_8_8_8_8AddColorCanvas::GetClipper(CEBRectClipper &clipper) const {
  // Only four-byte pixels can take the colour; the entries offer the canvas
  // for nothing else.
  if (!m_Destination || m_Destination->GetFormat()->GetType() != CEBFormat::Type8888)
    return false;
  return znx::ClipOnSurface(GetClippingRect(), *m_Destination, clipper);
}

void Znx_8_8_8_8AddColorCanvas::AddRun(int32_t x, int32_t y, int32_t count, bool vertical) {
  znx::SurfaceLock lock(m_Destination, true);
  // Holds is asked for the run's own rectangle: a vertical run of 5 is 1 wide and 5 tall, and a
  // horizontal one is 5 wide and 1 tall.
  if (!lock.Holds(CEBFormat::Type8888, x, y, vertical ? 1 : count, vertical ? count : 1))
    return;
  const znx::PixelBlock block = lock.Block();
  unsigned char *p = block.At(x, y);
  if (!vertical) {
    znx::AddColorRun(p, static_cast<std::size_t>(count), m_Color);
    return;
  }
  // Column pixels are not adjacent in memory, so each step moves down one row by the pitch and
  // adds to a single pixel.
  for (int32_t i = 0; i < count; ++i, p += block.pitch)
    znx::AddColorRun(p, 1, m_Color);
}

void Znx_8_8_8_8AddColorCanvas::DrawPixel(int32_t x, int32_t y) {
  CEBRectClipper clipper;
  if (GetClipper(clipper) && clipper.ClipPixel(x, y))
    AddRun(x, y, 1, false);
}

void Znx_8_8_8_8AddColorCanvas::DrawHSpan(int32_t x1, int32_t y, int32_t x2) {
  CEBRectClipper clipper;
  // The span's ends are inclusive, so x1 = 3 and x2 = 7 add to 5 pixels.
  if (GetClipper(clipper) && clipper.ClipHLine(x1, y, x2))
    AddRun(x1, y, x2 - x1 + 1, false);
}

void Znx_8_8_8_8AddColorCanvas::DrawVSpan(int32_t x, int32_t y1, int32_t y2) {
  CEBRectClipper clipper;
  if (GetClipper(clipper) && clipper.ClipVLine(x, y1, y2))
    AddRun(x, y1, y2 - y1 + 1, true);
}

void Znx_8_8_8_8AddColorCanvas::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  CanvasSink sink(*this);
  // TraceLine hands its output to the sink, which sends it through the clipped span and pixel
  // writers.
  znx::TraceLine(sink, x1, y1, x2, y2);
}

void Znx_8_8_8_8AddColorCanvas::FillBlock(int32_t x, int32_t y, int32_t w, int32_t h) {
  CEBRectClipper clipper;
  // The whole block is clipped first, so one lock covers every row that is drawn.
  if (!GetClipper(clipper) || !clipper.ClipRectangle(x, y, w, h))
    return;
  znx::SurfaceLock lock(m_Destination, true);
  if (!lock.Holds(CEBFormat::Type8888, x, y, w, h))
    return;
  const znx::PixelBlock block = lock.Block();
  // Each row is addressed through block.At, so any padding in the row pitch is skipped.
  for (int32_t j = 0; j < h; ++j)
    znx::AddColorRun(block.At(x, y + j), static_cast<std::size_t>(w), m_Color);
}

void Znx_8_8_8_8AddDrawColorCanvas::DrawPoint(int32_t x, int32_t y, int32_t size) {
  CanvasSink sink(*this);
  // The outline is traced from the centre and size; TraceDisc in the fill canvas takes the same
  // arguments.
  znx::TraceCircle(sink, x, y, size);
}

void Znx_8_8_8_8AddDrawColorCanvas::DrawEllipse(int32_t x, int32_t y, int32_t rx, int32_t ry) {
  CanvasSink sink(*this);
  znx::TraceEllipse(sink, x, y, rx, ry);
}

void Znx_8_8_8_8AddDrawColorCanvas::DrawRectangle(int32_t x, int32_t y, int32_t w, int32_t h) {
  CanvasSink sink(*this);
  znx::TraceRectangleOutline(sink, x, y, w, h);
}

void Znx_8_8_8_8AddFillColorCanvas::DrawPoint(int32_t x, int32_t y, int32_t size) {
  CanvasSink sink(*this);
  znx::TraceDisc(sink, x, y, size);
}

void Znx_8_8_8_8AddFillColorCanvas::DrawEllipse(int32_t x, int32_t y, int32_t rx, int32_t ry) {
  CanvasSink sink(*this);
  znx::TraceFilledEllipse(sink, x, y, rx, ry);
}

void Znx_8_8_8_8AddFillColorCanvas::DrawRectangle(int32_t x, int32_t y, int32_t w, int32_t h) {
  // A filled rectangle goes straight to FillBlock with one lock, rather than span by span through
  // the sink.
  FillBlock(x, y, w, h);
}
