#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SWFTag.h"

class SWFStream;

// A film of SWF format version 4: the tags in the order they were added,
// owned by the film, written with the header and the End tag in one go.
class SWFMovie {
public:
  // A new film starts the character ids again at 1.
  SWFMovie();
  SWFMovie(const SWFMovie &) = delete;
  SWFMovie &operator=(const SWFMovie &) = delete;

  void Add(std::unique_ptr<SWFTag> tag);

  uint32_t GetFrameCount() const { return m_FrameCount; }
  uint32_t GetTagCount() const { return static_cast<uint32_t>(m_Tags.size()); }

  // Stage size in twips, whole frames per second. The film is written to a
  // temporary file beside fileName and renamed over it once whole; false
  // (and no file, an older film of that name untouched) when a value does
  // not fit its field, a tag fails or the file cannot be written.
  bool Write(const std::string &fileName, int32_t stageWidth, int32_t stageHeight, int32_t frameRate);

  // Why the last write failed: the file in brackets and the reason.
  const std::string &GetError() const { return m_Error; }
  // The reason alone: the system's ("No space left on device") or the
  // writer's own.
  const std::string &GetReason() const { return m_Reason; }

private:
  bool WriteFile(const std::string &fileName, const SWFStream &stream);
  bool Fail(const std::string &fileName, const std::string &reason);

  std::vector<std::unique_ptr<SWFTag>> m_Tags;
  uint32_t m_FrameCount = 0;
  std::string m_Error;
  std::string m_Reason;
};
