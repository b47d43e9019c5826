#include "ZnxMeshGeometry.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "ZnMesh.h"
#include "ZnSurface.h"

namespace {

// The largest index of the surface; indices are 1, 2 or 4 bytes wide.
uint64_t LargestIndex(const ZnSurface &surface) {
  const auto *bytes = static_cast<const unsigned char *>(surface.GetData());
  const uint32_t width = surface.GetFormat().GetIndexSize();
  uint64_t largest = 0;
  for (uint32_t i = 0; i < surface.GetIndexCount(); ++i) {
    uint32_t index = 0;
    if (width == 1)
      index = bytes[i];
    else if (width == 2) {
      uint16_t v;
      std::memcpy(&v, bytes + size_t(i) * 2, 2);
      index = v;
    } else {
      std::memcpy(&index, bytes + size_t(i) * 4, 4);
    }
    largest = std::max<uint64_t>(largest, index);
  }
  return largest;
}

} // namespace

void ZnxMeshGeometry::Draw(uint32_t flags) {
  if (!(flags & 0x5))
    return;
  ZnMesh *mesh = GetMesh();
  ZnSurface *surface = GetSurface();
  if (!mesh || !surface)
    return;
  const ZnMeshFormat meshFormat = mesh->GetFormat();
  const ZnSurfaceFormat surfaceFormat = surface->GetFormat();
  if (meshFormat.GetFormatId() == 0 || surfaceFormat.GetFormatId() == 0)
    return;
  const uint32_t width = surfaceFormat.GetIndexSize();
  if (!mesh->GetData() || !surface->GetData() || surface->GetIndexCount() == 0 ||
      (width != 1 && width != 2 && width != 4))
    return;
  // OpenGL would read past the vertex block: a broken mesh draws nothing.
  // The indices are scanned again only when they may have changed.
  if (surface->GetGeneration() != m_ScannedGeneration) {
    m_LargestIndex = LargestIndex(*surface);
    m_ScannedGeneration = surface->GetGeneration();
  }
  if (m_LargestIndex >= mesh->GetVertexCount())
    return;

  // glInterleavedArrays switches the arrays of the format on and every other
  // off. Nothing that draws leaves an array on, so switching the four it can
  // turn on off again restores the state, without saving the whole client
  // state around every draw.
  glInterleavedArrays(meshFormat.GetFormatId(), static_cast<GLsizei>(meshFormat.GetSize()), mesh->GetData());
  glDrawElements(surfaceFormat.GetMode(), static_cast<GLsizei>(surface->GetIndexCount()),
                 surfaceFormat.GetRenderType(), surface->GetData());
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}
