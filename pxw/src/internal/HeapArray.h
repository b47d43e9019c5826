#pragma once

#include <cstdint>
#include <cstdlib>

namespace pxw {

// The context's arrays live on the C heap so that they can be grown in place.
template <class T> T *allocateArray(int32_t count) {
  return static_cast<T *>(std::calloc(count > 0 ? static_cast<size_t>(count) : 1u, sizeof(T)));
}

// Resizes to count entries; on failure the old array stays and null is returned.
template <class T> T *resizeArray(T *array, int32_t count) {
  return static_cast<T *>(std::realloc(array, static_cast<size_t>(count) * sizeof(T)));
}

} // namespace pxw
