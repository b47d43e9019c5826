#pragma once

#include <cstdint>

namespace ZnNumber {
// Binom(n, k): 0 for k > n, from the factorial table up to n = 20, beyond
// that exactly until it saturates at the largest 64-bit value.
uint64_t Binomial(uint32_t n, uint32_t k);
} // namespace ZnNumber
