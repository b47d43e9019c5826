/*
 * Holds the film's tags and writes them in one pass: the tags go behind zero bytes that keep the
 * header's place, the header, built once the total length is known, is copied over them, and the
 * bytes go to a temporary file renamed over the target. Every failure passes through Fail, which
 * fills both error strings and returns false.
 */
#include "SWFMovie.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "SWFStream.h"

SWFMovie::SWFMovie() { SWFTag::ResetCharacterIds(); }

void SWFMovie::Add(std::unique_ptr<SWFTag> tag) {
  if (!tag)
    return;
  if (tag->IsFrame())
    ++m_FrameCount;
  m_Tags.push_back(std::move(tag));
}

bool SWFMovie::Fail(const std::string &fileName, const std::string &reason) {
  m_Error = "Could not write SWF film [" + fileName + "]: " + reason;
  m_Reason = reason;
  return false;
}

bool SWFMovie::Write(const std::string &fileName, int32_t stageWidth, int32_t stageHeight, int32_t frameRate) {
  try {
    m_Error.clear();
    m_Reason.clear();
    if (m_FrameCount > 0xFFFF)
      return Fail(fileName, std::to_string(m_FrameCount) + " frames do not fit 16 bits");
    if (stageWidth < 0 || stageHeight < 0)
      return Fail(fileName, "stage of " + std::to_string(stageWidth) + " x " + std::to_string(stageHeight) + " twips");
    if (frameRate < 0 || frameRate > 255)
      return Fail(fileName, "frame rate " + std::to_string(frameRate) + " does not fit 8 bits");

    // The stage keeps the 15-bit fields wherever they are wide enough, so
    // that the header of every stage up to 16383 twips stays the same.
    SWFStream stage;
    // Example: 11000 twips needs Bits(11000) + 1 = 15, so nbits is 15 and 5 + 4 × 15 = 65 bits pad
    // to 9 bytes, a 21-byte header.
    const int nbits = std::max(15, SWFStream::SignedBits({stageWidth, stageHeight}));
    stage.WriteUBits(static_cast<uint32_t>(nbits), 5);
    stage.WriteSBits(0, nbits);
    stage.WriteSBits(stageWidth, nbits);
    stage.WriteSBits(0, nbits);
    stage.WriteSBits(stageHeight, nbits);
    stage.Align();
    if (stage.IsFailed())
      return Fail(fileName, "stage " + stage.GetError());
    // Signature and version, file length, frame rate and frame count take 12 bytes; the stage
    // rectangle follows.
    const size_t headerLength = 12 + stage.GetBytes().size();

    SWFStream film;
    // Written before any tag, so no block precedes them and OverwriteStart can replace them with a
    // header of the same length.
    for (size_t i = 0; i < headerLength; ++i)
      film.WriteU8(0);
    for (const auto &tag : m_Tags)
      if (!tag->Write(film) || film.IsFailed())
        return Fail(fileName, film.IsFailed() ? film.GetError() : std::string("a tag could not be written"));
    film.WriteU16(0); // End

    // The length counts the placeholders, so it is the whole file's length.
    const size_t length = film.GetTotalLength();
    if (length > UINT32_MAX)
      return Fail(fileName, "film of " + std::to_string(length) + " bytes");
    SWFStream header;
    for (const char c : {'F', 'W', 'S'})
      header.WriteU8(static_cast<uint8_t>(c));
    header.WriteU8(4);
    header.WriteU32(static_cast<uint32_t>(length));
    header.Append(stage);
    // The frame rate is 8.8 fixed point: a zero fraction byte, then whole frames.
    header.WriteU8(0);
    header.WriteU8(static_cast<uint32_t>(frameRate));
    header.WriteU16(m_FrameCount);
    if (header.IsFailed() || !film.OverwriteStart(header))
      return Fail(fileName, "header " + header.GetError());

    if (!WriteFile(fileName, film))
      return false;
    // Ids restart only after a successful write.
    SWFTag::ResetCharacterIds();
    return true;
  } catch (const std::exception &e) {
    return Fail(fileName, e.what());
  }
}

bool SWFMovie::WriteFile(const std::string &fileName, const SWFStream &stream) {
  // A temporary beside the film, made new ("x": never an existing file or
  // a planted link), renamed over the film only once it is whole.
  std::random_device random;
  std::string temp;
  std::FILE *file = nullptr;
  // Up to 16 random names; only a name already taken (EEXIST) is retried, any other open failure
  // stops at once.
  for (int attempt = 0; attempt < 16 && !file; ++attempt) {
    temp = fileName + ".~" + std::to_string(random()) + ".tmp";
    file = std::fopen(temp.c_str(), "wbx");
    if (!file && errno != EEXIST)
      break;
  }
  if (!file)
    return Fail(fileName, std::strerror(errno));

  bool written = stream.WriteToFile(file);
  // The first failure's errno is kept; a later flush or close error does not replace it.
  int error = written ? 0 : errno;
  if (std::fflush(file) != 0 && written) {
    written = false;
    error = errno;
  }
  if (std::fclose(file) != 0 && written) {
    written = false;
    error = errno;
  }
  std::error_code renameError;
  if (written) {
    std::filesystem::rename(temp, fileName, renameError);
    if (!renameError)
      return true;
  }
  // The temporary is removed whenever the film was not renamed into place.
  std::remove(temp.c_str());
  return Fail(fileName, written ? renameError.message() : std::string(std::strerror(error)));
}
