#include "ZnxRenderContext.h"

#include <GL/gl.h>

#include <new>
#include <string>

#include "CEBLog.h"
#include "CEBSurface.h"
#include "ZnContext.h"
#include "ZnSceneNode.h"
#include "pxwContext.h"
#include "pxwContextScope.h"
#include "pxwDrawState.h"

namespace {

// The frame as the scene draws it for output: anti-aliased.
constexpr uint32_t kDrawFrame = 0x4;
} // namespace

ZnxSoftwareRenderContext::~ZnxSoftwareRenderContext() { Destroy(); }

bool ZnxSoftwareRenderContext::Fail(const char *what, const std::string &why) {
  CEBLog::Error(CEBString("[") + GetClassNameA() + "] " + what + (why.empty() ? "" : ": ") + why.c_str());
  Destroy();
  return false;
}

bool ZnxSoftwareRenderContext::Create(ZnRenderFormat format) {
  Destroy();
  const int width = static_cast<int>(std::min<uint32_t>(format.m_Width, INT32_MAX));
  const int height = static_cast<int>(std::min<uint32_t>(format.m_Height, INT32_MAX));

  // The layer first: a size beyond what it can draw is refused before any
  // memory is asked for.
  std::string error;
  if (!m_Layer.Create(width, height, error))
    return Fail("cannot render off screen", error);
  try {
    m_pSurface = new CEBSurface;
  } catch (const std::bad_alloc &) {
    return Fail("cannot make the surface", "out of memory");
  }
  m_pSurface->AddRef();
  if (!m_pSurface->Create(m_Format, width, height))
    return Fail("cannot make the surface",
                std::to_string(format.m_Width) + " x " + std::to_string(format.m_Height) + " pixels");
  m_Stride = (size_t(width) * 3 + 3) & ~size_t(3);
  if (m_ReadsBits) {
    try {
      m_Bits.assign(m_Stride * size_t(height), 0);
    } catch (const std::bad_alloc &) {
      return Fail("cannot make the frame buffer", "out of memory");
    }
  }

  if (!m_Layer.MakeCurrent())
    return Fail("cannot make the offscreen context current", "");
  // Without shared lists the scene's textures and display lists are not in
  // the module's context: their owners make them again there.
  if (!m_Layer.SharesLists())
    ZnContext::OnContextChangedEmitSignal();
  glViewport(0, 0, width, height);
  m_pToolkit = pxwCreateCompatibleContext(pxwGetCurrentContext());
  const bool restored = m_Layer.Restore();
  if (!m_pToolkit)
    return Fail("cannot make the toolkit context", "out of memory");
  if (!restored)
    return Fail("cannot make the caller's context current again", "");
  return true;
}

void ZnxSoftwareRenderContext::Destroy() {
  if (m_pToolkit) {
    pxwDeleteContext(m_pToolkit);
    m_pToolkit = nullptr;
  }
  m_Layer.Destroy();
  m_Bits.clear();
  m_Bits.shrink_to_fit();
  m_Stride = 0;
  if (m_pSurface) {
    m_pSurface->Release();
    m_pSurface = nullptr;
  }
}

void ZnxSoftwareRenderContext::Render(ZnSceneNode *scene, ZnCameraNode *camera, float time) {
  if (!scene || !m_pSurface || !m_pToolkit || !m_Layer.IsCreated())
    return;
  pxw::ContextScope toolkit(m_pToolkit);
  if (!m_Layer.MakeCurrent())
    return;
  unsigned char *pixels = m_pSurface->Lock(true);
  if (pixels)
    RenderFrame(scene, camera, time, pixels);
  m_pSurface->Unlock(true);
  // Nothing the frame switched on stays on for the next.
  pxwDisable(PXW_MASK);
  m_Layer.Restore();
}

void ZnxSoftwareRenderContext::ReadFrame() {
  // Rows padded to 4 bytes, bottom row first, blue before red: the layout
  // the copy loops read. Texture uploads leave the alignment at 1.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadBuffer(GL_FRONT);
  glReadPixels(0, 0, GetWidth(), GetHeight(), GL_BGR, GL_UNSIGNED_BYTE, m_Bits.data());
}

void ZnxRenderContext::RenderFrame(ZnSceneNode *scene, ZnCameraNode *camera, float time, unsigned char *pixels) {
  scene->Update(time, 0);
  scene->Draw(camera, kDrawFrame);
  // The surface's rows are packed RGB, bottom row first: OpenGL writes them
  // in place.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_FRONT);
  glReadPixels(0, 0, GetWidth(), GetHeight(), GL_RGB, GL_UNSIGNED_BYTE, pixels);
}

void ZnxAlphaRenderContext::RenderFrame(ZnSceneNode *scene, ZnCameraNode *camera, float time,
                                        unsigned char *pixels) {
  // In mask mode the toolkit clears to white and draws every colour black
  // with its own alpha: a channel holds 255 x (1 - coverage).
  pxwEnable(PXW_MASK);
  scene->Update(time, 0);
  scene->Draw(camera, kDrawFrame);
  ReadFrame();
  const int width = GetWidth();
  for (int y = 0; y < GetHeight(); ++y) {
    const unsigned char *from = GetBits() + size_t(y) * GetStride();
    unsigned char *to = pixels + size_t(y) * size_t(width) * 3;
    for (int x = 0; x < width; ++x, from += 3, to += 3) {
      to[0] = static_cast<unsigned char>(255 - from[2]);
      to[1] = static_cast<unsigned char>(255 - from[1]);
      to[2] = static_cast<unsigned char>(255 - from[0]);
    }
  }
  pxwDisable(PXW_MASK);
}

void ZnxRGBARenderContext::RenderFrame(ZnSceneNode *scene, ZnCameraNode *camera, float time, unsigned char *pixels) {
  scene->Update(time, 0);
  scene->Draw(camera, kDrawFrame);
  ReadFrame();
  const int width = GetWidth();
  for (int y = 0; y < GetHeight(); ++y) {
    const unsigned char *from = GetBits() + size_t(y) * GetStride();
    unsigned char *to = pixels + size_t(y) * size_t(width) * 4;
    for (int x = 0; x < width; ++x, from += 3, to += 4) {
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
    }
  }
  // The same frame again as a matte, into the alpha bytes.
  pxwEnable(PXW_MASK);
  scene->Draw(camera, kDrawFrame);
  ReadFrame();
  for (int y = 0; y < GetHeight(); ++y) {
    const unsigned char *from = GetBits() + size_t(y) * GetStride();
    unsigned char *to = pixels + size_t(y) * size_t(width) * 4;
    for (int x = 0; x < width; ++x, from += 3, to += 4)
      to[3] = static_cast<unsigned char>(255 - from[0]);
  }
  pxwDisable(PXW_MASK);
}
