#pragma once

// Ids and preference keys that more than one part of the program reads.

#include "CEBString.h"

#include <cstdint>

// A texture shader's image channel, and an image's path channel.
inline constexpr uint32_t kImageChannel = 1805;
inline constexpr uint32_t kPathChannel = 1804;

// The preference key of the n-th recent scene file.
inline CEBString RecentSceneKey(int n) { return CEBString("LastSceneFile") + static_cast<int32_t>(n); }
