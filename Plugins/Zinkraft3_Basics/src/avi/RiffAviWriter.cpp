/*
 * Writes one video stream as an AVI file in the order Open, Begin, WriteSample for each frame,
 * then Close or the destructor. Begin writes every header once, with placeholders for counts and
 * sizes. Each sample becomes a flushed chunk whose position, size and key flag go into m_Samples,
 * and m_Riffs records where each RIFF and its "movi" list begin. Close then seeks back with
 * Patch32 to fill sizes and counts, and adds the OpenDML indexes when the film spans several
 * RIFFs. m_Position tracks the file offset by counting bytes written, and m_Failed stops every
 * later write once one fails.
 */
#include "RiffAviWriter.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace avi {

namespace {

constexpr uint32_t kAvifHasIndex = 0x10;
constexpr uint32_t kAvifIsInterleaved = 0x100;
constexpr uint32_t kNotKeyFrame = 0x80000000u; // in a standard index's size
constexpr uint32_t kSuperIndexEntries = 256;   // RIFF lists a film may hold
// 4120 bytes: the super index header plus 16 bytes for each RIFF, so a film holds at most 256
// RIFFs.
constexpr uint32_t kSuperIndexSize = 24 + 16 * kSuperIndexEntries;
constexpr uint32_t kExtHeaderSize = 4 + 8 + 248; // "odml" + "dmlh" chunk

// Chunk data is padded to an even length, so 7 becomes 8.
uint32_t Even(uint32_t size) { return size + (size & 1); }

} // namespace

// A limit below 4096 is raised to 4096.
RiffAviWriter::RiffAviWriter(uint64_t riffLimit) : m_RiffLimit(std::max<uint64_t>(riffLimit, 4096)) {}

RiffAviWriter::~RiffAviWriter() { Close(); }

// Any film still open is ended first. The 1 MiB stdio buffer is a member, so DropSample can reuse
// it when it reopens the file.
bool RiffAviWriter::Open(const std::string &path) {
  Close();
  m_Error = 0;
  m_File = std::fopen(path.c_str(), "wb");
  if (!m_File)
    return Failed();
  m_Buffer.resize(size_t(1) << 20);
  std::setvbuf(m_File, m_Buffer.data(), _IOFBF, m_Buffer.size());
  m_Path = path;
  m_Position = 0;
  m_Failed = false;
  m_Begun = false;
  m_OpenDml = false;
  m_MaxSample = 0;
  m_Samples.clear();
  m_Riffs.clear();
  return true;
}

bool RiffAviWriter::Failed() {
  if (m_Error == 0)
    m_Error = errno;
  m_Failed = true;
  return false;
}

bool RiffAviWriter::Put(const void *data, size_t size) {
  if (m_Failed || !m_File)
    return false;
  // errno is cleared so a failure records this call's reason, or 0 when the call sets none.
  errno = 0;
  if (std::fwrite(data, 1, size, m_File) != size)
    return Failed();
  // m_Position counts bytes written rather than asking the stream, and it grows only on success.
  m_Position += size;
  return true;
}

bool RiffAviWriter::Flush() {
  errno = 0;
  return std::fflush(m_File) == 0 || Failed();
}

bool RiffAviWriter::Seek(uint64_t position) {
  if (m_Failed || !m_File)
    return false;
  errno = 0;
  if (fseeko(m_File, off_t(position), SEEK_SET) != 0)
    return Failed();
  m_Position = position;
  return true;
}

bool RiffAviWriter::Patch32(uint64_t position, uint32_t value) {
  const uint64_t back = Tell();
  // Writes at the given position and then returns to where writing was, so later Puts continue at
  // the end.
  return Seek(position) && Put32(value) && Seek(back);
}

