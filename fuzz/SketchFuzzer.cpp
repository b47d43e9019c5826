// The scene target's reads with the Curves plug-in loaded as well: sketch
// nodes with their control-point channels in scenes, node resources and
// keyframe clips, and those channels in the records of other nodes and in
// clips of their own. Each input's objects are updated, drawn when a display
// gives a pbuffer, saved again and released; the live lists must then be as
// they were before it.
#include "KernelFuzzing.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  static constexpr auto kPlugins = {"Lumen_Basics.znx", "Lumen_Images.znx", "ZnKernel_Basics.znx",
                                    "Zinkraft3_Basics.znx", "Curves.znx"};
  znfuzz::ReadAsSceneAndResources(kPlugins, data, size);
  return 0;
}
