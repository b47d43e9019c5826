/*
 * Converts a surface's pixels between the 8, 8/8/8 and 8/8/8/8 format types. The base
 * ConvertPixels accepts only the one pair of format types the converter was built with. It checks
 * that the pixels fit, locks both surfaces and checks again under the locks. It then hands raw
 * bytes to the subclass's ConvertBlock and, on success, gives the destination the target format.
 * Each ConvertBlock works out from the two formats' component orders which source byte feeds each
 * target byte, and leaves the byte loop to a RasterKernels function.
 */
#include "ZnxSurfaceConverter.h"

#include <cstring>

#include "CEBFormat.h"
#include "CEBSurface.h"
#include "internal/RasterKernels.h"
#include "internal/SurfaceLock.h"

namespace {

// The source byte that feeds a target component. A component that the source
// lacks is filled: alpha opaque, colours and depth 0.
int SourcePosition(const CEBFormat &from, unsigned char component) {
  // GetIndex gives the component's byte in `from`, or None when `from` lacks it. If `from` keeps
  // alpha in byte 3, a target A maps to 3. If `from` has no alpha, the result is kFillFull and the
  // kernel writes full alpha instead of reading a byte.
  const unsigned char index = from.GetIndex(component);
  if (index != CEBFormat::None)
    return index;
  return component == CEBFormat::A ? znx::kFillFull : znx::kFillZero;
}

} // namespace

ZnxSurfaceConverter::ZnxSurfaceConverter(uint32_t classId, unsigned char fromType, unsigned char toType)
    : m_ClassId(classId), m_FromType(fromType), m_ToType(toType) {}

ZnxSurfaceConverter::~ZnxSurfaceConverter() = default;

bool ZnxSurfaceConverter::ConvertPixels(CEBSurface *source, CEBSurface *destination, CEBFormat *format) {
  // Any null argument returns false before anything is locked or written.
  if (!source || !destination || !format)
    return false;
  // A copy: converting in place changes the surface's own format.
  const CEBFormat from = *source->GetFormat();
  const CEBFormat to = *format;
  // The source's own format and the requested format must match the pair given at construction;
  // any other pair is refused without touching either surface.
  if (from.GetType() != m_FromType || to.GetType() != m_ToType)
    return false;
  // In place is decided by pointer identity alone, so the same pixels reached through two surface
  // objects count as two surfaces.
  const bool inPlace = source == destination;
  // The converter neither allocates nor changes pitches: in place only
  // while the pixel size stays, elsewhere only into room for every pixel.
  const int64_t count = int64_t(source->GetWidth()) * source->GetHeight();
  // Called before and again after locking. The count is 64-bit so width times height cannot
  // overflow, and a negative width or height gives a negative count, which is refused. Example: 10
  // by 4 pixels of 4 bytes need a source of at least 160 bytes, and an 8/8/8 destination needs at
  // least 120.
  const auto fits = [&] {
    if (count < 0 || source->GetSize() < count * from.GetBytesPerPixel())
      return false;
    if (inPlace)
      return from.GetBytesPerPixel() == to.GetBytesPerPixel();
    // The destination's current format must already have the target's pixel size, since its format
    // is replaced only after the bytes are written.
    return destination->GetFormat()->GetBytesPerPixel() == to.GetBytesPerPixel() &&
           destination->GetSize() >= count * to.GetBytesPerPixel();
  };
  if (!fits())
    return false;

  bool converted = false;
  {
    // Read lock on the source, write lock on the destination; both are released when the block
    // ends, including on the early return.
    znx::SurfaceLock sourceLock(source, false);
    znx::SurfaceLock destinationLock(destination, true);
    // A lock may have reloaded pixels of another size or format.
    if (!sourceLock.Data() || !destinationLock.Data() || *source->GetFormat() != from ||
        count != int64_t(source->GetWidth()) * source->GetHeight() || !fits())
      return false;
    converted = ConvertBlock(sourceLock.Data(), destinationLock.Data(), static_cast<std::size_t>(count), from, to,
                             inPlace);
    // This compares pointers. When the caller passed the destination's own format object it is
    // left as it is; otherwise `to` is copied in. In place this overwrites the source's format,
    // which is why `from` was copied first.
    if (converted && destination->GetFormat() != format)
      *destination->GetFormat() = to;
  }
  return converted;
}

Znx_8_8_8_8SurfaceSwapper::Znx_8_8_8_8SurfaceSwapper(uint32_t classId)
    : ZnxSurfaceConverter(classId, CEBFormat::Type8888, CEBFormat::Type8888) {}

bool Znx_8_8_8_8SurfaceSwapper::ConvertBlock(const unsigned char *s, unsigned char *d, std::size_t count,
                                             const CEBFormat &from, const CEBFormat &to, bool) {
  // Entry k is the source byte, or fill code, for target byte k, so any order of components in
  // either format is handled.
  const int position[4] = {SourcePosition(from, to.GetComponent(0)), SourcePosition(from, to.GetComponent(1)),
                           SourcePosition(from, to.GetComponent(2)), SourcePosition(from, to.GetComponent(3))};
  znx::Swap8888(s, d, count, position);
  return true;
}

