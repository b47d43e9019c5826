#pragma once

#include "pxwExport.h"

#include <cstdint>

// Modes of pxwResolveCoordinates.
inline constexpr uint32_t PXW_RESOLVE_WINDOW_DEPTH = 0x4f100001; // window x, y, depth -> object
inline constexpr uint32_t PXW_RESOLVE_OBJECT_Z = 0x4f100002;     // window x, y on plane z = D
inline constexpr uint32_t PXW_RESOLVE_OBJECT_Y = 0x4f100003;     // window x, depth on plane y = D
inline constexpr uint32_t PXW_RESOLVE_OBJECT_X = 0x4f100004;     // window y, depth on plane x = D
inline constexpr uint32_t PXW_RESOLVE_PROJECT = 0x4f100005;      // object -> window x, y, depth
inline constexpr uint32_t PXW_RESOLVE_SIDE_X = 0x4f100009;
inline constexpr uint32_t PXW_RESOLVE_SIDE_Y = 0x4f10000a;

extern "C" {

// Converts (x, y, z) in place through m (column-major 4x4) and the viewport
// (x, y, width, height). False, with the point unchanged, when the mode is
// unknown or the conversion would divide by zero.
PXW_API bool pxwResolveCoordinates(double *x, double *y, double *z, const double m[16],
                                   const int32_t viewport[4], uint32_t mode);

} // extern "C"
