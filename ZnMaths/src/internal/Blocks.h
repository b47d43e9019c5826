#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ZnBlock {
// count x size bytes, filled from source when it is given; null (logged under
// owner's name) when the size is 0 or the memory cannot be had. A count of 0
// gives an empty block of its own.
std::unique_ptr<unsigned char[]> Allocate(const char *owner, uint32_t count, uint32_t size,
                                          const unsigned char *source = nullptr);
} // namespace ZnBlock
