#pragma once

// What the shader, image and render module tests share: quads of mesh
// geometry, images holding surfaces of a colour, and the channels that tie
// them to shaders and shader nodes.

#include <cstdint>
#include <memory>

#include "CEBFormat.h"
#include "CEBSurface.h"
#include "ZnKernel.h"
#include "ZnMesh.h"
#include "ZnSurface.h"
#include "kit/NodeKit.h"

namespace media {

constexpr uint32_t kShaderNode = 1803;
constexpr uint32_t kTextureShader = 1816;
constexpr uint32_t kWireframeShader = 1833;
constexpr uint32_t kMeshGeometry = 1817;
constexpr uint32_t kFileImage = 1818;
constexpr uint32_t kShaderChannel = 1798;
constexpr uint32_t kGeometryChannel = 1807;
constexpr uint32_t kImageChannel = 1805;
constexpr uint32_t kPathChannel = 1804;

// A red RGB pixel.
inline constexpr unsigned char kRed[] = {255, 0, 0};

// Registers the kit's kernel classes once (the plug-in's tests share one
// kernel).
void UseKitClasses();

// A mesh geometry drawing one quad over [x0, x1] x [y0, y1] at z 0, with
// texture coordinates 0 to 1. The test owns the mesh and the index surface.
class Quad {
public:
  Quad(double x0, double y0, double x1, double y1);
  ~Quad();
  Quad(const Quad &) = delete;
  Quad &operator=(const Quad &) = delete;

  ZnGeometry *get() const { return m_pGeometry; }
  ZnMesh &mesh() { return m_Mesh; }
  ZnSurface &indices() { return m_Indices; }

private:
  ZnGeometry *m_pGeometry = nullptr;
  ZnMesh m_Mesh;
  ZnSurface m_Indices;
};

// A surface of width x height pixels of the format, every pixel the bytes
// given (as many as the format has).
std::unique_ptr<CEBSurface, void (*)(CEBSurface *)> Filled(const CEBFormat &format, int width, int height,
                                                          const unsigned char *pixel);

// A kit image showing the surface (the test keeps both alive).
zntest::TestImage *NewImage(CEBSurface *surface);

// Sets an object-reference channel and brings the object to time 0.
void SetObject(ZnUnknown &object, uint32_t logicalId, CEBFactoryObject *value);

} // namespace media
