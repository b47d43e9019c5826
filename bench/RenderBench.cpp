// Frames per second of the RGB software render module over a generated
// scene: 500 animated nodes, each a transform node over a shader node that
// draws a quad through its own texture shader (one shared 64 x 64 image),
// position and scale keyed at three times; 240 frames at 25 fps, at
// 1280 x 720 and at 480 x 270.
//
// Run from the build tree (bench/RenderBench) under an X display, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a bench/RenderBench
// The plug-in is found in $ZN_BIN_DIR/Plugins, else in bin/Plugins.

#include "kit/GlxContext.h"
#include "kit/NodeKit.h"
#include "kit/PluginKit.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "CEBSurface.h"
#include "ZnMesh.h"
#include "ZnSurface.h"
#include "pxwContext.h"

namespace {

constexpr int kNodes = 500;
constexpr int kFrames = 240;
constexpr float kFrameLength = 40.0f;  // 25 fps

constexpr uint32_t kTransformNode = 1795;
constexpr uint32_t kShaderNode = 1803;
constexpr uint32_t kTextureShader = 1816;
constexpr uint32_t kMeshGeometry = 1817;
constexpr uint32_t kRgbModule = 1828;

template <class T>
T *Make(uint32_t classId) {
  return dynamic_cast<T *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, nullptr, 0)));
}

void SetObject(ZnUnknown &object, uint32_t logicalId, CEBFactoryObject *value) {
  if (ZnInterpolator *channel = object.GetRecord().Find(logicalId))
    channel->SetDefaultInputDataC(&value);
}

// Three keys of a three-double channel, at the start, the middle and the
// end of the 240 frames.
void Key(ZnUnknown &object, uint32_t logicalId, const double (&values)[3][3]) {
  ZnInterpolator *channel = object.GetRecord().Find(logicalId);
  if (!channel)
    return;
  for (int k = 0; k < 3; ++k)
    channel->AddC(const_cast<double *>(values[k]), k * kFrames / 2 * kFrameLength);
}

struct World {
  zntest::GlxContext gl{64, 64};
  PXWCONTEXT *toolkit = nullptr;
  zntest::TestScene *scene = nullptr;
  zntest::TestCamera *camera = nullptr;
  zntest::TestImage *image = nullptr;
  CEBSurface picture;
  ZnMesh mesh;
  ZnSurface indices;
  ZnGeometry *quad = nullptr;
  std::vector<ZnShader *> shaders;
  const char *error = nullptr;

  World() {
    if (!gl.ok() || !gl.makeCurrent()) {
      error = "no GLX context (run under an X display)";
      return;
    }
    toolkit = pxwCreateContext();
    pxwMakeCurrent(toolkit);
    znkernelInitialize(nullptr, nullptr);
    if (!zntest::loadPlugin("ZnKernel_Basics") || !zntest::registerNodeTestClasses()) {
      error = "the plug-in or the kit classes did not load";
      return;
    }
    scene = zntest::newKitObject<zntest::TestScene>(zntest::TestSceneId);
    camera = zntest::newKitObject<zntest::TestCamera>(zntest::TestCameraId);

    // The shared picture: a 64 x 64 gradient.
    picture.AddRef();
    unsigned char *pixels = picture.Create(CEBFormat::RGB(), 64, 64);
    for (int i = 0; i < 64 * 64; ++i) {
      pixels[i * 3] = static_cast<unsigned char>(i % 64 * 4);
      pixels[i * 3 + 1] = static_cast<unsigned char>(i / 64 * 4);
      pixels[i * 3 + 2] = 128;
    }
    image = zntest::newKitObject<zntest::TestImage>(zntest::TestImageId);
    image->SetSurface(&picture);

    // One quad of 10 x 10 units about the origin.
    const float vertices[4][5] = {{0, 0, -5, -5, 0}, {1, 0, 5, -5, 0}, {1, 1, 5, 5, 0}, {0, 1, -5, 5, 0}};
    mesh.Create(ZnMeshFormat(GL_T2F_V3F), 4);
    std::memcpy(mesh.Lock(), vertices, sizeof vertices);
    mesh.Unlock();
    ZnSurfaceFormat format(2);
    format.SetMode(GL_QUADS);
    indices.Create(format, 4);
    const uint16_t order[4] = {0, 1, 2, 3};
    std::memcpy(indices.Lock(), order, sizeof order);
    indices.Unlock();
    quad = Make<ZnGeometry>(kMeshGeometry);
    if (!quad) {
      error = "no mesh geometry class";
      return;
    }
    quad->SetMesh(&mesh);
    quad->SetSurface(&indices);

    for (int i = 0; i < kNodes; ++i) {
      auto *transform = Make<ZnNode>(kTransformNode);
      auto *node = Make<ZnNode>(kShaderNode);
      auto *shader = Make<ZnShader>(kTextureShader);
      if (!transform || !node || !shader) {
        error = "the transform node, shader node or texture shader class is missing";
        return;
      }
      SetObject(*shader, 1805, image);
      SetObject(*node, 1798, shader);
      SetObject(*node, 1807, quad);
      const double x = -90.0 + (i % 25) * 7.5, y = -90.0 + (i / 25) * 9.0;
      const double positions[3][3] = {{x, y, 0}, {-x, y + 5, 0}, {x, -y, 0}};
      const double scales[3][3] = {{1, 1, 1}, {2, 0.5, 1}, {1, 1, 1}};
      Key(*transform, 1792, positions);
      Key(*transform, 1794, scales);
      node->SetParentT(transform);
      node->Release();
      transform->SetParentT(scene);
      transform->Release();
      shaders.push_back(shader);
    }
    // The first update gives every shader its texture.
    scene->Update(0.0f, 0);
  }
};

World &TheWorld() {
  static World world;
  return world;
}

void RenderFrames(benchmark::State &state) {
  World &world = TheWorld();
  if (world.error) {
    state.SkipWithError(world.error);
    return;
  }
  auto *module = Make<ZnRenderContext>(kRgbModule);
  const ZnRenderFormat format(uint32_t(state.range(0)), uint32_t(state.range(1)));
  if (!module || !module->Create(format)) {
    state.SkipWithError("the RGB module cannot render at that size");
    if (module)
      module->Release();
    return;
  }
  int64_t frames = 0;
  for (auto _ : state) {
    for (int f = 0; f < kFrames; ++f)
      module->Render(world.scene, world.camera, f * kFrameLength);
    frames += kFrames;
  }
  state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
  module->Release();
}

} // namespace

BENCHMARK(RenderFrames)->Args({1280, 720})->Args({480, 270})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
