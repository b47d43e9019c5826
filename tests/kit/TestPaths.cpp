/*
 * Resolves the test folders from environment variables, falling back to relative names.
 */
#include "TestPaths.h"

#include <cstdlib>

namespace zntest {

namespace {
std::filesystem::path fromEnv(const char *name, const char *fallback) {
  const char *v = std::getenv(name);
  // An unset or an empty variable both give the fallback, which resolves against the current
  // folder.
  return v && *v ? std::filesystem::path(v) : std::filesystem::path(fallback);
}
} // namespace

std::filesystem::path binDir() { return fromEnv("ZN_BIN_DIR", "bin"); }
std::filesystem::path dataDir() { return fromEnv("ZN_TEST_DATA", "data"); }

} // namespace zntest
