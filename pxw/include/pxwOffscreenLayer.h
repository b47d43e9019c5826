#pragma once

#include <cstdint>
#include <string>

#include "pxwExport.h"

struct _XDisplay;
struct __GLXcontextRec;

namespace pxw {

// The offscreen render modules' drawing surface: a GLX 1.3 pbuffer of the frame's size
// (RGB 8/8/8, depth 24, stencil 8, accumulation 16 per channel, single
// buffered) with a GL context of its own. The context shares display lists
// and textures with the GL context current at creation and lives on its
// display; with none current, the layer opens a display connection of its
// own and shares nothing.
class PXW_API OffscreenLayer {
public:
  OffscreenLayer() = default;
  ~OffscreenLayer() { Destroy(); }
  OffscreenLayer(const OffscreenLayer &) = delete;
  OffscreenLayer &operator=(const OffscreenLayer &) = delete;

  // False, with the reason in error and nothing left made, when there is no
  // X display, no GLX 1.3, no fitting configuration, the frame is past
  // QueryMaxSize, or the pbuffer or the context cannot be made.
  bool Create(int width, int height, std::string &error);
  void Destroy();
  bool IsCreated() const { return m_Context != nullptr; }
  // Whether the context shares lists and textures with the one that was
  // current at creation; false also when none was.
  bool SharesLists() const { return m_SharesLists; }
  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }

  // Makes the layer's context current on its pbuffer, remembering the
  // caller's GLX state; Restore puts that back (or leaves nothing current
  // when nothing was). Pairs do not nest.
  bool MakeCurrent();
  bool Restore();

  // The largest frame a layer made now draws whole, as a context on a small
  // layer reports it: the viewport and renderbuffer limits, and no more than
  // kMaxPixels. Worked out once per X server and screen, the current
  // context's or else $DISPLAY's default one. False when no layer can be made.
  static bool QueryMaxSize(uint32_t &width, uint32_t &height);

  // Every buffer of the configuration holds at most 2 GiB (the accumulation
  // buffer, 8 bytes a pixel, is the largest): drivers count buffer sizes in
  // 32 bits, and Mesa's software driver overruns an accumulation buffer past
  // 4 GiB when it clears it.
  static constexpr uint64_t kMaxPixels = uint64_t(1) << 28;

private:
  // Create without the check against QueryMaxSize, which makes a layer itself.
  bool Make(int width, int height, std::string &error);

  struct Saved {
    _XDisplay *display = nullptr;
    unsigned long draw = 0;
    unsigned long read = 0;
    __GLXcontextRec *context = nullptr;
  };

  _XDisplay *m_Display = nullptr;
  bool m_OwnsDisplay = false;
  unsigned long m_PBuffer = 0;
  __GLXcontextRec *m_Context = nullptr;
  bool m_SharesLists = false;
  int m_Width = 0;
  int m_Height = 0;
  Saved m_Saved;
};

} // namespace pxw
