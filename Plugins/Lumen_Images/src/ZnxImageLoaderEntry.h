#pragma once

#include <cstdint>

#include "CEBStaticSurfaceLoaderEntry.h"
#include "internal/ImageFormat.h"

// Entry of an image loader: it takes the files whose name ends in one of
// the format's extensions, ignoring letter case, and writes surfaces of one,
// three, four or five 8-bit components.
class ZnxImageLoaderEntry final : public CEBStaticSurfaceLoaderEntry {
public:
  explicit ZnxImageLoaderEntry(const znx::ImageFormat &format);
  ~ZnxImageLoaderEntry() override;

  bool SupportsFormat(CEBFormat *format) override;
  bool SupportsFile(CEBString path) override;

private:
  const znx::ImageFormat &m_Format;
};
