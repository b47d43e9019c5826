#pragma once

#include "CEBStream.h"
#include "CEBString.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

class CEBSaveFileBatch;

// A stream that saves a file whole or not at all. What is written goes to a
// temporary file beside the target (a symbolic link is followed to the file
// it names; the file's permission bits are kept); Commit() puts it in the
// target's place in one step and makes it last. A stream that is closed or
// destroyed without a successful Commit() deletes its temporary and leaves the
// target as it was. Writes are gathered in the stream's own buffer and go out
// in large pieces, so that a writer handing over a few bytes at a time (the
// node writer) pays a copy, not a call into the C library, per piece. A
// successful Commit() also removes the temporaries of the same file that
// saves killed before their end left behind. Cannot be copied: one object
// owns the temporary.
class KEYSTONE_API CEBSaveFileStream : public CEBStream {
public:
  // The steps of a save that reach the disk after the temporary is made. A
  // member left empty is the system's own; one put in its place plays a full
  // disk or a failing device.
  struct Operations {
    // Hands size bytes to the file; the count that went.
    std::function<size_t(std::FILE *file, const void *data, size_t size)> write;
    // Makes what the system holds of the file last; false when it cannot.
    std::function<bool(int descriptor)> syncFile;
    // Puts temporary in the place of target in one step; false (both left
    // as they are) when it cannot.
    std::function<bool(const std::string &temporary, const std::string &target)> replace;
    // Makes the folder entry of path (the rename into it) last.
    std::function<bool(const std::string &path)> syncFolder;
  };

  CEBSaveFileStream();
  explicit CEBSaveFileStream(Operations operations);
  CEBSaveFileStream(const CEBSaveFileStream &) = delete;
  CEBSaveFileStream &operator=(const CEBSaveFileStream &) = delete;
  ~CEBSaveFileStream() override;

  // Starts saving to path (dropping any save in progress); false when the
  // temporary cannot be made.
  bool Open(const CEBString &path);
  // Writes out what is held, syncs the temporary, renames it over the target
  // and syncs the folder. False when any write so far came up short or any of
  // these steps fails; the temporary is then gone and the target untouched,
  // unless only the folder's sync failed: the new file stands in its place
  // then, but may not survive a crash. The stream is closed afterwards either
  // way.
  bool Commit();
  // Writes out what is held and hands the finished temporary to batch, whose
  // Commit() puts it in the target's place together with the others. False
  // (the temporary gone and the batch failed) when any write so far came up
  // short or the temporary cannot be finished. The stream is closed
  // afterwards either way.
  bool Commit(CEBSaveFileBatch &batch);
  // Drops the save: the temporary is deleted, the target stays.
  void Close();
  bool IsOpen() const { return static_cast<bool>(m_File); }
  // The file that Commit() replaces (after links were followed); empty when
  // closed.
  const std::string &GetTarget() const { return m_Target; }
  // Why the system refused the first step that failed since Open() (its
  // errno: EACCES, ENOSPC, EROFS and so on), kept after the stream closed; 0
  // when no step failed or the failing one gave no reason.
  int GetError() const { return m_Error; }

  using CEBStream::Read;
  using CEBStream::Write;
  int32_t Read(void *buffer, int32_t count) override;
  int32_t Write(const void *data, int32_t count) override;
  int32_t GetPosition() override;
  int32_t SetPosition(int32_t position) override;
  int32_t GetSize() override;
  // A file's size is not changed through a stream.
  void SetSize(int32_t size) override;

private:
  friend class CEBSaveFileBatch;
  // operations with every empty member the system's own.
  static Operations Completed(Operations operations);
  struct Closer {
    void operator()(std::FILE *file) const { std::fclose(file); }
  };
  enum class LastOp : uint8_t { None, Read, Write };
  void Switch(LastOp op);
  // Hands the gathered bytes to the file; false (and the save failed) when
  // they do not all go.
  bool Flush();
  // Writes out what is held and closes the temporary; false when any write
  // came up short.
  bool Finish(bool sync);
  // Keeps errno as the save's error unless an earlier step set one; false,
  // for the step's own result.
  bool Refused();

  Operations m_Ops;
  std::unique_ptr<std::FILE, Closer> m_File;
  // Bytes written but not yet handed to the file; they come after the
  // file's position.
  std::unique_ptr<char[]> m_Buffer;
  size_t m_Pending = 0;
  std::string m_Target;
  std::string m_Temporary;
  LastOp m_LastOp = LastOp::None;
  // A write came up short: the file is incomplete and must not be committed.
  bool m_Failed = false;
  int m_Error = 0;
};
