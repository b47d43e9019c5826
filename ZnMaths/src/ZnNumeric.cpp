/*
 * Integer helpers use compile-time tables for factorials up to 20! and triangular numbers up to
 * 1024, with a closed formula past the sums table. Binomial coefficients saturate at the largest
 * uint64_t. Primality is checked by trial division. Gauss is a piecewise quadratic bell: 1 at 0,
 * 0.5 at ±0.5 and 0 at ±1.
 */
#include "ZnNumeric.h"

#include "internal/Binomial.h"

#include <array>
#include <cmath>
#include <limits>

namespace {
constexpr uint32_t kLastFactorial = 20;
constexpr uint32_t kLastSum = 1024;

constexpr std::array<uint64_t, kLastFactorial + 1> kFactorials = [] {
  std::array<uint64_t, kLastFactorial + 1> table{};
  table[0] = 1;
  for (uint32_t i = 1; i <= kLastFactorial; ++i)
    table[i] = table[i - 1] * i;
  return table;
}();

constexpr std::array<uint32_t, kLastSum + 1> kSums = [] {
  std::array<uint32_t, kLastSum + 1> table{};
  for (uint32_t i = 1; i <= kLastSum; ++i)
    table[i] = table[i - 1] + i;
  return table;
}();

static_assert(kFactorials[20] == 2432902008176640000ULL);
static_assert(kSums[1024] == 524800);
} // namespace

uint64_t ZnNumber::Binomial(uint32_t n, uint32_t k) {
  if (k > n)
    return 0;
  if (n <= kLastFactorial)
    return kFactorials[n] / kFactorials[k] / kFactorials[n - k];
  // Each step leaves an exact Binom(m, i), and the steps only grow, so
  // the first one past 64 bits decides the saturation.
  const uint32_t steps = k < n - k ? k : n - k;
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  unsigned __int128 value = 1;
  for (uint32_t i = 1; i <= steps; ++i) {
    // Each step starts from a value within 64 bits, so multiplying by a 32-bit factor fits in 128
    // bits. Binomial(30, 2) runs 1 * 29 / 1 = 29, then 29 * 30 / 2 = 435.
    value = value * (n - steps + i) / i;
    if (value > kMax)
      return kMax;
  }
  return static_cast<uint64_t>(value);
}

// 21! exceeds 64 bits, so every larger n gives 0.
uint64_t Factorial(const uint32_t &n) { return n <= kLastFactorial ? kFactorials[n] : 0; }

uint64_t Sum(const uint32_t &n) {
  if (n <= kLastSum)
    return kSums[n];
  // For any 32-bit n, n * (n + 1) stays below 2^64.
  return uint64_t(n) * (uint64_t(n) + 1) / 2;
}

bool IsPrime(const uint32_t &n) {
  if (n < 2)
    return false;
  const auto bound = static_cast<uint32_t>(std::sqrt(static_cast<double>(n)));
  for (uint32_t d = 2; d <= bound; ++d)
    if (n % d == 0)
      return false;
  return true;
}

double Gauss(double x) {
  if (x < -0.5)
    return 2.0 * (x + 1.0) * (x + 1.0);
  if (x < 0.5)
    return 1.0 - 2.0 * x * x;
  return 2.0 * (x - 1.0) * (x - 1.0);
}
