#pragma once

#include "CEBShareable.h"
#include "ZnMathsExport.h"

#include <cstdint>

// The binomial coefficient Binom(n, k), kept in step with n and k. It is 0
// for k > n, and a coefficient past 64 bits saturates at the largest value.
class ZNMATHS_API ZnBiCoeff : public CEBShareable {
public:
  ZnBiCoeff() = default;
  ZnBiCoeff(const ZnBiCoeff &other) = default;
  ZnBiCoeff(const uint32_t &n, const uint32_t &k);
  ~ZnBiCoeff() override = default;

  ZnBiCoeff &operator=(const ZnBiCoeff &other) = default;
  void SetCoefficient(const uint32_t &n, const uint32_t &k);

  uint64_t GetCoefficient() const { return m_Coefficient; }
  operator uint64_t() const { return m_Coefficient; }
  operator double() const;
  uint32_t GetN() const { return m_N; }
  uint32_t GetK() const { return m_K; }

  // Binom(n + 1, k), then n + 1.
  void IncreaseN();
  // Binom(n, k + 1), then k + 1.
  void IncreaseK();

private:
  static uint64_t CalcCoeff(uint32_t n, uint32_t k);

  uint32_t m_N = 1;
  uint32_t m_K = 0;
  uint64_t m_Coefficient = 1;
};
