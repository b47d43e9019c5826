#include "ZnxRenderContextEntry.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include "pxwOffscreenLayer.h"

ZnxRenderContextEntry::ZnxRenderContextEntry(uint32_t classId, const CEBString &className,
                                             const CEBString &popularName, const CEBString &resourceName,
                                             const CEBFormat &format)
    : ZnRenderContextEntry(classId, className, popularName, resourceName), m_Format(format) {}

bool ZnxRenderContextEntry::Supports(ZnRenderFormat format) {
  if (format.m_Width == 0 || format.m_Height == 0)
    return false;
  uint32_t maxWidth = 0, maxHeight = 0;
  if (glXGetCurrentContext()) {
    GLint dims[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    maxWidth = dims[0] > 0 ? uint32_t(dims[0]) : 0;
    maxHeight = dims[1] > 0 ? uint32_t(dims[1]) : 0;
  } else if (!pxw::OffscreenLayer::QueryMaxSize(maxWidth, maxHeight)) {
    return false;
  }
  return format.m_Width <= maxWidth && format.m_Height <= maxHeight;
}
