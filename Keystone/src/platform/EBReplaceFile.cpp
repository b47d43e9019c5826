#include "platform/EBReplaceFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace ebreplacefile {

std::string FollowLinks(const std::string &path) {
  namespace fs = std::filesystem;
  fs::path current(path);
  // As many links as the system itself follows before it gives up.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(current, error)))
      return current.string();
    const fs::path target = fs::read_symlink(current, error);
    if (error)
      return path;
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return path;
}

std::string TemporaryNameFor(const std::string &path) {
  static std::atomic<unsigned> counter{0};
  return path + "." + std::to_string(static_cast<long>(getpid())) + "." + std::to_string(++counter) + ".tmp";
}

int CreateTemporary(const std::string &temporary, const std::string &path) {
  const int descriptor = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0)
    return -1;
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(descriptor, old.st_mode & 07777) != 0) {
    ::close(descriptor);
    ::unlink(temporary.c_str());
    return -1;
  }
  return descriptor;
}

bool SyncFile(int descriptor) { return ::fsync(descriptor) == 0; }

bool Replace(const std::string &temporary, const std::string &path) {
  // rename() replaces the target atomically within one file system.
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

bool SyncFolderOf(const std::string &path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty())
    folder = ".";
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0)
    return false;
  // Some file systems cannot sync a folder; the rename stands all the same.
  const bool synced = ::fsync(descriptor) == 0 || errno == EINVAL;
  ::close(descriptor);
  return synced;
}

void Remove(const std::string &path) { std::remove(path.c_str()); }

} // namespace ebreplacefile
