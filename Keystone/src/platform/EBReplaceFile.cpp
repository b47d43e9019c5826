#include "platform/EBReplaceFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <signal.h>
#include <string_view>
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

namespace {

// The process id in "<pid>.<n>.tmp"; 0 when the text has another form.
pid_t TemporaryOwner(std::string_view rest) {
  constexpr std::string_view suffix = ".tmp";
  if (rest.size() <= suffix.size() || rest.substr(rest.size() - suffix.size()) != suffix)
    return 0;
  rest.remove_suffix(suffix.size());
  const size_t dot = rest.find('.');
  if (dot == std::string_view::npos)
    return 0;
  const std::string_view pid = rest.substr(0, dot);
  const std::string_view number = rest.substr(dot + 1);
  auto digits = [](std::string_view text) {
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(pid) || !digits(number))
    return 0;
  const long long value = std::stoll(std::string(pid));
  return value > 0 && value <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(value) : 0;
}

} // namespace

void RemoveDeadTemporaries(const std::string &path) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const std::string prefix = target.filename().string() + ".";
  fs::path folder = target.parent_path();
  if (folder.empty())
    folder = ".";
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0)
      continue;
    const pid_t owner = TemporaryOwner(std::string_view(name).substr(prefix.size()));
    // A process that runs (or that this one may not signal) may still be
    // saving; only a process that is gone left its temporary for good.
    if (owner == 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH)
      continue;
    std::error_code ignored;
    if (fs::is_regular_file(it->symlink_status(ignored)))
      fs::remove(it->path(), ignored);
  }
}

} // namespace ebreplacefile
