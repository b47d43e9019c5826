/*
 * Draws a scene into an offscreen GL layer and reads each frame into an RGB surface of the same
 * size. Create and Render each make the layer current, do their GL work and then restore the
 * caller's context. Fail logs the reason, calls Destroy and returns false, so a Create that fails
 * part way leaves no half-made module. Destroy clears each pointer after freeing it, so it can run
 * again, as the destructor and each new Create do.
 */
#include "ZnxHWRenderContext.h"

#include "internal/SharedIds.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <algorithm>
#include <new>
#include <string>

#include "CEBLog.h"
#include "CEBSurface.h"
#include "ZnContext.h"
#include "ZnSceneNode.h"
#include "pxwContext.h"
#include "pxwContextScope.h"

namespace {

using znx::ids::kDrawFrame;

} // namespace

ZnxHWRenderContext::~ZnxHWRenderContext() { Destroy(); }

bool ZnxHWRenderContext::Fail(const char *what, const std::string &why) {
  CEBLog::Error(CEBString("[ZnxHWRenderContext] ") + what + (why.empty() ? "" : ": ") + why.c_str());
  Destroy();
  return false;
}

bool ZnxHWRenderContext::Create(ZnRenderFormat format) {
  Destroy();
  // Sides above INT32_MAX are clamped so the casts to int stay positive: a width of 3000000000
  // becomes 2147483647.
  const int width = static_cast<int>(std::min<uint32_t>(format.m_Width, INT32_MAX));
  const int height = static_cast<int>(std::min<uint32_t>(format.m_Height, INT32_MAX));
  std::string error;
  if (!m_Layer.Create(width, height, error))
    return Fail("cannot render off screen", error);
  try {
    m_pSurface = new CEBSurface;
  } catch (const std::bad_alloc &) {
    return Fail("cannot make the surface", "out of memory");
  }
  // This reference is the one Destroy releases.
  m_pSurface->AddRef();
  if (!m_pSurface->Create(CEBFormat::RGB(), width, height))
    return Fail("cannot make the surface", std::to_string(width) + " x " + std::to_string(height) + " pixels");

  if (!m_Layer.MakeCurrent())
    return Fail("cannot make the offscreen context current", "");
  // A context of its own: the scene's lists and textures are made again in it.
  if (!m_Layer.SharesLists())
    ZnContext::OnContextChangedEmitSignal();
  glViewport(0, 0, width, height);
  m_pToolkit = pxwCreateCompatibleContext(pxwGetCurrentContext());
  // Restored before the toolkit result is checked, so either failure still leaves the caller's
  // context current.
  const bool restored = m_Layer.Restore();
  if (!m_pToolkit)
    return Fail("cannot make the toolkit context", "out of memory");
  if (!restored)
    return Fail("cannot make the caller's context current again", "");
  return true;
}

void ZnxHWRenderContext::Destroy() {
  if (m_pToolkit) {
    pxwDeleteContext(m_pToolkit);
    m_pToolkit = nullptr;
  }
  m_Layer.Destroy();
  if (m_pSurface) {
    m_pSurface->Release();
    m_pSurface = nullptr;
  }
}

void ZnxHWRenderContext::Render(ZnSceneNode *scene, ZnCameraNode *camera, float time) {
  if (!scene || !m_pSurface || !m_pToolkit || !m_Layer.IsCreated())
    return;
  pxw::ContextScope toolkit(m_pToolkit);
  // Without the layer current nothing is drawn, and the surface keeps its previous frame.
  if (!m_Layer.MakeCurrent())
    return;
  scene->Update(time, 0);
  scene->Draw(camera, kDrawFrame);
  // The pbuffer is single-buffered: the frame is read where it was drawn,
  // rows packed (a row of 3w bytes need not be a multiple of 4).
  unsigned char *pixels = m_pSurface->Lock(true);
  if (pixels) {
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_FRONT);
    glReadPixels(0, 0, m_pSurface->GetWidth(), m_pSurface->GetHeight(), GL_RGB, GL_UNSIGNED_BYTE, pixels);
  }
  m_pSurface->Unlock(true);
  // The layer is left current until the pixels are read, then the caller's context comes back.
  m_Layer.Restore();
}

ZnRenderFormat ZnxHWRenderContextEntry::GetLargestFormat() {
  uint32_t width = 0, height = 0;
  // When the maximum cannot be queried, a default-built format is returned.
  if (!pxw::OffscreenLayer::QueryMaxSize(width, height))
    return {};
  return {width, height};
}
