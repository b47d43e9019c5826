#pragma once

// Pieces of the default records that several classes share, as literals so
// that each record is one text built at compile time.

// "Translation", "Rotation" and "Scale": three doubles each.
#define ZNX_F64X3_CHANNEL(name, id, data)                                                                          \
  "ZnxBasicF64Interpolator {\tName { \"" name "\" }\tLogicalId { " id " }\tInput { \"F64\", 3 }"                   \
  "\tOutput { \"F64\", 3 }\tData { " data " }\tKeyframeList {} }"

#define ZNX_PLACEMENT_CHANNELS                                                                                      \
  ZNX_F64X3_CHANNEL("Translation", "1792", "0, 0, 0")                                                               \
  ZNX_F64X3_CHANNEL("Rotation", "1793", "0, 0, 0") ZNX_F64X3_CHANNEL("Scale", "1794", "1, 1, 1")

// "Visible", yes, keyed at frame 0.
#define ZNX_VISIBLE_CHANNEL                                                                                         \
  "ZnxStaticInterpolator {\tName { \"Visible\" }\tLogicalId { 1814 }\tInput { \"BOOL\", 1 }\tOutput { \"BOOL\", 1 }" \
  "\tData { \"Yes\" }\tKeyframeList {ZnKeyframe {\t\t\tInput { \"BOOL\", 1 }\t\t\tFrame { 0.0 }"                  \
  "\t\t\tData { \"Yes\" } } } }"

// The cell shaders' "Pivot point": three zeros, read by the cell.
#define ZNX_PIVOT_CHANNEL                                                                                           \
  "ZnxStaticInterpolator {\tName { \"Pivot point\" }\tLogicalId { 1810 }\tInput { \"F64\", 3 }"                     \
  "\tOutput { \"F64\", 3 }\tData { 0, 0, 0 }\tKeyframeList {} }"
