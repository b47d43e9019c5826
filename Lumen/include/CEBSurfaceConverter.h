#pragma once

#include <cstdint>

#include "CEBFactoryObject.h"
#include "LumenExport.h"

class CEBFormat;
class CEBSurface;

// Converts pixels between two formats.
class LUMEN_API CEBSurfaceConverter : public CEBFactoryObject {
public:
  static constexpr uint32_t ClassId = 140;

  CEBSurfaceConverter();
  ~CEBSurfaceConverter() override;

  uint32_t GetClassId() override;

  // Converts the source's width x height pixels into the destination, which
  // already holds as many pixels of the target's size, and gives the
  // destination the target format. Source and destination may be one surface
  // when the pixel size stays. True when the pixels were converted.
  virtual bool ConvertPixels(CEBSurface *source, CEBSurface *destination, CEBFormat *format) = 0;

  // In place. A target of another pixel size gets a new block of pixels and
  // the matching pitch.
  bool Convert(CEBSurface *surface, CEBFormat *format);
  // Into the destination's own format.
  bool Convert(CEBSurface *source, CEBSurface *destination);
};
