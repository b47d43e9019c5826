#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "SWFTag.h"

// A JPEG bitmap with an alpha plane. The JPEG bytes stay owned by their
// maker, the compressed alpha plane by the tag; both are written straight
// from there when the film is written.
class SWFDefineBitsJPEG3 final : public SWFTag {
public:
  // Compresses the alpha plane at once.
  SWFDefineBitsJPEG3(const uint8_t *jpeg, size_t jpegLength, const uint8_t *alpha, size_t alphaLength);

  // False when there is no JPEG or the alpha plane could not be compressed;
  // such a tag fails the film.
  bool IsValid() const { return m_Valid; }
  const std::vector<uint8_t> &GetCompressedAlpha() const { return m_CompressedAlpha; }

  bool Write(SWFStream &stream) override;
  uint32_t GetCharacterId() const override { return m_Id; }

private:
  uint32_t m_Id;
  const uint8_t *m_pJpeg;
  size_t m_JpegLength;
  std::vector<uint8_t> m_CompressedAlpha;
  bool m_Valid = false;
};
