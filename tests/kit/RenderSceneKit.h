#pragma once

// The scene that the render benchmark times and the frame-hash test pins: the
// application's scene root (Zinkraft3_Basics) at "Antialiasing" 4 over
// transform nodes, each over a shader node drawing a 10 x 10 quad through its
// own texture shader of one shared 64 x 64 picture (ZnKernel_Basics), with
// position and scale keyed at the start, middle and end of the frames; every
// node is in the drawing order. The kit camera shows 200 x 200 units. Both
// plug-ins must be loaded, the kernel started, and a GL and a toolkit context
// current.

#include <Keystone.h>
#include <ZnKernel.h>

#include <cstdint>
#include <vector>

#include "CEBSurface.h"
#include "SZnJitter2d.h"
#include "ZnMesh.h"
#include "ZnSurface.h"
#include "kit/NodeKit.h"

namespace zntest {

class RenderScene {
public:
  static constexpr float kFrameLength = 40.0f; // 25 fps

  RenderScene(int nodes, int frames);
  ~RenderScene();
  RenderScene(const RenderScene &) = delete;
  RenderScene &operator=(const RenderScene &) = delete;

  // Why the scene could not be made; null when it was.
  const char *error() const { return m_Error; }
  ZnSceneNode *scene() const { return m_pScene; }
  TestCamera *camera() const { return m_pCamera; }
  const CEBSurface &picture() const { return m_Picture; }
  const ZnMesh &mesh() const { return m_Mesh; }
  const ZnSurface &indices() const { return m_Indices; }
  // The antialiasing samples the scene's channel gives.
  const SZnJitter2d &samples() const;
  // The evaluated translation and scale of node i at the time.
  void NodeValues(int i, float time, double translation[3], double scale[3]) const;
  // The translation of node i as the scene's last update left it; false
  // when the channel holds no value.
  bool NodeTranslation(int i, double translation[3]) const;
  int nodes() const { return static_cast<int>(m_Transforms.size()); }

private:
  const char *m_Error = nullptr;
  ZnSceneNode *m_pScene = nullptr;
  TestCamera *m_pCamera = nullptr;
  TestImage *m_pImage = nullptr;
  ZnGeometry *m_pQuad = nullptr;
  CEBSurface m_Picture;
  ZnMesh m_Mesh;
  ZnSurface m_Indices;
  std::vector<ZnNode *> m_Transforms;
  std::vector<CEBFactoryObject *> m_Held;
};

} // namespace zntest
