#pragma once

#include <cstdint>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace znx {

// The file readers' open, kept free of the libraries so that the fuzz
// targets build the readers alone: a regular file opened for reading,
// without waiting at the open as a pipe without writer would make it; -1
// for anything else (a pipe, a device, a folder, which opens for reading on
// Linux too). The caller closes it; size, when asked, gets its length.
inline int OpenRegularFile(const std::string &path, uint64_t *size = nullptr) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return -1;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  if (size)
    *size = static_cast<uint64_t>(info.st_size);
  return fd;
}

} // namespace znx
