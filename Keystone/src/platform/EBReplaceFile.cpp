#include "platform/EBReplaceFile.h"

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace ebreplacefile {

std::string TemporaryNameFor(const std::string &path) {
  static std::atomic<unsigned> counter{0};
  return path + "." + std::to_string(static_cast<long>(getpid())) + "." + std::to_string(++counter) + ".tmp";
}

bool Replace(const std::string &temporary, const std::string &path) {
  // rename() replaces the target atomically within one file system.
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

void Remove(const std::string &path) { std::remove(path.c_str()); }

} // namespace ebreplacefile
