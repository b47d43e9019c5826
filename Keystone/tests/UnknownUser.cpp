#include "UnknownUser.h"

#include <dlfcn.h>
#include <pwd.h>

#include <atomic>

namespace {
std::atomic<bool> g_Unknown{false};
} // namespace

UnknownUser::UnknownUser() { g_Unknown = true; }
UnknownUser::~UnknownUser() { g_Unknown = false; }

// Seen by the library: test code is otherwise built hidden.
extern "C" __attribute__((visibility("default"))) int getpwuid_r(uid_t uid, passwd *entry, char *buffer, size_t size, passwd **result) {
  using Lookup = int (*)(uid_t, passwd *, char *, size_t, passwd **);
  static const auto real = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getpwuid_r"));
  if (g_Unknown || !real) {
    *result = nullptr; // no entry, no error
    return 0;
  }
  return real(uid, entry, buffer, size, result);
}
