#pragma once

#include "CUIVisualizer.h"
#include "CUIVisualizerEntry.h"

#include <cstdint>

class CEBFactoryObject;

// The six drawers behind the thumbnail cache. Only the surface visualizer
// draws pixels; the others pick the surface or object that stands for the
// thing and hand it on through the cache, so every chain ends at the surface
// visualizer. None keeps state of its own.

// An image: its current surface.
class ZnxImageVisualizer final : public CUIVisualizer {
public:
  static constexpr uint32_t m_ClassId = 163;
  uint32_t GetClassId() override { return m_ClassId; }
  void OnCompute(uint32_t kind, void *object, int32_t *w, int32_t *h, uint32_t flags) override;
  bool OnVisualize(uint32_t kind, void *object, float time, int32_t w, int32_t h, uint32_t flags,
                   QPixmap **pixmap) override;
};

// A node: the icon that its class entry names.
class ZnxNodeVisualizer final : public CUIVisualizer {
public:
  static constexpr uint32_t m_ClassId = 217;
  uint32_t GetClassId() override { return m_ClassId; }
  void OnCompute(uint32_t kind, void *object, int32_t *w, int32_t *h, uint32_t flags) override;
  bool OnVisualize(uint32_t kind, void *object, float time, int32_t w, int32_t h, uint32_t flags,
                   QPixmap **pixmap) override;
};

// A resource: an icon by its type and whether the clipboard holds it.
class ZnxResourceVisualizer final : public CUIVisualizer {
public:
  static constexpr uint32_t m_ClassId = 179;
  uint32_t GetClassId() override { return m_ClassId; }
  void OnCompute(uint32_t kind, void *object, int32_t *w, int32_t *h, uint32_t flags) override;
  bool OnVisualize(uint32_t kind, void *object, float time, int32_t w, int32_t h, uint32_t flags,
                   QPixmap **pixmap) override;
};

// A shader: the image in its image channel.
class ZnxShaderVisualizer final : public CUIVisualizer {
public:
  static constexpr uint32_t m_ClassId = 188;
  uint32_t GetClassId() override { return m_ClassId; }
  void OnCompute(uint32_t kind, void *object, int32_t *w, int32_t *h, uint32_t flags) override;
  bool OnVisualize(uint32_t kind, void *object, float time, int32_t w, int32_t h, uint32_t flags,
                   QPixmap **pixmap) override;
};

// A sound: the sound icon.
class ZnxSoundVisualizer final : public CUIVisualizer {
public:
  static constexpr uint32_t m_ClassId = 194;
  uint32_t GetClassId() override { return m_ClassId; }
  void OnCompute(uint32_t kind, void *object, int32_t *w, int32_t *h, uint32_t flags) override;
  bool OnVisualize(uint32_t kind, void *object, float time, int32_t w, int32_t h, uint32_t flags,
                   QPixmap **pixmap) override;
};

// A surface, drawn scaled into the pixmap with a mask from its alpha.
// Flag 1 centres the picture horizontally, flag 2 keeps it at the left
// (over flag 1); it is always centred vertically.
class ZnxSurfaceVisualizer final : public CUIVisualizer {
public:
  static constexpr uint32_t m_ClassId = 200;
  static constexpr uint32_t m_CentreFlag = 1;
  static constexpr uint32_t m_LeftFlag = 2;
  uint32_t GetClassId() override { return m_ClassId; }
  void OnCompute(uint32_t kind, void *object, int32_t *w, int32_t *h, uint32_t flags) override;
  bool OnVisualize(uint32_t kind, void *object, float time, int32_t w, int32_t h, uint32_t flags,
                   QPixmap **pixmap) override;
};

// The entry of a visualizer: Supports tells what it draws (kind 1 a
// repository object, 2 a resource, 3 a surface).
template <class Visualizer> class ZnxVisualizerEntryOf final : public CUIVisualizerEntry {
public:
  ZnxVisualizerEntryOf(const CEBString &className, const CEBString &popularName)
      : CUIVisualizerEntry(Visualizer::m_ClassId, className, popularName, "", nullptr) {}

  bool Supports(uint32_t kind, void *object) override;
};

using ZnxImageVisualizerEntry = ZnxVisualizerEntryOf<ZnxImageVisualizer>;
using ZnxNodeVisualizerEntry = ZnxVisualizerEntryOf<ZnxNodeVisualizer>;
using ZnxResourceVisualizerEntry = ZnxVisualizerEntryOf<ZnxResourceVisualizer>;
using ZnxShaderVisualizerEntry = ZnxVisualizerEntryOf<ZnxShaderVisualizer>;
using ZnxSoundVisualizerEntry = ZnxVisualizerEntryOf<ZnxSoundVisualizer>;
using ZnxSurfaceVisualizerEntry = ZnxVisualizerEntryOf<ZnxSurfaceVisualizer>;

// The entry of the visualizer class (null for another id).
CUIVisualizerEntry *ZnxMakeVisualizerEntry(uint32_t classId, const CEBString &className,
                                           const CEBString &popularName);

// Icon names of the system's files, "\"-separated and relative to the
// program folder as the class tables hold them, made into paths of this
// machine.
CEBString ZnxIconPath(const CEBString &name);

// A new visualizer, without references.
template <class Visualizer> CEBFactoryObject *ZnxMakeVisualizer() { return new Visualizer; }
