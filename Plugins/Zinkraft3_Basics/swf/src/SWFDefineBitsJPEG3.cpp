/*
 * Builds a JPEG-with-alpha bitmap tag: the constructor zlib-compresses the alpha plane once, and
 * Write frames the JPEG bytes and that alpha as external blocks behind the id and the JPEG length.
 */
#include "SWFDefineBitsJPEG3.h"

#include <climits>

#include <zlib.h>

#include "SWFStream.h"

SWFDefineBitsJPEG3::SWFDefineBitsJPEG3(const uint8_t *jpeg, size_t jpegLength, const uint8_t *alpha,
                                       size_t alphaLength)
    : m_Id(TakeCharacterId()), m_pJpeg(jpeg), m_JpegLength(jpegLength) {
  try {
    // The id is already taken even when this rejects, and a null alpha passes only with length 0.
    if (!jpeg || jpegLength == 0 || (!alpha && alphaLength > 0) || alphaLength > ULONG_MAX)
      return;
    uLongf size = compressBound(static_cast<uLong>(alphaLength));
    m_CompressedAlpha.resize(size);
    // Gives compress2 a non-null source for a null, empty alpha.
    const Bytef empty = 0;
    if (compress2(m_CompressedAlpha.data(), &size, alpha ? alpha : &empty, static_cast<uLong>(alphaLength), 9) !=
        Z_OK) {
      m_CompressedAlpha.clear();
      return;
    }
    m_CompressedAlpha.resize(size);
    m_Valid = true;
  } catch (const std::exception &) {
    m_CompressedAlpha.clear();
  }
}

bool SWFDefineBitsJPEG3::Write(SWFStream &stream) {
  SWFStream body;
  if (!m_Valid)
    body.Fail("bitmap " + std::to_string(m_Id) + " has no JPEG or alpha data");
  body.WriteU16(m_Id);
  if (m_JpegLength > UINT32_MAX - 6)
    body.Fail("JPEG of " + std::to_string(m_JpegLength) + " bytes");
  // Counts the JPEG plus the six marker bytes written around it.
  body.WriteU32(static_cast<uint32_t>(m_JpegLength + 6));
  for (const uint8_t b : {0xFF, 0xD9, 0xFF, 0xD8})
    body.WriteU8(b);
  body.AddBlock(m_pJpeg, m_JpegLength);
  body.WriteU8(0xFF);
  body.WriteU8(0xD9);
  body.AddBlock(m_CompressedAlpha.data(), m_CompressedAlpha.size());
  return WriteTag(stream, 35, body);
}
