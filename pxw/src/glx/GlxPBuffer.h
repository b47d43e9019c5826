#pragma once

#include <optional>

struct _XDisplay;
struct __GLXcontextRec;

namespace pxw {

struct PBufferHandles {
  int width = 0;
  int height = 0;
  unsigned long pbuffer = 0;
  _XDisplay *display = nullptr;
  __GLXcontextRec *context = nullptr;
};

// A pbuffer of at most width x height (the largest the driver allows when
// smaller), with a GL context sharing lists and textures with the current
// one; nothing when there is no current GL context or GLX refuses.
std::optional<PBufferHandles> createPBuffer(int width, int height);
void destroyPBuffer(const PBufferHandles &handles);

} // namespace pxw
