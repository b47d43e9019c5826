#pragma once

// Class ids, channel ids and limits that several of this plug-in's sources
// use.

#include <cstdint>

namespace znx::ids {

// Classes.
inline constexpr uint32_t kSceneId = 2048, kCellId = 2053, kDummyId = 2056;
// Logical ids of the placement channels.
inline constexpr uint32_t kTranslationId = 1792, kRotationId = 1793;
// A gradient's stop count, and its first stop's colour (the stops follow).
inline constexpr uint32_t kGradientCountId = 0x803, kGradientFirstStopId = 0x880;
// An image's path channel.
inline constexpr uint32_t kPathId = 1804;
// 128 pixels of an image make one scene unit.
inline constexpr double kPixelsPerUnit = 128.0;
// The frame as the scene draws it for output.
inline constexpr uint32_t kDrawFrame = 0x4;
// The highest frame rate a user may set.
inline constexpr int kMaxRate = 1000;

} // namespace znx::ids
