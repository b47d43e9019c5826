/*
 * Hands out character ids from one static counter shared by every tag, and writes each tag body
 * behind a header of code * 64 plus length, or code * 64 + 63 followed by a 32-bit length once the
 * body reaches 63 bytes.
 */
#include "SWFTag.h"

#include "SWFStream.h"

uint32_t SWFTag::m_LastCharacterId = 0;

uint32_t SWFTag::TakeCharacterId() { return ++m_LastCharacterId; }

void SWFTag::ResetCharacterIds() { m_LastCharacterId = 0; }

bool SWFTag::WriteTag(SWFStream &stream, uint32_t code, const SWFStream &body) {
  const size_t length = body.GetTotalLength();
  if (length < 63) {
    stream.WriteU16(code * 64 + static_cast<uint32_t>(length));
  } else {
    stream.WriteU16(code * 64 + 63);
    if (length > UINT32_MAX)
      stream.Fail("tag body of " + std::to_string(length) + " bytes");
    stream.WriteU32(static_cast<uint32_t>(length));
  }
  stream.Append(body);
  return !stream.IsFailed();
}
