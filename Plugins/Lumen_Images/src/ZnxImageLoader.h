#pragma once

#include <cstdint>

#include "CEBStaticSurfaceLoader.h"
#include "internal/ImageFormat.h"

// Reads and writes one image file format through QtGui's image I/O. Surfaces
// are read as 8/8/8/8 RGBA when the picture has alpha, else 8/8/8 RGB, bottom
// row first. A path ending in "#n" names image n (0 the first) of a file that
// holds several.
class ZnxImageLoader final : public CEBStaticSurfaceLoader {
public:
  explicit ZnxImageLoader(const znx::ImageFormat &format);
  ~ZnxImageLoader() override;

  uint32_t GetClassId() override { return m_Format.id; }

  bool CanLoad(CEBString path) override;
  bool LoadSurfaces(CEBString path, CEBPtrArray<CEBSurface> *surfaces, uint32_t argument) override;
  // Writes the first surface of the array.
  bool SaveSurfaces(CEBString path, CEBPtrArray<CEBSurface> *surfaces) override;
  bool CanSave(CEBPtrArray<CEBSurface> *surfaces) override;

private:
  const znx::ImageFormat &m_Format;
};
