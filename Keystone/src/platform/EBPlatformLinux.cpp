/*
 * Implements the platform services on Linux. Module paths come from the dynamic linker's list of
 * loaded objects, the program's path from /proc/self/exe, and user details from the environment
 * and the password database. Module names in Windows form are turned into candidate file names and
 * compared, ignoring ASCII case, with the base name of each loaded object. The object without a
 * name is taken as the program. Found module paths are made absolute and normalised, or kept as
 * given when that fails.
 */
#include "platform/EBPlatform.h"

#include "internal/EBCharClass.h"

#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace ebplatform {

namespace {

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && ebcharclass::equalsNoCase(s.substr(s.size() - suffix.size()), suffix);
}

std::string_view BaseName(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The names a Windows module name stands for here.
std::vector<std::string> Candidates(std::string_view name) {
  // "Keystone.dll" gives "Keystone.dll", "Keystone" and "libKeystone.so"; only the first matching
  // extension is removed.
  std::vector<std::string> names{std::string(name)};
  std::string_view stem = name;
  for (std::string_view ext : {".dll", ".exe", ".so"})
    if (EndsWithNoCase(stem, ext)) {
      stem.remove_suffix(ext.size());
      break;
    }
  names.emplace_back(stem);
  names.push_back("lib" + std::string(stem) + ".so");
  return names;
}

struct Search {
  std::vector<std::string> names;
  std::string found;
};

// Returning 1 stops dl_iterate_phdr at the first loaded object whose base name equals a candidate.
// The unnamed entry stands for the program, so the program's own file name can match.
int Visit(dl_phdr_info *info, size_t, void *context) {
  auto *search = static_cast<Search *>(context);
  const std::string path = info->dlpi_name && *info->dlpi_name ? info->dlpi_name : ExecutablePath();
  const std::string_view base = BaseName(path);
  for (const auto &name : search->names)
    if (ebcharclass::equalsNoCase(base, name)) {
      search->found = path;
      return 1;
    }
  return 0;
}

// One field of the effective user's password entry; empty when unknown.
std::string CurrentUser(char *passwd::*field) {
  const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf may report no limit (-1), in which case a 16384-byte buffer is used.
  std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd *result = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || !result || !(result->*field))
    return {};
  return result->*field;
}

std::string Absolute(const std::string &path) {
  if (path.empty())
    return path;
  std::error_code ec;
  const fs::path p = fs::absolute(path, ec);
  // On failure the path comes back unchanged; otherwise "a/./b" becomes the current folder
  // followed by "a/b".
  return ec ? path : p.lexically_normal().string();
}

} // namespace

std::string ExecutablePath() {
  std::error_code ec;
  const fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

std::string ModulePathByHandle(void *handle) {
  if (!handle)
    return ExecutablePath();
  link_map *map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map)
    return {};
  // The main program's link map entry has an empty name, so its path comes from /proc/self/exe.
  if (!map->l_name || !*map->l_name)
    return ExecutablePath();
  return Absolute(map->l_name);
}

std::string ModulePathByName(std::string_view name) {
  if (name.empty())
    return {};
  Search search{Candidates(name), {}};
  dl_iterate_phdr(Visit, &search);
  return Absolute(search.found);
}

std::string ModulePathByAddress(const void *address) {
  if (!address)
    return {};
  // The object whose loaded segments hold the address; the program itself
  // has no name in the list.
  struct Hit {
    uintptr_t address;
    std::string path;
    bool found;
  } hit{reinterpret_cast<uintptr_t>(address), {}, false};
  dl_iterate_phdr(
      [](dl_phdr_info *info, size_t, void *context) {
        auto *h = static_cast<Hit *>(context);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr) &ph = info->dlpi_phdr[i];
          const uintptr_t start = info->dlpi_addr + ph.p_vaddr;
          // Subtracting before comparing keeps the address within [start, start + p_memsz) without
          // computing a sum that could overflow.
          if (ph.p_type == PT_LOAD && h->address >= start && h->address - start < ph.p_memsz) {
            h->path = info->dlpi_name && *info->dlpi_name ? info->dlpi_name : ExecutablePath();
            h->found = true;
            return 1;
          }
        }
        return 0;
      },
      &hit);
  return hit.found ? Absolute(hit.path) : std::string();
}

std::string CurrentDirectory() {
  std::error_code ec;
  const fs::path p = fs::current_path(ec);
  return ec ? std::string() : p.string();
}

std::string UserName() { return CurrentUser(&passwd::pw_name); }

std::string UserConfigHome() {
  const char *xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, and without HOME the password entry's home folder is
  // used.
  if (xdg && xdg[0] == '/')
    return fs::path(xdg).lexically_normal().string();
  const char *h = std::getenv("HOME");
  const std::string home = h && *h ? std::string(h) : CurrentUser(&passwd::pw_dir);
  if (home.empty())
    return {};
  return (fs::path(home) / ".config").lexically_normal().string();
}

bool MakeDirectories(const std::string &directory) {
  if (directory.empty())
    return false;
  // The user's folders hold preferences and backups: no one else may read
  // them.
  fs::path made;
  // Each prefix of the path is made in turn, so "/a/b" tries "/", "/a", then "/a/b". Folders that
  // already exist are accepted, and the final check confirms a directory.
  for (const fs::path &part : fs::path(directory)) {
    made /= part;
    if (!part.empty() && ::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
      return false;
  }
  std::error_code ec;
  return fs::is_directory(directory, ec);
}

} // namespace ebplatform
