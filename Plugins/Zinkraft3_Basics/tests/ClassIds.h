#pragma once

// The classes the plug-in's tests make.

#include <cstdint>

namespace z3test {

inline constexpr uint32_t kSceneId = 2048, kCellId = 2053, kDummyId = 2056, kTextId = 2065, kTextureId = 2050,
                          kGradientId = 2054, kColorNodeId = 1794, kTransformNodeId = 1795, kFileImageId = 1818;
// The render modules: RGB, hidden window, SWF.
inline constexpr uint32_t kRgbModule = 1828, kHWModule = 2069, kSwfModule = 2058;

} // namespace z3test
