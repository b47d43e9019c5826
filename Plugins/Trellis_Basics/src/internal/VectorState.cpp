/*
 * Issues vzeroupper, from a function compiled for AVX alone, only where the processor reports AVX,
 * tested once; elsewhere the function is empty.
 */
#include "internal/VectorState.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace znx {

#if defined(__x86_64__) && defined(__GNUC__)
namespace {
__attribute__((target("avx"))) void zeroUpper() { _mm256_zeroupper(); }
} // namespace

void CleanVectorState() {
  static const bool hasAvx = __builtin_cpu_supports("avx");
  if (hasAvx)
    zeroUpper();
}
#else
void CleanVectorState() {}
#endif

} // namespace znx
