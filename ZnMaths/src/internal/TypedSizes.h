#pragma once

#include <cstdint>

namespace ZnTyped {
// Bytes of one element of a typed-value type as the installed type table
// gives them; 4 for object types (ids of 32 and above).
uint32_t ElementSize(uint32_t type);
// The OpenGL type of a typed-value type id; 0 beyond the table.
uint32_t GLType(uint32_t type);
} // namespace ZnTyped