Znx_8_8_8_8To_8_8_8SurfaceConverter::Znx_8_8_8_8To_8_8_8SurfaceConverter(uint32_t classId)
    : ZnxSurfaceConverter(classId, CEBFormat::Type8888, CEBFormat::Type888) {}

bool Znx_8_8_8_8To_8_8_8SurfaceConverter::ConvertBlock(const unsigned char *s, unsigned char *d, std::size_t count,
                                                       const CEBFormat &from, const CEBFormat &to, bool) {
  // The source byte that no target component refers to is never read.
  const int position[3] = {SourcePosition(from, to.GetComponent(0)), SourcePosition(from, to.GetComponent(1)),
                           SourcePosition(from, to.GetComponent(2))};
  znx::Convert8888To888(s, d, count, position);
  return true;
}

Znx_8_8_8_8To_8SurfaceConverter::Znx_8_8_8_8To_8SurfaceConverter(uint32_t classId)
    : ZnxSurfaceConverter(classId, CEBFormat::Type8888, CEBFormat::Type8) {}

bool Znx_8_8_8_8To_8SurfaceConverter::ConvertBlock(const unsigned char *s, unsigned char *d, std::size_t count,
                                                   const CEBFormat &from, const CEBFormat &to, bool) {
  // Source pixels are 4 bytes apart; the single target component is read from its source byte, or
  // filled when the source lacks it.
  znx::ConvertToSingle(s, 4, d, count, SourcePosition(from, to.GetComponent(0)));
  return true;
}

Znx_8_8_8SurfaceSwapper::Znx_8_8_8SurfaceSwapper(uint32_t classId)
    : ZnxSurfaceConverter(classId, CEBFormat::Type888, CEBFormat::Type888) {}

bool Znx_8_8_8SurfaceSwapper::ConvertBlock(const unsigned char *s, unsigned char *d, std::size_t count,
                                           const CEBFormat &from, const CEBFormat &to, bool inPlace) {
  // GetIndex is used directly here, not SourcePosition, so a missing component stays None instead
  // of becoming a fill code.
  const int position[3] = {from.GetIndex(to.GetComponent(0)), from.GetIndex(to.GetComponent(1)),
                           from.GetIndex(to.GetComponent(2))};
  const bool missing = position[0] == CEBFormat::None || position[1] == CEBFormat::None ||
                       position[2] == CEBFormat::None;
  const bool identity = position[0] == 0 && position[1] == 1 && position[2] == 2;
  // A target component the source lacks makes this a plain copy with no reordering and no filling,
  // as does an order that is already the same.
  if (missing || identity) {
    // Unchanged: a copy into another surface, nothing at all in place.
    if (!inPlace)
      std::memcpy(d, s, count * 3);
    return true;
  }
  znx::Swap888(s, d, count, position);
  return true;
}

Znx_8_8_8To_8_8_8_8SurfaceConverter::Znx_8_8_8To_8_8_8_8SurfaceConverter(uint32_t classId)
    : ZnxSurfaceConverter(classId, CEBFormat::Type888, CEBFormat::Type8888) {}

bool Znx_8_8_8To_8_8_8_8SurfaceConverter::ConvertBlock(const unsigned char *s, unsigned char *d, std::size_t count,
                                                       const CEBFormat &from, const CEBFormat &to, bool) {
  // This is the inverse of the other converters' mapping: each source byte's target byte, not each
  // target byte's source.
  int target[4];
  bool taken[4] = {false, false, false, false};
  for (int k = 0; k < 3; ++k) {
    const unsigned char index = to.GetIndex(from.GetComponent(static_cast<unsigned char>(k)));
    // The target must hold every source component; otherwise the
    // destination stays as it was.
    if (index == CEBFormat::None || index > 3)
      return false;
    target[k] = index;
    taken[index] = true;
  }
  // The lowest byte not taken gets 255. Source R,G,B into B,G,R,A gives targets 2,1,0, so
  // target[3] is 3. Into A,R,G,B they are 1,2,3, so target[3] is 0. At most three flags are set,
  // so the loop stops by 3.
  target[3] = 0;
  while (taken[target[3]])
    ++target[3];
  znx::Convert888To8888(s, d, count, target);
  return true;
}

Znx_8_8_8To_8SurfaceConverter::Znx_8_8_8To_8SurfaceConverter(uint32_t classId)
    : ZnxSurfaceConverter(classId, CEBFormat::Type888, CEBFormat::Type8) {}

bool Znx_8_8_8To_8SurfaceConverter::ConvertBlock(const unsigned char *s, unsigned char *d, std::size_t count,
                                                 const CEBFormat &from, const CEBFormat &to, bool) {
  // Same as the 8/8/8/8 case, with source pixels 3 bytes apart.
  znx::ConvertToSingle(s, 3, d, count, SourcePosition(from, to.GetComponent(0)));
  return true;
}

Znx_8To_8_8_8_8MaskConverter::Znx_8To_8_8_8_8MaskConverter(uint32_t classId)
    : ZnxSurfaceConverter(classId, CEBFormat::Type8, CEBFormat::Type8888) {}

bool Znx_8To_8_8_8_8MaskConverter::ConvertBlock(const unsigned char *s, unsigned char *d, std::size_t count,
                                                const CEBFormat &, const CEBFormat &, bool) {
  // Both formats are ignored; the byte layout is fixed.
  znx::MaskTo8888(s, d, count);
  return true;
}
