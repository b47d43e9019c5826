#pragma once

#include "CEBStream.h"
#include "CEBString.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// A stream over a file of the C library. Cannot be copied: one object owns
// the file and closes it.
class KEYSTONE_API CEBFileStream : public CEBStream {
public:
  // Open modes: 0 "rb", 1 "r+b", 2 "wb", 3 "w+b", 4 "ab", 5 "a+b".
  enum : uint32_t { ModeRead = 0, ModeReadWrite = 1, ModeWrite = 2, ModeWriteRead = 3, ModeAppend = 4, ModeAppendRead = 5 };
  static const char *const m_ModeMapping[6];

  CEBFileStream();
  CEBFileStream(const CEBFileStream &) = delete;
  CEBFileStream &operator=(const CEBFileStream &) = delete;
  ~CEBFileStream() override;

  // Closes any open file first; false for a mode outside 0 to 5. Reading
  // (mode 0) opens only a regular file: a pipe, device, socket or folder
  // would block or never end.
  bool Open(const CEBString &path, uint32_t mode);
  void Close();
  bool IsOpen() const { return static_cast<bool>(m_File); }
  // True when path names a file or folder; '*' and '?' in the file part
  // match as wildcards.
  static bool IsFile(const CEBString &path);
  // Why the path cannot be read as a file: empty for a regular file (links
  // followed), "not a regular file" for a pipe, device, socket or folder,
  // else the system's reason ("No such file or directory"). Opens nothing.
  static std::string WhyNotReadable(const CEBString &path);

  using CEBStream::Read;
  using CEBStream::Write;
  int32_t Read(void *buffer, int32_t count) override;
  int32_t Write(const void *data, int32_t count) override;
  // -1 when the position cannot be told (or exceeds 2 GB).
  int32_t GetPosition() override;
  int32_t SetPosition(int32_t position) override;
  // -1 when a seek fails (or the file exceeds 2 GB); the position stays.
  int32_t GetSize() override;
  // A file's size is not changed through a stream.
  void SetSize(int32_t size) override;

private:
  struct Closer {
    void operator()(std::FILE *file) const { std::fclose(file); }
  };
  // The C library needs a seek between a write and a read on one file.
  enum class LastOp : uint8_t { None, Read, Write };
  void Switch(LastOp op);

  std::unique_ptr<std::FILE, Closer> m_File;
  LastOp m_LastOp = LastOp::None;
};