bool RiffAviWriter::Begin(const AVISTREAMINFO &stream, const BITMAPINFOHEADER &format) {
  if (!m_File || m_Begun)
    return false;
  m_Stream = stream;
  m_Format = format;
  // strl is 4 + 64 + 48 + 4128 = 4244 bytes and hdrl is 4 + 64 + 4252 + 268 = 4588. Both are fixed
  // because the reserved chunks already have their final size.
  const uint32_t strl = 4 + (8 + 56) + (8 + 40) + (8 + kSuperIndexSize);
  const uint32_t hdrl = 4 + (8 + 56) + (8 + strl) + (8 + kExtHeaderSize);

  bool ok = PutFourCC("RIFF") && Put32(0) && PutFourCC("AVI ");
  ok = ok && PutFourCC("LIST") && Put32(hdrl) && PutFourCC("hdrl");
  // Main header; frame counts and sizes are filled in at the end.
  ok = ok && PutFourCC("avih") && Put32(56);
  m_MainHeader = Tell();
  const double rate = stream.dwScale ? double(stream.dwRate) / stream.dwScale : 0;
  // Microseconds per frame come from dwRate/dwScale, so 30000/1001 gives 33367. The zeros at
  // offsets 4, 16 and 28 (data rate, frame count, buffer size) are patched by Finish.
  ok = ok && Put32(rate > 0 ? uint32_t(1e6 / rate + 0.5) : 0) && Put32(0) && Put32(0) &&
       Put32(kAvifHasIndex | kAvifIsInterleaved) && Put32(0) && Put32(0) && Put32(1) && Put32(0) &&
       Put32(uint32_t(format.biWidth)) && Put32(uint32_t(std::abs(format.biHeight))) && Put32(0) && Put32(0) &&
       Put32(0) && Put32(0);
  ok = ok && PutFourCC("LIST") && Put32(strl) && PutFourCC("strl");
  ok = ok && PutFourCC("strh") && Put32(56);
  m_StreamHeader = Tell();
  // The length at offset 32 and the suggested buffer size at offset 36 are overwritten by Finish.
  ok = ok && Put32(stream.fccType) && Put32(stream.fccHandler) && Put32(stream.dwFlags) && Put16(stream.wPriority) &&
       Put16(stream.wLanguage) && Put32(stream.dwInitialFrames) && Put32(stream.dwScale) && Put32(stream.dwRate) &&
       Put32(stream.dwStart) && Put32(0) && Put32(stream.dwSuggestedBufferSize) &&
       Put32(uint32_t(stream.dwQuality)) && Put32(stream.dwSampleSize) && Put16(uint16_t(stream.rcFrame.left)) &&
       Put16(uint16_t(stream.rcFrame.top)) && Put16(uint16_t(stream.rcFrame.right)) &&
       Put16(uint16_t(stream.rcFrame.bottom));
  ok = ok && PutFourCC("strf") && Put32(40) && Put(&format, 40);
  // Room for the OpenDML super index and frame count, left as junk while the
  // film fits one RIFF.
  const std::vector<char> zeros(std::max(kSuperIndexSize, kExtHeaderSize), 0);
  m_SuperIndex = Tell();
  // Each JUNK chunk has the same total size as what Finish may write over it: 8 + 4120 for "indx"
  // and 8 + 260 for the "odml" list.
  ok = ok && PutFourCC("JUNK") && Put32(kSuperIndexSize) && Put(zeros.data(), kSuperIndexSize);
  m_ExtHeader = Tell();
  ok = ok && PutFourCC("JUNK") && Put32(kExtHeaderSize) && Put(zeros.data(), kExtHeaderSize);
  // A film without its headers is no film: Close removes it. They are on
  // the disk before any sample, which can then be cut off alone.
  m_Begun = ok && StartRiff(true) && Flush();
  return m_Begun;
}

bool RiffAviWriter::StartRiff(bool first) {
  // The first RIFF is the file's own, begun with the headers.
  Riff riff{first ? 0 : Tell(), 0, m_Samples.size()};
  bool ok = true;
  if (!first)
    ok = PutFourCC("RIFF") && Put32(0) && PutFourCC("AVIX");
  riff.movi = Tell();
  ok = ok && PutFourCC("LIST") && Put32(0) && PutFourCC("movi");
  m_Riffs.push_back(riff);
  return ok;
}

