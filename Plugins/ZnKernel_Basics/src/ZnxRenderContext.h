#pragma once

#include <cstdint>
#include <vector>

#include "CEBFormat.h"
#include "ZnRenderContext.h"
#include "pxwOffscreenLayer.h"

class CEBSurface;
struct PXWCONTEXT;

// What the three software render modules share: an offscreen layer of the
// frame's size with its own GL and toolkit contexts, the frame's pixels as
// read back (rows bottom-up, padded to 4 bytes) and the surface they are
// copied into. The module holds one reference on its surface; callers that
// keep the surface past Destroy add their own.
class ZnxSoftwareRenderContext : public ZnRenderContext {
public:
  ~ZnxSoftwareRenderContext() override;
  ZnxSoftwareRenderContext(const ZnxSoftwareRenderContext &) = delete;
  ZnxSoftwareRenderContext &operator=(const ZnxSoftwareRenderContext &) = delete;

  // False, logged, with the module empty again, when the surface or the
  // offscreen layer cannot be made or the caller's context not restored.
  bool Create(ZnRenderFormat format) override;
  // Safe on an empty module.
  void Destroy() override;
  CEBSurface *GetSurface() override { return m_pSurface; }
  // Nothing before a successful Create or without a scene.
  void Render(ZnSceneNode *scene, ZnCameraNode *camera, float time) override;

protected:
  // A module that reads the frame straight into its surface keeps no bits.
  ZnxSoftwareRenderContext(const CEBFormat &format, bool readsBits) : m_Format(format), m_ReadsBits(readsBits) {}

  // Draws the frame (the module's contexts are current, the surface locked
  // for writing) and copies it into the surface's pixels.
  virtual void RenderFrame(ZnSceneNode *scene, ZnCameraNode *camera, float time, unsigned char *pixels) = 0;

  // Reads the frame drawn into the layer into the bits.
  void ReadFrame();
  // The bits, rows in bitmap order; stride is the padded row length.
  const unsigned char *GetBits() const { return m_Bits.data(); }
  size_t GetStride() const { return m_Stride; }
  int GetWidth() const { return m_Layer.GetWidth(); }
  int GetHeight() const { return m_Layer.GetHeight(); }

private:
  bool Fail(const char *what, const std::string &why);

  CEBFormat m_Format;
  bool m_ReadsBits;
  CEBSurface *m_pSurface = nullptr;
  pxw::OffscreenLayer m_Layer;
  PXWCONTEXT *m_pToolkit = nullptr;
  std::vector<unsigned char> m_Bits;
  size_t m_Stride = 0;
};

// The rendered colours as RGB bytes.
class ZnxRenderContext final : public ZnxSoftwareRenderContext {
public:
  static constexpr uint32_t m_ClassId = 1828;
  ZnxRenderContext() : ZnxSoftwareRenderContext(CEBFormat::RGB(), false) {}
  uint32_t GetClassId() override { return m_ClassId; }

protected:
  void RenderFrame(ZnSceneNode *scene, ZnCameraNode *camera, float time, unsigned char *pixels) override;
};

// A grey matte of the scene's coverage as RGB bytes.
class ZnxAlphaRenderContext final : public ZnxSoftwareRenderContext {
public:
  static constexpr uint32_t m_ClassId = 1839;
  ZnxAlphaRenderContext() : ZnxSoftwareRenderContext(CEBFormat::RGB(), true) {}
  uint32_t GetClassId() override { return m_ClassId; }

protected:
  void RenderFrame(ZnSceneNode *scene, ZnCameraNode *camera, float time, unsigned char *pixels) override;
};

// The rendered colours with the coverage in the alpha byte.
class ZnxRGBARenderContext final : public ZnxSoftwareRenderContext {
public:
  static constexpr uint32_t m_ClassId = 1850;
  ZnxRGBARenderContext() : ZnxSoftwareRenderContext(CEBFormat::RGBA(), true) {}
  uint32_t GetClassId() override { return m_ClassId; }

protected:
  void RenderFrame(ZnSceneNode *scene, ZnCameraNode *camera, float time, unsigned char *pixels) override;
};
