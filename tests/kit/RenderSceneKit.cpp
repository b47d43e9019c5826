/*
 * Builds the benchmark scene once in the constructor and keeps the objects that the scene does not
 * own so that the destructor can release them. The accessors then read the result. samples() and
 * NodeTranslation read what the scene's last Update left in its channels. NodeValues evaluates the
 * keys at any time. A failed step stores m_Error and stops the constructor, leaving later members
 * unset, so the destructor checks each pointer before releasing it.
 */
#include "kit/RenderSceneKit.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>


namespace zntest {

namespace {

constexpr uint32_t kSceneId = 2048;
constexpr uint32_t kAntialiasingId = 2048;
constexpr uint32_t kSortingId = 2050;
constexpr uint32_t kTransformNode = 1795;
constexpr uint32_t kShaderNode = 1803;
constexpr uint32_t kTextureShader = 1816;
constexpr uint32_t kMeshGeometry = 1817;
constexpr uint32_t kTranslationId = 1792;
constexpr uint32_t kScaleId = 1794;

// Passes the address of the pointer as the channel's default input. A channel that the record does
// not have is skipped without notice.
void SetObject(ZnUnknown &object, uint32_t logicalId, CEBFactoryObject *value) {
  if (ZnInterpolator *channel = object.GetRecord().Find(logicalId))
    channel->SetDefaultInputDataC(&value);
}

// Three keys of a three-double channel: at the start, the middle and the end.
void Key(ZnUnknown &object, uint32_t logicalId, const double (&values)[3][3], int frames) {
  // Keys land at (k * frames / 2) * kFrameLength, with the division done in integers. With frames
  // 100 they land at 0, 2000 and 4000; with frames 5 they land at 0, 80 (2 * 40) and 200.
  ZnInterpolator *channel = object.GetRecord().Find(logicalId);
  if (!channel)
    return;
  for (int k = 0; k < 3; ++k)
    channel->AddC(const_cast<double *>(values[k]), float(k * frames / 2) * RenderScene::kFrameLength);
}

} // namespace

RenderScene::RenderScene(int nodes, int frames) {
  m_pScene = newKitObject<ZnSceneNode>(kSceneId, "Scene");
  m_pCamera = newKitObject<TestCamera>(TestCameraId, "View");
  m_pImage = newKitObject<TestImage>(TestImageId, "Picture");
  m_pQuad = newKitObject<ZnGeometry>(kMeshGeometry, "Quad");
  if (!m_pScene || !m_pCamera || !m_pImage || !m_pQuad) {
    m_Error = "the application's scene, the mesh geometry or the kit's classes are missing";
    return;
  }
  m_pCamera->SetParentT(m_pScene);

  // A 64 x 64 gradient.
  m_Picture.AddRef();
  // Pixel i gets red (i % 64) * 4 and green (i / 64) * 4, so pixel 65 is (4, 4, 128) and the
  // largest channel is 63 * 4 = 252, which fits in a byte.
  unsigned char *pixels = m_Picture.Create(CEBFormat::RGB(), 64, 64);
  for (int i = 0; i < 64 * 64; ++i) {
    pixels[i * 3] = static_cast<unsigned char>(i % 64 * 4);
    pixels[i * 3 + 1] = static_cast<unsigned char>(i / 64 * 4);
    pixels[i * 3 + 2] = 128;
  }
  m_pImage->SetSurface(&m_Picture);

  // 10 x 10 units about the origin.
  const float vertices[4][5] = {{0, 0, -5, -5, 0}, {1, 0, 5, -5, 0}, {1, 1, 5, 5, 0}, {0, 1, -5, 5, 0}};
  // Each vertex is two texture coordinates and then three positions, matching GL_T2F_V3F and the
  // five floats per row above.
  m_Mesh.Create(ZnMeshFormat(GL_T2F_V3F), 4);
  std::memcpy(m_Mesh.Lock(), vertices, sizeof vertices);
  m_Mesh.Unlock();
  ZnSurfaceFormat format(2);
  format.SetMode(GL_QUADS);
  m_Indices.Create(format, 4);
  const uint16_t order[4] = {0, 1, 2, 3};
  std::memcpy(m_Indices.Lock(), order, sizeof order);
  m_Indices.Unlock();
  m_pQuad->SetMesh(&m_Mesh);
  m_pQuad->SetSurface(&m_Indices);

  std::vector<ZnNode *> drawn;
  for (int i = 0; i < nodes; ++i) {
    auto *transform = newKitObject<ZnNode>(kTransformNode);
    auto *node = newKitObject<ZnNode>(kShaderNode);
    auto *shader = newKitObject<ZnShader>(kTextureShader);
    // Objects made for earlier nodes are already under the scene and are left for the destructor;
    // only the three from this pass are released here.
    if (!transform || !node || !shader) {
      m_Error = "the transform node, shader node or texture shader class is missing";
      for (CEBFactoryObject *object : {static_cast<CEBFactoryObject *>(transform), static_cast<CEBFactoryObject *>(node),
                                       static_cast<CEBFactoryObject *>(shader)})
        if (object)
          object->Release();
      return;
    }
    // The shader keeps the reference it was made with until the destructor; the node and transform
    // references are dropped below once they are parented.
    m_Held.push_back(shader);
    SetObject(*shader, 1805, m_pImage);
    SetObject(*node, 1798, shader);
    SetObject(*node, 1807, m_pQuad);
    // Nodes sit on a 25 by 20 grid: node 26 has x = -90 + 1 * 7.5 = -82.5 and y = -90 + 1 * 9 =
    // -81. Node 500 starts at the place of node 0 again.
    const double x = -90.0 + (i % 25) * 7.5, y = -90.0 + (i / 25 % 20) * 9.0;
    const double positions[3][3] = {{x, y, 0}, {-x, y + 5, 0}, {x, -y, 0}};
    const double scales[3][3] = {{1, 1, 1}, {2, 0.5, 1}, {1, 1, 1}};
    Key(*transform, kTranslationId, positions, frames);
    Key(*transform, kScaleId, scales, frames);
    node->SetParentT(transform);
    node->Release();
    transform->SetParentT(m_pScene);
    transform->Release();
    // m_Transforms holds plain pointers with no reference of their own, used by NodeValues and
    // NodeTranslation.
    m_Transforms.push_back(transform);
    drawn.push_back(transform);
    drawn.push_back(node);
  }

  ZnInterpolator *antialiasing = m_pScene->GetRecord().Find(kAntialiasingId);
  ZnInterpolator *sorting = m_pScene->GetRecord().Find(kSortingId);
  if (!antialiasing || !sorting) {
    m_Error = "the scene has no antialiasing or drawing-order channel";
    return;
  }
  // Four is set both as the default and as a key at time 0.
  uint8_t four = 4;
  antialiasing->SetDefaultInputDataC(&four);
  antialiasing->AddC(&four, 0);
  // The key lists the nodes last drawn first.
  CEBPtrArray<CEBNameable<CEBFactoryObject>> key;
  // drawn holds transform then node for each index, so for two nodes the key is N1, T1, N0, T0.
  for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
    key.AddLast(*it);
  sorting->AddC(&key, 0);
  // The first update gives every shader its texture.
  m_pScene->Update(0.0f, 0);
}

RenderScene::~RenderScene() {
  // The children are cleared before the shaders and shared objects are released.
  if (m_pScene)
    m_pScene->ClearChildren();
  for (CEBFactoryObject *object : m_Held)
    object->Release();
  for (CEBFactoryObject *object : {static_cast<CEBFactoryObject *>(m_pQuad), static_cast<CEBFactoryObject *>(m_pImage),
                                   static_cast<CEBFactoryObject *>(m_pCamera), static_cast<CEBFactoryObject *>(m_pScene)})
    if (object)
      object->Release();
  m_Picture.Destroy();
}

const SZnJitter2d &RenderScene::samples() const {
  const void *output = m_pScene ? m_pScene->GetRecord().GetOutputData(kAntialiasingId) : nullptr;
  // The channel's output holds a pointer to the table. With no scene, no output or an empty table,
  // g_Jitter1 is returned instead.
  const SZnJitter2d *table = output ? *static_cast<const SZnJitter2d *const *>(output) : nullptr;
  return table && table->count > 0 ? *table : g_Jitter1;
}

void RenderScene::NodeValues(int i, float time, double translation[3], double scale[3]) const {
  // i must lie in [0, nodes()), and the translation and scale channels must exist, since neither
  // is checked.
  ZnNode &transform = *m_Transforms[static_cast<size_t>(i)];
  transform.GetRecord().Find(kTranslationId)->EvaluateOutput(time, translation);
  transform.GetRecord().Find(kScaleId)->EvaluateOutput(time, scale);
}

bool RenderScene::NodeTranslation(int i, double translation[3]) const {
  const ZnInterpolator *channel = m_Transforms[static_cast<size_t>(i)]->GetRecord().Find(kTranslationId);
  // Reads the value left by the last update rather than evaluating the keys, unlike NodeValues.
  const auto *output = channel ? static_cast<const double *>(channel->GetOutputData()) : nullptr;
  if (!output)
    return false;
  std::copy_n(output, 3, translation);
  return true;
}

} // namespace zntest
