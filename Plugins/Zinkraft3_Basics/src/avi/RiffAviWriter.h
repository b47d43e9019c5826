#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "AviTypes.h"

namespace avi {

// Writes one video stream as an AVI file: "hdrl" (main header, the stream's
// header and format), "movi" with one "00dc" chunk per sample, and "idx1".
// Past the RIFF limit (1 GB unless given) the film goes on in "AVIX" RIFF
// lists, each "movi" closed by an "ix00" index, with the stream's "indx"
// super index and the "odml" total frame count (OpenDML), so no RIFF size
// outgrows its 32 bits. Every write is checked: a false result means the film
// is not whole, except for a sample, which reaches the disk before
// WriteSample returns: one that the disk cannot take is dropped whole, and the
// film can still be ended with the samples before it.
class RiffAviWriter {
public:
  static constexpr uint64_t kOpenDmlThreshold = uint64_t(1) << 30;

  explicit RiffAviWriter(uint64_t riffLimit = kOpenDmlThreshold);
  ~RiffAviWriter();
  RiffAviWriter(const RiffAviWriter &) = delete;
  RiffAviWriter &operator=(const RiffAviWriter &) = delete;

  // Creates (or empties) the file.
  bool Open(const std::string &path);
  // Writes the headers; once per film, before the first sample.
  bool Begin(const AVISTREAMINFO &stream, const BITMAPINFOHEADER &format);
  bool WriteSample(const void *data, uint32_t size, bool key);
  // Ends the film (indexes, sizes, counts) and closes the file; a film that
  // never began is removed. False when a write failed, now or before.
  bool Close();

  bool IsOpen() const { return m_File != nullptr; }
  // Why the system refused the first write, seek or close that failed (its
  // errno); 0 when none failed or it gave no reason.
  int GetError() const { return m_Error; }
  uint32_t GetSampleCount() const { return uint32_t(m_Samples.size()); }
  int GetRiffCount() const { return int(m_Riffs.size()); }

private:
  struct Sample {
    uint64_t position; // of the chunk's header
    uint32_t size;
    bool key;
  };
  struct Riff {
    uint64_t start;     // of "RIFF"
    uint64_t movi;      // of the "movi" list's "LIST"
    size_t firstSample; // index into m_Samples
    uint64_t ixPosition = 0;
    uint32_t ixSize = 0;
  };

  // Keeps errno as the writer's error unless an earlier failure set one; the
  // film is not whole from now on. Always false.
  bool Failed();
  bool Put(const void *data, size_t size);
  bool Put32(uint32_t value) { return Put(&value, 4); }
  bool Put16(uint16_t value) { return Put(&value, 2); }
  bool Put64(uint64_t value) { return Put(&value, 8); }
  bool PutFourCC(const char *code) { return Put(code, 4); }
  uint64_t Tell() const { return m_Position; }
  // Hands what the stream holds to the system.
  bool Flush();
  bool Seek(uint64_t position);
  bool Patch32(uint64_t position, uint32_t value);

  bool StartRiff(bool first);
  bool EndRiff(bool last);
  bool WriteStandardIndex(Riff &riff, size_t endSample);
  bool WriteLegacyIndex(const Riff &riff, size_t endSample);
  bool Finish();
  // Cuts the file back to position, where the sample that failed began.
  bool DropSample(uint64_t position);

  uint64_t m_RiffLimit;
  std::FILE *m_File = nullptr;
  std::string m_Path;
  uint64_t m_Position = 0;
  bool m_Failed = false;
  int m_Error = 0;
  bool m_Begun = false;
  bool m_OpenDml = false;
  AVISTREAMINFO m_Stream;
  BITMAPINFOHEADER m_Format;
  uint64_t m_MainHeader = 0;  // of "avih"'s data
  uint64_t m_StreamHeader = 0; // of "strh"'s data
  uint64_t m_SuperIndex = 0;  // of the reserved chunk's header
  uint64_t m_ExtHeader = 0;   // of the reserved "odml" chunk's header
  uint32_t m_MaxSample = 0;
  std::vector<Sample> m_Samples;
  std::vector<Riff> m_Riffs;
  std::vector<char> m_Buffer;
};

} // namespace avi
