#include "EBFormat.h"

#include <clocale>
#include <cstdio>
#include <locale.h>

namespace {

locale_t CLocale() {
  // Built once and kept for the life of the process.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return c;
}

} // namespace

int ebVFormat(char *buffer, std::size_t size, const char *format, va_list args) {
  const locale_t c = CLocale();
  const locale_t previous = c ? uselocale(c) : locale_t(0);
  const int n = std::vsnprintf(buffer, size, format, args);
  if (c)
    uselocale(previous);
  return n;
}