bool RiffAviWriter::WriteSample(const void *data, uint32_t size, bool key) {
  if (!m_Begun || m_Failed)
    return false;
  Riff &riff = m_Riffs.back();
  const uint64_t inRiff = m_Samples.size() - riff.firstSample;
  // What this RIFF holds with the sample and its indexes.
  const uint64_t needed = Tell() - riff.start + 8 + Even(size) + 24 * (inRiff + 1) + 64;
  // A RIFF always takes its first sample, so a sample larger than the limit still goes in. Past
  // 256 RIFFs the super index has no slot, and the film fails.
  if (inRiff > 0 && needed > m_RiffLimit) {
    if (m_Riffs.size() >= kSuperIndexEntries) {
      m_Failed = true;
      return false;
    }
    // Set before EndRiff so the RIFF being closed gets its ix00 index too.
    m_OpenDml = true;
    if (!EndRiff(false) || !StartRiff(false) || !Flush())
      return false;
  }
  const uint64_t start = Tell();
  static const char pad = 0;
  // Each sample is flushed so that a failure is known here and the partial chunk can be cut off;
  // an odd size gets one zero byte.
  if (!(PutFourCC("00dc") && Put32(size) && Put(data, size) && ((size & 1) == 0 || Put(&pad, 1)) && Flush()))
    return DropSample(start);
  // A sample is recorded only once it is on the disk, so the indexes never name a dropped sample.
  m_Samples.push_back({start, size, key});
  m_MaxSample = std::max(m_MaxSample, size);
  return true;
}

// m_Failed is cleared, letting the film still be ended, only when reopening, cutting and seeking
// all succeed. Either way the result is false, which WriteSample passes on as the sample's
// failure.
bool RiffAviWriter::DropSample(uint64_t position) {
  // What the stream still holds of the sample goes with the file's close;
  // the file opened again is cut where the sample began.
  std::fclose(m_File);
  m_File = std::fopen(m_Path.c_str(), "r+b");
  if (!m_File)
    return false;
  std::setvbuf(m_File, m_Buffer.data(), _IOFBF, m_Buffer.size());
  if (::ftruncate(fileno(m_File), off_t(position)) != 0 || fseeko(m_File, off_t(position), SEEK_SET) != 0)
    return false;
  m_Position = position;
  m_Failed = false;
  return false;
}

bool RiffAviWriter::WriteStandardIndex(Riff &riff, size_t endSample) {
  const uint32_t count = uint32_t(endSample - riff.firstSample);
  const uint64_t base = riff.movi + 8; // offsets count from the "movi" type
  riff.ixPosition = Tell();
  // ixSize is the whole chunk including its 8-byte header, which is what the super index records.
  riff.ixSize = 8 + 24 + 8 * count;
  bool ok = PutFourCC("ix00") && Put32(24 + 8 * count) && Put16(2) && Put(("\0\x01"), 2) && Put32(count) &&
            PutFourCC("00dc") && Put64(base) && Put32(0);
  for (size_t i = riff.firstSample; ok && i < endSample; ++i) {
    const Sample &s = m_Samples[i];
    // Offsets count from base to the sample's data, past its 8-byte header, so a sample right
    // after the "movi" type (at movi + 12) has offset 12. A non-key sample sets the top bit of its
    // size.
    ok = Put32(uint32_t(s.position + 8 - base)) && Put32(s.size | (s.key ? 0 : kNotKeyFrame));
  }
  return ok;
}

bool RiffAviWriter::WriteLegacyIndex(const Riff &riff, size_t endSample) {
  const uint32_t count = uint32_t(endSample - riff.firstSample);
  bool ok = PutFourCC("idx1") && Put32(16 * count);
  for (size_t i = riff.firstSample; ok && i < endSample; ++i) {
    const Sample &s = m_Samples[i];
    // Offsets here count from the "movi" type to the chunk's header, so the first sample has
    // offset 4.
    ok = PutFourCC("00dc") && Put32(s.key ? AVIIF_KEYFRAME : 0) && Put32(uint32_t(s.position - (riff.movi + 8))) &&
         Put32(s.size);
  }
  return ok;
}

