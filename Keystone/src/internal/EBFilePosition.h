#pragma once

// A file offset as the streams report it: the 32-bit position, or -1 when it
// does not fit (or the offset is itself an error).

#include <climits>
#include <cstdint>
#include <sys/types.h>

inline int32_t ebFilePosition(off_t v) { return v < 0 || v > INT32_MAX ? -1 : static_cast<int32_t>(v); }
