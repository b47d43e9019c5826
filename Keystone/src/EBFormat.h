#pragma once

#include <cstdarg>
#include <cstddef>

// vsnprintf in the "C" locale, whatever the process locale: numbers in files
// and messages never take a decimal comma. Writes at most size bytes with the
// terminator; returns what vsnprintf returns.
int ebVFormat(char *buffer, std::size_t size, const char *format, va_list args);
