// Reads each input as a scene file (as the program's file handler opens one),
// as a resource file, as a node resource and as a keyframe clip, with the
// kernel and the standard and application plug-ins loaded once. What each
// read makes is updated at two times (so the images and sounds it names are
// opened, from the folder of seed media), drawn once when a display gives a
// pbuffer, saved again to a scratch file and released; the live lists and the
// resolver must then be as they were before the input.
//
// Built with the main tree (ZN_FUZZ_ENGINE=libfuzzer for clang's libFuzzer,
// else the standalone driver, with which ctest replays the seeds).
#include "KernelFuzzing.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  znfuzz::ReadAsSceneAndResources(znfuzz::kProgramPlugins, data, size);
  return 0;
}
