#pragma once

#include <cstdint>

#include "ZnRenderContext.h"
#include "ZnRenderContextEntry.h"
#include "pxwOffscreenLayer.h"

class CEBSurface;
struct PXWCONTEXT;

// Renders frames at their final size with the display's OpenGL into a
// pbuffer of its own (sharing lists and textures with the context current at
// Create), reading each frame back into an RGB surface, bottom row first.
// Every call leaves the caller's GL and toolkit contexts current.
class ZnxHWRenderContext final : public ZnRenderContext {
public:
  static constexpr uint32_t m_ClassId = 2069;

  ZnxHWRenderContext() = default;
  ~ZnxHWRenderContext() override;
  ZnxHWRenderContext(const ZnxHWRenderContext &) = delete;
  ZnxHWRenderContext &operator=(const ZnxHWRenderContext &) = delete;

  uint32_t GetClassId() override { return m_ClassId; }
  // Drops an earlier Create first. False, with the reason logged and the
  // module empty, when the layer, the surface or the contexts cannot be made.
  bool Create(ZnRenderFormat format) override;
  void Destroy() override;
  CEBSurface *GetSurface() override { return m_pSurface; }
  // Nothing before a successful Create or without a scene.
  void Render(ZnSceneNode *scene, ZnCameraNode *camera, float time) override;

private:
  bool Fail(const char *what, const std::string &why);

  CEBSurface *m_pSurface = nullptr;
  pxw::OffscreenLayer m_Layer;
  PXWCONTEXT *m_pToolkit = nullptr;
};

// Lists the module among the render modules: RGB frames of any size the
// display's OpenGL draws whole in an offscreen layer.
class ZnxHWRenderContextEntry final : public ZnRenderContextEntry {
public:
  using ZnRenderContextEntry::ZnRenderContextEntry;
  ZnRenderFormat GetLargestFormat() override;
  CEBFormat GetFormat() override { return CEBFormat::RGB(); }
};
