/*
 * Draws a block of one surface onto another of the same format type, combining bytes with a blend
 * fixed per subclass. CanDraw gates every drawing on both surfaces being set and of the canvas's
 * type. DrawTranslated cuts the clip rectangle to the destination and clips the block before
 * locking. DrawScaled only checks the source block and leaves off-destination pixels to
 * ScaleBlock. Both lock, check the surfaces again under the locks, and pass PixelBlocks with the
 * Combine from GetCombine to a kernel. The linear-combination subclass takes a record carrying the
 * surface and two weights.
 */
#include "ZnxSurfaceFillCanvas.h"

#include "CEBFormat.h"
#include "CEBSurface.h"
#include "SEBLinCombSource.h"
#include "internal/SurfaceLock.h"

namespace {

bool BlockInside(const CEBSurface &surface, int32_t x, int32_t y, int32_t w, int32_t h) {
  // Sums are taken in 64 bits, so x near the int32 limit plus w cannot wrap into a passing value.
  return x >= 0 && y >= 0 && int64_t(x) + w <= surface.GetWidth() && int64_t(y) + h <= surface.GetHeight();
}

// A weight of 0 to 1 as a byte, truncated; out-of-range weights are held to
// the ends.
unsigned char WeightByte(float weight) {
  // Written as a negated test so that NaN, zero and negative weights all give 0. Example: 0.5
  // gives 127.5, truncated to 127.
  if (!(weight > 0.0f))
    return 0;
  if (weight >= 1.0f)
    return 255;
  return static_cast<unsigned char>(weight * 255.0f);
}

} // namespace

ZnxSurfaceFillCanvas::ZnxSurfaceFillCanvas(uint32_t classId, znx::Blend blend, unsigned char formatType)
    : m_ClassId(classId), m_Blend(blend), m_FormatType(formatType) {}

ZnxSurfaceFillCanvas::~ZnxSurfaceFillCanvas() = default;

bool ZnxSurfaceFillCanvas::SetSource(void *source) {
  // Not checked; a null or wrong-typed pointer is stored as given, and a null one makes CanDraw
  // refuse every drawing.
  m_Source = static_cast<CEBSurface *>(source);
  return true;
}

znx::Combine ZnxSurfaceFillCanvas::GetCombine() const {
  znx::Combine combine;
  combine.blend = m_Blend;
  // Read at each drawing, so it follows the destination's format of the moment.
  combine.bytesPerPixel = m_Destination->GetFormat()->GetBytesPerPixel();
  return combine;
}

bool ZnxSurfaceFillCanvas::CanDraw() const {
  // Without a destination or a source there is nothing to do; bytes are
  // combined position by position, so both must be of the canvas's type.
  return m_Destination && m_Source && m_Destination->GetFormat()->GetType() == m_FormatType &&
         m_Source->GetFormat()->GetType() == m_FormatType;
}

void ZnxSurfaceFillCanvas::DrawTranslated(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
  if (!CanDraw())
    return;
  CEBRectClipper clipper;
  // Stops when nothing of the clip lies on the destination or the block is clipped away entirely;
  // the Placement below is built from the coordinates ClipTranslate left.
  if (!znx::ClipOnSurface(GetClippingRect(), *m_Destination, clipper) ||
      !clipper.ClipTranslate(sx, sy, w, h, m_Source->GetWidth(), m_Source->GetHeight(), dx, dy))
    return;
  const znx::Placement place{sx, sy, dx, dy, w, h};
  znx::SurfaceLock source(m_Source, false);
  znx::SurfaceLock destination(m_Destination, true);
  // Checked again after locking, since a lock may bring pixels of another size or type.
  if (!source.Holds(m_FormatType, place.sx, place.sy, place.w, place.h) ||
      !destination.Holds(m_FormatType, place.dx, place.dy, place.w, place.h))
    return;
  znx::TranslateBlock(source.Block(), destination.Block(), place, GetCombine());
}

void ZnxSurfaceFillCanvas::DrawScaled(int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t dx, int32_t dy,
                                      int32_t dw, int32_t dh) {
  // Zero or negative sizes and a source block reaching outside the source draw nothing; the
  // destination block is not checked here.
  if (!CanDraw() || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || !BlockInside(*m_Source, sx, sy, sw, sh))
    return;
  znx::SurfaceLock source(m_Source, false);
  znx::SurfaceLock destination(m_Destination, true);
  // The destination block is cut to the destination as it is now.
  if (!source.Holds(m_FormatType, sx, sy, sw, sh) || !destination.Is(m_FormatType))
    return;
  znx::ScaleBlock(source.Block(), sx, sy, sw, sh, destination.Block(), dx, dy, dw, dh, GetCombine());
}

Znx_8_8_8_8AddFillSurfaceCanvas::Znx_8_8_8_8AddFillSurfaceCanvas(uint32_t classId)
    : ZnxSurfaceFillCanvas(classId, znx::Blend::Add, CEBFormat::Type8888) {}

Znx_8_8_8_8OpaqueFillSurfaceCanvas::Znx_8_8_8_8OpaqueFillSurfaceCanvas(uint32_t classId)
    : ZnxSurfaceFillCanvas(classId, znx::Blend::Replace, CEBFormat::Type8888) {}

Znx_8_8_8LinCombFillSurfaceCanvas::Znx_8_8_8LinCombFillSurfaceCanvas(uint32_t classId)
    : ZnxSurfaceFillCanvas(classId, znx::Blend::LinComb, CEBFormat::Type888) {}

bool Znx_8_8_8LinCombFillSurfaceCanvas::SetSource(void *source) {
  const auto *record = static_cast<const SEBLinCombSource *>(source);
  // A null record clears the source and both weights and still reports success; the next drawing
  // then does nothing.
  SetSourceSurface(record ? record->m_Surface : nullptr);
  // Each float weight becomes a byte as WeightByte shows; for example a weight of 2.0 becomes 255.
  m_SourceWeight = record ? WeightByte(record->m_SourceWeight) : 0;
  m_DestinationWeight = record ? WeightByte(record->m_DestinationWeight) : 0;
  return true;
}

znx::Combine Znx_8_8_8LinCombFillSurfaceCanvas::GetCombine() const {
  znx::Combine combine = ZnxSurfaceFillCanvas::GetCombine();
  // Adds the stored weights to the base's blend and pixel size.
  combine.sourceWeight = m_SourceWeight;
  combine.destinationWeight = m_DestinationWeight;
  return combine;
}

Znx_8_8_8OpaqueFillSurfaceCanvas::Znx_8_8_8OpaqueFillSurfaceCanvas(uint32_t classId)
    : ZnxSurfaceFillCanvas(classId, znx::Blend::Replace, CEBFormat::Type888) {}

Znx_8OpaqueFillSurfaceCanvas::Znx_8OpaqueFillSurfaceCanvas(uint32_t classId)
    : ZnxSurfaceFillCanvas(classId, znx::Blend::Replace, CEBFormat::Type8) {}
