/*
 * Wraps a stdio FILE opened with one of six fopen modes indexed by mode. Read-only opens go
 * through open and fstat so that only regular files are accepted. Read and Write record the last
 * operation and reposition when switching between reading and writing. Positions and sizes go
 * through fseeko and ftello, and SetSize does nothing.
 */
#include "CEBFileStream.h"

#include "internal/EBFileSearch.h"
#include "internal/EBFilePosition.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

const char *const CEBFileStream::m_ModeMapping[6] = {"rb", "r+b", "wb", "w+b", "ab", "a+b"};

CEBFileStream::CEBFileStream() = default;

CEBFileStream::~CEBFileStream() = default;

bool CEBFileStream::Open(const CEBString &path, uint32_t mode) {
  Close();
  if (mode >= 6 || path.IsEmpty())
    return false;
  if (mode != ModeRead) {
    m_File.reset(std::fopen(path, m_ModeMapping[mode]));
    return IsOpen();
  }
  // Not blocking at the open (a pipe without writer waits there), and
  // refused when fstat does not see a regular file.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  m_File.reset(::fdopen(fd, m_ModeMapping[mode]));
  if (!m_File)
    ::close(fd);
  return IsOpen();
}

std::string CEBFileStream::WhyNotReadable(const CEBString &path) {
  if (path.IsEmpty())
    return std::strerror(ENOENT);
  struct stat info {};
  if (::stat(path, &info) != 0)
    return std::strerror(errno);
  if (!S_ISREG(info.st_mode))
    return "not a regular file";
  return {};
}

void CEBFileStream::Close() {
  m_File.reset();
  m_LastOp = LastOp::None;
}

bool CEBFileStream::IsFile(const CEBString &path) { return !path.IsEmpty() && !ebFindFiles(path.GetView()).empty(); }

void CEBFileStream::Switch(LastOp op) {
  // C stdio requires a positioning call between reading and writing. A seek by zero from the
  // current position satisfies this without moving.
  if (m_LastOp != LastOp::None && m_LastOp != op)
    fseeko(m_File.get(), 0, SEEK_CUR);
  m_LastOp = op;
}

int32_t CEBFileStream::Read(void *buffer, int32_t count) {
  if (count <= 0 || !buffer || !m_File)
    return 0;
  Switch(LastOp::Read);
  return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(count), m_File.get()));
}

int32_t CEBFileStream::Write(const void *data, int32_t count) {
  if (count <= 0 || !data || !m_File)
    return 0;
  Switch(LastOp::Write);
  return static_cast<int32_t>(std::fwrite(data, 1, static_cast<size_t>(count), m_File.get()));
}

int32_t CEBFileStream::GetPosition() { return m_File ? ebFilePosition(ftello(m_File.get())) : -1; }

int32_t CEBFileStream::SetPosition(int32_t position) {
  if (!m_File || position < 0 || fseeko(m_File.get(), position, SEEK_SET) != 0)
    return -1;
  // A seek itself satisfies the switch rule, so the last operation is forgotten.
  m_LastOp = LastOp::None;
  return position;
}

int32_t CEBFileStream::GetSize() {
  if (!m_File)
    return -1;
  std::FILE *file = m_File.get();
  const off_t position = ftello(file);
  if (position < 0 || fseeko(file, 0, SEEK_END) != 0)
    return -1;
  const off_t size = ftello(file);
  // The original position is restored; if that fails, the size is reported as -1 too.
  const bool back = fseeko(file, position, SEEK_SET) == 0;
  m_LastOp = LastOp::None;
  return back ? ebFilePosition(size) : -1;
}

void CEBFileStream::SetSize(int32_t) {}
