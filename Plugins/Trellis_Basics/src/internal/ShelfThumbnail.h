#pragma once

#include <cstdint>

namespace znx {

// The shelves' thumbnails keep their aspect ratio, centred horizontally.
inline constexpr uint32_t kShelfThumbnailFlags = 5;

} // namespace znx
