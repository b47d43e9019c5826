#pragma once

#include <cstdint>

class SWFStream;

// Base of every tag. A tag writes its body into a stream of its own, then
// the tag header and the body into the film's stream.
class SWFTag {
public:
  SWFTag() = default;
  SWFTag(const SWFTag &) = delete;
  SWFTag &operator=(const SWFTag &) = delete;
  virtual ~SWFTag() = default;

  // False when the tag cannot be written whole (a value that does not fit
  // its field, data that could not be made); the stream is then failed too.
  virtual bool Write(SWFStream &stream) = 0;
  // Only ShowFrame counts as a frame.
  virtual bool IsFrame() const { return false; }
  // The defining tags' id, 0 for the others.
  virtual uint32_t GetCharacterId() const { return 0; }

  // The program-wide character-id counter: every defining tag takes the next
  // id when it is built, so the first id of a film is 1.
  static uint32_t TakeCharacterId();
  static void ResetCharacterIds();

  // Header (short below 63 body bytes, long from 63 on), then the body
  // with its blocks.
  static bool WriteTag(SWFStream &stream, uint32_t code, const SWFStream &body);

private:
  static uint32_t m_LastCharacterId;
};
