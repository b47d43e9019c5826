#include "ZnBiCoeff.h"

#include "internal/Binomial.h"

#include <limits>

namespace {
constexpr uint64_t kSaturated = std::numeric_limits<uint64_t>::max();

// value * mul / div, saturating past 64 bits; div is never 0 here.
uint64_t MulDiv(uint64_t value, uint64_t mul, uint64_t div) {
  const unsigned __int128 result = static_cast<unsigned __int128>(value) * mul / div;
  return result > kSaturated ? kSaturated : static_cast<uint64_t>(result);
}
} // namespace

ZnBiCoeff::ZnBiCoeff(const uint32_t &n, const uint32_t &k) { SetCoefficient(n, k); }

void ZnBiCoeff::SetCoefficient(const uint32_t &n, const uint32_t &k) {
  m_N = n;
  m_K = k;
  m_Coefficient = CalcCoeff(n, k);
}

ZnBiCoeff::operator double() const {
  return static_cast<double>(m_Coefficient >> 32) * 4294967296.0 +
         static_cast<double>(m_Coefficient & 0xFFFFFFFFu);
}

void ZnBiCoeff::IncreaseN() {
  // The recurrence divides by n + 1 - k, which is 0 where k = n + 1, and
  // cannot start again from a saturated value: compute afresh there.
  if (m_K > m_N || m_Coefficient == kSaturated)
    m_Coefficient = CalcCoeff(m_N + 1, m_K);
  else
    m_Coefficient = MulDiv(m_Coefficient, uint64_t(m_N) + 1, uint64_t(m_N) + 1 - m_K);
  ++m_N;
}

void ZnBiCoeff::IncreaseK() {
  if (m_K >= m_N)
    m_Coefficient = 0;
  else if (m_Coefficient == kSaturated)
    m_Coefficient = CalcCoeff(m_N, m_K + 1);
  else
    m_Coefficient = MulDiv(m_Coefficient, uint64_t(m_N) - m_K, uint64_t(m_K) + 1);
  ++m_K;
}

uint64_t ZnBiCoeff::CalcCoeff(uint32_t n, uint32_t k) { return ZnNumber::Binomial(n, k); }
