#pragma once

// A visualizer for the thumbnail cache's tests and benchmarks, registered
// under a class id that no plug-in uses: it draws nodes and shaders (kind 1), resources
// (kind 2) and surfaces (kind 3) as a 256 x 256 RGBA picture (an opaque disc
// on a transparent ground) scaled into the requested box, centred, with the
// pixmap's mask set from the picture's alpha. Anything else it leaves alone.
#include <Trellis.h>

#include <cstdint>

namespace zntest {

enum : uint32_t { TestVisualizerId = 0x7E70 };

class TestVisualizer : public CUIVisualizer {
public:
  static constexpr int32_t m_Side = 256;

  uint32_t GetClassId() override { return TestVisualizerId; }
  // ComputeDefault of the 256 x 256 picture.
  void OnCompute(uint32_t kind, void *object, int32_t *w, int32_t *h, uint32_t flags) override;
  bool OnVisualize(uint32_t kind, void *object, float time, int32_t w, int32_t h, uint32_t flags,
                   QPixmap **pixmap) override;

  // Pictures drawn by every instance.
  static int draws;
};

class TestVisualizerEntry : public CUIVisualizerEntry {
public:
  TestVisualizerEntry();
  bool Supports(uint32_t kind, void *object) override;
};

// Registers the visualizer (after the UI kernel's start). True when accepted,
// also when it was already registered.
bool registerVisualizerTestClass();

} // namespace zntest
