#include "platform/EBReplaceFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <map>
#include <set>
#include <signal.h>
#include <string_view>
#include <utility>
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

namespace {

// What a temporary adds to the stem at most: ".<pid>.<n>.tmp", each number
// as long as its type allows, so that a shortened stem never depends on the
// process id.
template <typename T> constexpr size_t MaxDigits = std::numeric_limits<T>::digits10 + 1;
constexpr size_t SuffixReserve = 1 + MaxDigits<pid_t> + 1 + MaxDigits<unsigned> + 4;

std::string FolderOf(const std::string &path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? std::string(".") : folder;
}

// The longest name that the folder of path takes, and that keeps the whole
// path within the system's limit.
size_t NameLimit(const std::string &path, size_t nameLength) {
  const std::string folder = FolderOf(path);
  const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  const long pathMax = ::pathconf(folder.c_str(), _PC_PATH_MAX);
  const size_t byName = nameMax > 0 ? static_cast<size_t>(nameMax) : NAME_MAX;
  // The limit counts the closing zero.
  const size_t wholePath = (pathMax > 0 ? static_cast<size_t>(pathMax) : PATH_MAX) - 1;
  const size_t folderPart = path.size() - nameLength;
  return wholePath > folderPart ? std::min(byName, wholePath - folderPart) : 0;
}

// The stem of the temporaries of a file whose name is too long to carry a
// suffix: the start of the name, cut where a character ends, then a hash of
// the whole name so that two long names that start alike stay apart.
std::string ShortenedStem(const std::string &path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const size_t limit = NameLimit(path, name.size());
  constexpr size_t HashLength = 1 + 16;
  size_t keep = limit > SuffixReserve + HashLength ? std::min(name.size(), limit - SuffixReserve - HashLength) : 0;
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
    --keep;
  // FNV-1a: fixed for good, as the temporaries of other runs are found by it.
  uint64_t hash = 14695981039346656037ull;
  for (const char c : name)
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char hex[HashLength];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return name.substr(0, keep) + "~" + hex;
}

} // namespace

std::string TemporaryNameFor(const std::string &path) {
  static std::atomic<unsigned> counter{0};
  const std::string suffix =
      "." + std::to_string(static_cast<long>(getpid())) + "." + std::to_string(++counter) + ".tmp";
  const std::filesystem::path target(path);
  const std::string name = target.filename().string();
  // The file's own name as the stem wherever the temporary's name fits.
  if (name.size() + suffix.size() <= NameLimit(path, name.size()))
    return path + suffix;
  return std::filesystem::path(target).replace_filename(ShortenedStem(path) + suffix).string();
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

void StartWriteBack(int descriptor) { ::sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE); }

bool Replace(const std::string &temporary, const std::string &path) {
  // rename() replaces the target atomically within one file system.
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

bool SyncFolderOf(const std::string &path) {
  const std::string folder = FolderOf(path);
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

// The file of which name is a temporary ("<file>.<pid>.<n>.tmp") and the
// process id in it; an empty file and 0 when the name has another form.
std::pair<std::string_view, pid_t> TemporaryOf(std::string_view name) {
  constexpr std::string_view suffix = ".tmp";
  if (name.size() <= suffix.size() || name.substr(name.size() - suffix.size()) != suffix)
    return {};
  name.remove_suffix(suffix.size());
  const size_t numberDot = name.rfind('.');
  if (numberDot == std::string_view::npos || numberDot == 0)
    return {};
  const size_t pidDot = name.rfind('.', numberDot - 1);
  if (pidDot == std::string_view::npos || pidDot == 0)
    return {};
  const std::string_view pid = name.substr(pidDot + 1, numberDot - pidDot - 1);
  const std::string_view number = name.substr(numberDot + 1);
  auto digits = [](std::string_view text) {
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(pid) || !digits(number))
    return {};
  const long long value = std::stoll(std::string(pid));
  if (value <= 0 || value > std::numeric_limits<pid_t>::max())
    return {};
  return {name.substr(0, pidDot), static_cast<pid_t>(value)};
}

} // namespace

void RemoveDeadTemporaries(const std::string &path) { RemoveDeadTemporaries(std::vector<std::string>{path}); }

void RemoveDeadTemporaries(const std::vector<std::string> &paths) {
  namespace fs = std::filesystem;
  // The names of the files, by folder.
  std::map<fs::path, std::set<std::string, std::less<>>> folders;
  for (const std::string &path : paths) {
    const fs::path target(path);
    fs::path folder = target.parent_path();
    if (folder.empty())
      folder = ".";
    // Temporaries named after the whole name, and after the shortened one.
    folders[folder].insert(target.filename().string());
    folders[folder].insert(ShortenedStem(path));
  }
  for (const auto &[folder, names] : folders) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      const auto [file, owner] = TemporaryOf(name);
      // A process that runs (or that this one may not signal) may still be
      // saving; only a process that is gone left its temporary for good.
      if (owner == 0 || !names.contains(file) || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH)
        continue;
      std::error_code ignored;
      if (fs::is_regular_file(it->symlink_status(ignored)))
        fs::remove(it->path(), ignored);
    }
  }
}

} // namespace ebreplacefile
