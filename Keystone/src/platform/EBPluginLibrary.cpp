#include "platform/EBPluginLibrary.h"

#include "internal/EBCharClass.h"
#include "internal/EBFileSearch.h"

#include <algorithm>
#include <cerrno>
#include <dlfcn.h>
#include <filesystem>

namespace fs = std::filesystem;

namespace ebplatform {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), ebcharclass::toLowerAscii);
  return lower;
}

} // namespace

void *OpenLibrary(const std::string &path, std::string *errorText, int *errorCode) {
  dlerror();
  errno = 0;
  // A name without '/' would be looked for along the library search path; the
  // plug-in meant is the file of that name here, whose version was checked.
  const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
  // Objects a plug-in made may outlive the unloading of every plug-in (the
  // kernel's stop): its code stays mapped so that they remain callable.
  void *library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  const int code = errno;
  if (!library) {
    const char *text = dlerror();
    if (errorText)
      *errorText = text ? text : "";
    if (errorCode)
      *errorCode = code;
  }
  return library;
}

void *FindSymbol(void *library, const char *name) { return library ? dlsym(library, name) : nullptr; }

void CloseLibrary(void *library) {
  if (library)
    dlclose(library);
}

std::vector<std::string> FindFilesNoCase(const std::string &folder, std::string_view pattern) {
  std::vector<std::string> names;
  const std::string lowerPattern = Lower(pattern);
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError))
      continue;
    std::string name = it->path().filename().string();
    if (ebMatchWildcard(lowerPattern, Lower(name)))
      names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace ebplatform
