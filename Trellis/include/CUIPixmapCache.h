#pragma once

#include "TrellisExport.h"

#include <cstdint>
#include <memory>

class CEBFactoryObject;
class CEBSurface;
class CUIVisualizer;
class QPixmap;
class ZnResource;

// The one place where the editor turns things into small pictures: it keeps
// one visualizer of every registered visualizer class, asks the first that
// supports a thing to size and draw it, and caches the picture under the
// whole request, so that the same request returns the same pixmap.
//
// The cache owns its pixmaps. A thing that goes (a kernel object, a resource
// leaving either resource manager, a surface) loses its pictures: they are
// emptied, but stay allocated until UnInitialize, so that pointers still held
// by views never dangle; a new thing at the same address is drawn afresh.
// Everything lives between Initialize and UnInitialize, which must come
// before the QApplication goes (it also runs when the application object is
// destroyed).
class TRELLIS_API CUIPixmapCache {
public:
  // Kinds of thing: a live repository object, a resource, a surface.
  static constexpr uint32_t m_ObjectKind = 1;
  static constexpr uint32_t m_ResourceKind = 2;
  static constexpr uint32_t m_SurfaceKind = 3;

  CUIPixmapCache() = delete;

  // Makes one visualizer of every class derived from 99 registered now and
  // follows the removal of things and the reloading of shaders. A second
  // call does nothing.
  static void Initialize();
  // Frees every pixmap and visualizer and stops following; the bytes held
  // return to 0.
  static void UnInitialize();
  static bool IsInitialized();

  // The cached picture of the request, drawn on the first ask (into a
  // transparent pixmap, also when no visualizer supports the thing). Null
  // for a null thing, a side below 1, or a stopped cache.
  static QPixmap *Create(uint32_t kind, void *object, float time, int32_t w, int32_t h, uint32_t flags);
  static QPixmap *Create(CEBFactoryObject *object, float time, int32_t w, int32_t h, uint32_t flags);
  static QPixmap *Create(ZnResource *resource, int32_t w, int32_t h, uint32_t flags);
  static QPixmap *Create(CEBSurface *surface, int32_t w, int32_t h, uint32_t flags);

  // The first visualizer whose entry supports the thing; null when none.
  static CUIVisualizer *GetVisualizer(uint32_t kind, void *object);
  // Sizes through that visualizer; nothing when none supports the thing.
  static void Compute(uint32_t kind, void *object, int32_t *w, int32_t *h, uint32_t flags);
  // Draws through that visualizer: true when one supports the thing,
  // whatever it drew.
  static bool Visualize(uint32_t kind, void *object, float time, int32_t w, int32_t h, uint32_t flags,
                        QPixmap **pixmap);
  // Draws every cached picture again.
  static void Reload();

  // Bytes of the pictures held (width x height x 4 each).
  static uint64_t GetMemUsage() { return m_MemUsage; }
  // Pictures cached, and visualizers made.
  static int32_t GetCount();
  static int32_t GetVisualizerCount();

private:
  struct State;
  static void Evict(uint32_t kind, void *object);
  static void Redraw(uint32_t kind, void *object);

  static std::unique_ptr<State> m_pState;
  static uint64_t m_MemUsage;
};