bool RiffAviWriter::EndRiff(bool last) {
  Riff &riff = m_Riffs.back();
  const size_t end = m_Samples.size();
  bool ok = true;
  // The ix00 goes inside "movi" before that list's size is patched, so the size covers it.
  if (m_OpenDml)
    ok = WriteStandardIndex(riff, end);
  ok = ok && Patch32(riff.movi + 4, uint32_t(Tell() - riff.movi - 8));
  // Only the first RIFF gets idx1, placed after its "movi" list and inside the RIFF, whose size is
  // patched last.
  if (m_Riffs.size() == 1)
    ok = ok && WriteLegacyIndex(riff, end);
  (void)last;
  return ok && Patch32(riff.start + 4, uint32_t(Tell() - riff.start - 8));
}

bool RiffAviWriter::Finish() {
  if (!EndRiff(true))
    return false;
  const uint64_t end = Tell();
  const uint32_t total = GetSampleCount();
  // The main header counts only the first RIFF's frames; the total goes in the stream header and,
  // for OpenDML, in "dmlh".
  const uint32_t inFirst =
      uint32_t((m_Riffs.size() > 1 ? m_Riffs[1].firstSample : m_Samples.size()) - m_Riffs[0].firstSample);
  // The largest sample padded, plus its chunk header, so a 1001-byte sample gives 1010.
  const uint32_t buffer = Even(m_MaxSample) + 8;
  bool ok = Patch32(m_MainHeader + 16, inFirst) && Patch32(m_MainHeader + 28, buffer);
  // The data rate the samples need at the stream's rate.
  const double rate = m_Stream.dwScale ? double(m_Stream.dwRate) / m_Stream.dwScale : 0;
  // For example, a largest sample of 50000 bytes at 25 frames per second gives 1250000, capped at
  // UINT32_MAX.
  ok = ok && Patch32(m_MainHeader + 4, uint32_t(std::min(double(UINT32_MAX), m_MaxSample * rate)));
  ok = ok && Patch32(m_StreamHeader + 32, total) && Patch32(m_StreamHeader + 36, buffer);
  if (ok && m_OpenDml) {
    // The first JUNK is overwritten in place by the super index, one entry per RIFF giving its
    // ix00 position, size and sample count. The unused slots stay zero.
    ok = Seek(m_SuperIndex) && PutFourCC("indx") && Put32(kSuperIndexSize) && Put16(4) && Put("\0\0", 2) &&
         Put32(uint32_t(m_Riffs.size())) && PutFourCC("00dc") && Put32(0) && Put32(0) && Put32(0);
    for (size_t r = 0; ok && r < m_Riffs.size(); ++r) {
      const size_t next = r + 1 < m_Riffs.size() ? m_Riffs[r + 1].firstSample : m_Samples.size();
      ok = Put64(m_Riffs[r].ixPosition) && Put32(m_Riffs[r].ixSize) && Put32(uint32_t(next - m_Riffs[r].firstSample));
    }
    // The rest of dmlh's 248 bytes stays as the zeros the JUNK left.
    ok = ok && Seek(m_ExtHeader) && PutFourCC("LIST") && Put32(kExtHeaderSize) && PutFourCC("odml") &&
         PutFourCC("dmlh") && Put32(248) && Put32(total);
  }
  return ok && Seek(end);
}

bool RiffAviWriter::Close() {
  // A closed writer only reports whether a failure happened, so a second Close, as from the
  // destructor, touches nothing.
  if (!m_File)
    return !m_Failed;
  bool ok = !m_Failed;
  if (m_Begun)
    ok = Finish() && ok;
  ok = Flush() && ok;
  errno = 0;
  ok = (std::fclose(m_File) == 0 || Failed()) && ok;
  m_File = nullptr;
  // A film that never began is removed, and that includes one whose headers failed to write.
  if (!m_Begun)
    std::remove(m_Path.c_str());
  m_Begun = false;
  m_Failed = m_Failed || !ok;
  return ok && !m_Failed;
}

} // namespace avi
