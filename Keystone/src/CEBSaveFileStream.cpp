#include "CEBSaveFileStream.h"

#include "CEBSaveFileBatch.h"
#include "internal/EBFilePosition.h"
#include "platform/EBReplaceFile.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/types.h>
#include <unistd.h>
#include <utility>

namespace {

// A scene of many megabytes goes out in few system calls.
constexpr size_t BufferSize = size_t(1) << 18;
// Temporary names tried before a save gives up.
constexpr int MaxNameAttempts = 1000;

} // namespace

CEBSaveFileStream::CEBSaveFileStream() : CEBSaveFileStream(Operations{}) {}

CEBSaveFileStream::CEBSaveFileStream(Operations operations) : m_Ops(Completed(std::move(operations))) {}

CEBSaveFileStream::Operations CEBSaveFileStream::Completed(Operations ops) {
  if (!ops.write)
    ops.write = [](std::FILE *file, const void *data, size_t size) { return std::fwrite(data, 1, size, file); };
  if (!ops.syncFile)
    ops.syncFile = ebreplacefile::SyncFile;
  if (!ops.replace)
    ops.replace = ebreplacefile::Replace;
  if (!ops.syncFolder)
    ops.syncFolder = ebreplacefile::SyncFolderOf;
  return ops;
}

CEBSaveFileStream::~CEBSaveFileStream() { Close(); }

bool CEBSaveFileStream::Open(const CEBString &path) {
  Close();
  m_Error = 0;
  if (path.IsEmpty())
    return false;
  const std::string target = ebreplacefile::FollowLinks(std::string(path.GetView()));
  std::string temporary;
  int descriptor = -1;
  // A run that was killed mid-save may have left the name that this run
  // would take (process ids come round again): the next name is free.
  for (int attempt = 0; attempt < MaxNameAttempts && descriptor < 0; ++attempt) {
    temporary = ebreplacefile::TemporaryNameFor(target);
    descriptor = ebreplacefile::CreateTemporary(temporary, target);
    if (descriptor < 0 && errno != EEXIST)
      break;
  }
  if (descriptor < 0) {
    Refused();
    return false;
  }
  m_File.reset(::fdopen(descriptor, "w+b"));
  if (!m_File) {
    Refused();
    ::close(descriptor);
    ebreplacefile::Remove(temporary);
    return false;
  }
  // The stream gathers the writes itself; a second buffer would only copy.
  std::setvbuf(m_File.get(), nullptr, _IONBF, 0);
  if (!m_Buffer)
    m_Buffer = std::make_unique_for_overwrite<char[]>(BufferSize);
  m_Target = target;
  m_Temporary = temporary;
  return true;
}

bool CEBSaveFileStream::Commit() {
  if (!m_File)
    return false;
  bool ok = Finish(true);
  if (ok) {
    errno = 0;
    ok = m_Ops.replace(m_Temporary, m_Target) || Refused();
  }
  if (ok) {
    m_Temporary.clear();
    // The rename is done; a folder that cannot be synced still fails the save,
    // since the new name may not survive a crash.
    errno = 0;
    ok = m_Ops.syncFolder(m_Target) || Refused();
    // What saves of this file killed before their end left beside it goes.
    ebreplacefile::RemoveDeadTemporaries(m_Target);
  }
  Close();
  return ok;
}

bool CEBSaveFileStream::Commit(CEBSaveFileBatch &batch) {
  const bool ok = m_File && Finish(false);
  if (ok) {
    batch.Adopt(std::move(m_Temporary), m_Target);
    m_Temporary.clear();
  } else {
    batch.Fail();
  }
  Close();
  return ok;
}

bool CEBSaveFileStream::Finish(bool sync) {
  std::FILE *file = m_File.get();
  const int descriptor = fileno(file);
  bool ok = !m_Failed && Flush() && (std::fflush(file) == 0 || Refused()) && !std::ferror(file);
  if (sync && ok) {
    errno = 0;
    ok = m_Ops.syncFile(descriptor) || Refused();
  } else if (ok) {
    // The disk starts on it while the batch's other files are written.
    ebreplacefile::StartWriteBack(descriptor);
  }
  // fclose reports a failure of the last write-back too.
  return (std::fclose(m_File.release()) == 0 || Refused()) && ok;
}

void CEBSaveFileStream::Close() {
  m_File.reset();
  m_Pending = 0;
  if (!m_Temporary.empty())
    ebreplacefile::Remove(m_Temporary);
  m_Temporary.clear();
  m_Target.clear();
  m_LastOp = LastOp::None;
  m_Failed = false;
}

void CEBSaveFileStream::Switch(LastOp op) {
  if (m_LastOp != LastOp::None && m_LastOp != op && fseeko(m_File.get(), 0, SEEK_CUR) != 0) {
    m_Failed = true;
    Refused();
  }
  m_LastOp = op;
}

bool CEBSaveFileStream::Flush() {
  if (m_Pending == 0)
    return true;
  errno = 0;
  const bool whole = m_Ops.write(m_File.get(), m_Buffer.get(), m_Pending) == m_Pending || Refused();
  m_Pending = 0;
  m_Failed = m_Failed || !whole;
  return whole;
}

int32_t CEBSaveFileStream::Read(void *buffer, int32_t count) {
  if (count <= 0 || !buffer || !m_File || !Flush())
    return 0;
  Switch(LastOp::Read);
  return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(count), m_File.get()));
}

int32_t CEBSaveFileStream::Write(const void *data, int32_t count) {
  if (count <= 0 || !data || !m_File)
    return 0;
  Switch(LastOp::Write);
  const auto size = static_cast<size_t>(count);
  if (size > BufferSize - m_Pending) {
    if (!Flush())
      return 0;
    if (size >= BufferSize) {
      errno = 0;
      const size_t written = m_Ops.write(m_File.get(), data, size);
      m_Failed = m_Failed || written != size;
      if (written != size)
        Refused();
      return static_cast<int32_t>(written);
    }
  }
  std::memcpy(m_Buffer.get() + m_Pending, data, size);
  m_Pending += size;
  return count;
}

int32_t CEBSaveFileStream::GetPosition() { return m_File && Flush() ? ebFilePosition(ftello(m_File.get())) : -1; }

int32_t CEBSaveFileStream::SetPosition(int32_t position) {
  // What was gathered goes out first; a failure there is a lost write.
  if (!m_File || position < 0 || !Flush())
    return -1;
  if (fseeko(m_File.get(), position, SEEK_SET) != 0) {
    if (std::ferror(m_File.get())) {
      m_Failed = true;
      Refused();
    }
    return -1;
  }
  m_LastOp = LastOp::None;
  return position;
}

int32_t CEBSaveFileStream::GetSize() {
  if (!m_File || !Flush())
    return -1;
  std::FILE *file = m_File.get();
  const off_t position = ftello(file);
  if (position < 0 || fseeko(file, 0, SEEK_END) != 0) {
    if (std::ferror(file)) {
      m_Failed = true;
      Refused();
    }
    return -1;
  }
  const off_t size = ftello(file);
  const bool back = fseeko(file, position, SEEK_SET) == 0;
  m_LastOp = LastOp::None;
  return back ? ebFilePosition(size) : -1;
}

void CEBSaveFileStream::SetSize(int32_t) {}

bool CEBSaveFileStream::Refused() {
  if (m_Error == 0)
    m_Error = errno;
  return false;
}
