/*
 * Under AddressSanitizer only, dl_iterate_phdr walks every loaded object and collects the paths
 * that contain "_dri.so" or "/libdbus-1.so"; each is then opened again with RTLD_NOLOAD |
 * RTLD_NODELETE, which keeps it mapped to the exit without loading anything new. Without that
 * sanitizer the function body is empty.
 */
#include "platform/KeepLoadedForLeakCheck.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZN_LEAK_CHECK_AT_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZN_LEAK_CHECK_AT_EXIT 1
#endif
#endif

#ifdef ZN_LEAK_CHECK_AT_EXIT
#include <dlfcn.h>
#include <link.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>
#endif

void znplatform::KeepLoadedForLeakCheck() {
#ifdef ZN_LEAK_CHECK_AT_EXIT
  std::vector<std::string> libraries;
  dl_iterate_phdr(
      [](dl_phdr_info *info, size_t, void *data) {
        const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
        for (std::string_view part : std::array<std::string_view, 2>{"_dri.so", "/libdbus-1.so"})
          if (name.find(part) != std::string_view::npos)
            static_cast<std::vector<std::string> *>(data)->emplace_back(name);
        // Returning zero keeps the walk going over every object.
        return 0;
      },
      &libraries);
  // A library already loaded is only marked; the handle is never closed.
  for (const std::string &library : libraries)
    dlopen(library.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}
