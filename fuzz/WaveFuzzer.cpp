// Reads its input as a WAV file from memory; a file that reads must hold as
// many data bytes as it reports, all inside the input.
#include "internal/RiffWaveReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  znx::MemoryByteSource source({data, size});
  znx::WaveData wave;
  if (znx::ReadRiffWave(source, wave) == znx::WaveError::None) {
    if (wave.size > size || wave.format.formatTag != 1 || wave.format.extraSize != 0)
      std::abort();
    volatile unsigned char sum = 0;
    for (uint64_t i = 0; i < wave.size; ++i)
      sum = sum + wave.data[i];
  }
  return 0;
}
