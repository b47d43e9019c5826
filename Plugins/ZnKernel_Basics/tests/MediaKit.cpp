/*
 * Builds what the media tests share: a quad of mesh geometry, surfaces filled with one pixel, kit
 * images, and a setter for object channels. A Quad owns its four-vertex mesh and its four-index
 * quad surface as members and hands the geometry pointers to both. Its destructor therefore
 * detaches them before it releases the geometry. Without that order, the geometry would keep
 * pointers into members that die with the Quad.
 */
#include "MediaKit.h"

#include <GL/gl.h>
#include <cstring>
#include <gtest/gtest.h>

#include "BasicsKit.h"
#include "kit/FactoryKit.h"
#include "kit/NodeKit.h"

namespace media {

void UseKitClasses() {
  ASSERT_TRUE(zntest::ensureRegistered(zntest::TestNodeId, zntest::registerNodeTestClasses));
}

Quad::Quad(double x0, double y0, double x1, double y1) {
  m_pGeometry = static_cast<ZnGeometry *>(CEBRepository::CreateInstance(kMeshGeometry, nullptr, 0));
  // Each vertex is two texture coordinates, then x, y and z, matching GL_T2F_V3F. Corner 0 is (x0,
  // y0) with texture coordinates 0 0.
  const float vertices[4][5] = {{0, 0, float(x0), float(y0), 0},
                                {1, 0, float(x1), float(y0), 0},
                                {1, 1, float(x1), float(y1), 0},
                                {0, 1, float(x0), float(y1), 0}};
  EXPECT_TRUE(m_Mesh.Create(ZnMeshFormat(GL_T2F_V3F), 4));
  std::memcpy(m_Mesh.Lock(), vertices, sizeof vertices);
  m_Mesh.Unlock();
  ZnSurfaceFormat format(2);
  format.SetMode(GL_QUADS);
  EXPECT_TRUE(m_Indices.Create(format, 4));
  const uint16_t indices[4] = {0, 1, 2, 3};
  std::memcpy(m_Indices.Lock(), indices, sizeof indices);
  m_Indices.Unlock();
  if (m_pGeometry) {
    m_pGeometry->SetMesh(&m_Mesh);
    m_pGeometry->SetSurface(&m_Indices);
  }
}

Quad::~Quad() {
  if (!m_pGeometry)
    return;
  m_pGeometry->SetMesh(nullptr);
  m_pGeometry->SetSurface(nullptr);
  m_pGeometry->Release();
}

std::unique_ptr<CEBSurface, void (*)(CEBSurface *)> Filled(const CEBFormat &format, int width, int height,
                                                          const unsigned char *pixel) {
  auto *surface = new CEBSurface;
  // This reference is the one the returned deleter's Release gives back.
  surface->AddRef();
  unsigned char *bytes = surface->Create(format, width, height);
  const int size = format.GetBytesPerPixel();
  // If Create returned null the loop does not run, and an empty surface is returned. The product
  // is taken in 64 bits so that width times height cannot overflow int.
  for (int64_t i = 0; bytes && i < int64_t(width) * height; ++i)
    std::memcpy(bytes + i * size, pixel, size_t(size));
  return {surface, [](CEBSurface *s) { s->Release(); }};
}

zntest::TestImage *NewImage(CEBSurface *surface) {
  UseKitClasses();
  auto *image = zntest::newKitObject<zntest::TestImage>(zntest::TestImageId);
  if (image)
    image->SetSurface(surface);
  return image;
}

void SetObject(ZnUnknown &object, uint32_t logicalId, CEBFactoryObject *value) {
  basics::SetChannel(object, logicalId, &value);
}

} // namespace media
