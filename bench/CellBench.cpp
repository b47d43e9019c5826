// The application's cells in a scene: 250 texture cells showing 50 RGBA
// images of 256 x 256 through 50 texture cell shaders, 200 gradient cells of
// three bands, 50 dummies and 20 texts of 40 characters, every node's
// translation keyed at three times, each cell about 64 x 64 pixels. Measures
// Update + an interactive frame (frames per second), a set-up pass with a
// pick, and a "ShaderQuality" change that uploads the 50 textures again, on
// a 1280 x 720 GLX pbuffer.
//
// Run from the build tree under an X display, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 xvfb-run -a bench/CellBench
// The plug-ins are found in $ZN_BIN_DIR/Plugins, else in bin/Plugins.

#include "GlWorld.h"
#include "kit/GlxContext.h"
#include "kit/NodeKit.h"
#include "kit/PluginKit.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "CEBRegistry.h"
#include "CEBSurface.h"
#include "pxwContext.h"

namespace {

constexpr uint32_t kSceneId = 2048, kCellId = 2053, kDummyId = 2056, kTextId = 2065, kTextureId = 2050,
                   kGradientId = 2054;
constexpr int kImages = 50, kTextureCells = 250, kGradientCells = 200, kDummies = 50, kTexts = 20;

template <class T> T *Make(uint32_t classId, ZnNode *parent = nullptr) {
  T *object = zntest::newKitObject<T>(classId);
  if (auto *node = dynamic_cast<ZnNode *>(object); node && parent) {
    node->SetParentT(parent);
    node->Release();
  }
  return object;
}

void SetValue(ZnUnknown &object, uint32_t logicalId, const void *value) {
  if (ZnInterpolator *channel = object.GetRecord().Find(logicalId))
    channel->SetDefaultInputDataC(const_cast<void *>(value));
}

// Three keys of a translation wandering about (x, y).
void Animate(ZnNode &node, double x, double y) {
  if (ZnInterpolator *translation = node.GetRecord().Find(1792))
    for (int k = 0; k < 3; ++k) {
      double at[3] = {x + k * 3, y - k * 2, 0};
      translation->AddC(at, k * 4800.0f);
    }
}

std::string GradientText() {
  std::string separators;
  const char *colours[] = {"255, 0, 0, 255", "0, 255, 0, 255", "0, 0, 255, 255"};
  for (int band = 0; band < 3; ++band) {
    const int j = band * 3;
    auto colour = [&](int id, const char *rgba) {
      separators += "ZnxColorInterpolator { Name { \"Separator Color\" } LogicalId { " + std::to_string(2176 + id) +
                    " } Input { \"U8\", 4 } Output { \"F32\", 4 } Data { " + rgba + " } KeyframeList { } } ";
    };
    colour(j, colours[band]);
    separators += "ZnxLinearInterpolator { Name { \"Separator Position\" } LogicalId { " +
                  std::to_string(2177 + j) + " } Input { \"F32\", 1 } Output { \"F32\", 1 } Data { " +
                  std::to_string((band + 1) / 3.0) + " } KeyframeList { } } ";
    colour(j + 2, colours[(band + 1) % 3]);
  }
  return "Record { ZnxStaticInterpolatorSignaler { Name { \"Count\" } LogicalId { 2051 } Input { \"U32\", 1 } "
         "Output { \"U32\", 1 } Data { 9 } KeyframeList { } } " + separators + "}";
}

struct World {
  std::unique_ptr<zntest::GlxContext> gl;
  PXWCONTEXT *toolkit = nullptr;
  ZnSceneNode *scene = nullptr;
  zntest::TestCamera *camera = nullptr;
  std::vector<std::unique_ptr<CEBSurface>> surfaces;
  std::vector<ZnUnknown *> media;
  const char *error = nullptr;

  World() {
    gl = std::make_unique<zntest::GlxContext>(1280, 720);
    if ((error = glworld::Start(*gl, toolkit)))
      return;
    if (!zntest::loadPlugin("ZnKernel_Basics") || !zntest::loadPlugin("Zinkraft3_Basics") ||
        !zntest::registerNodeTestClasses()) {
      error = "the plug-ins or the kit classes did not load";
      return;
    }
    ZnContext::GetToolMgr()->Initialize(0, 1 << 16);
    CEBRegistry::Setu8("ShaderQuality", 0, 2);
    glViewport(0, 0, 1280, 720);
    scene = zntest::newKitObject<ZnSceneNode>(kSceneId, "Scene");
    // The camera shows 200 units across 1280 by 720 pixels.
    camera = Make<zntest::TestCamera>(zntest::TestCameraId, scene);
    camera->SetName("Camera");
    ZnContext::SetSceneNode(scene);

    std::vector<ZnShader *> textures;
    for (int i = 0; i < kImages; ++i) {
      auto surface = std::make_unique<CEBSurface>();
      unsigned char *pixels = surface->Create(CEBFormat::RGBA(), 256, 256);
      for (int64_t p = 0; p < surface->GetSize(); ++p)
        pixels[p] = static_cast<unsigned char>(p * (i + 1));
      auto *image = Make<ZnImage>(zntest::TestImageId);
      image->SetSurface(surface.get());
      auto *shader = Make<ZnShader>(kTextureId);
      SetValue(*shader, 1805, &image);
      surfaces.push_back(std::move(surface));
      media.push_back(image);
      media.push_back(shader);
      textures.push_back(shader);
    }
    // A 256-pixel picture is two units: five of them, 64 pixels across.
    const double textureScale[3] = {5, 5 * 1280.0 / 720, 1}, gradientScale[3] = {10, 10 * 1280.0 / 720, 1};
    auto place = [](int i, int columns) { return std::pair<double, double>((i % columns) * 8 - 96, (i / columns) * 9 - 90); };
    for (int i = 0; i < kTextureCells; ++i) {
      ZnNode *cell = Make<ZnNode>(kCellId, scene);
      ZnShader *shader = textures[i % kImages];
      SetValue(*cell, 1798, &shader);
      SetValue(*cell, 1794, textureScale);
      const auto [x, y] = place(i, 25);
      Animate(*cell, x, y);
    }
    const std::string gradient = GradientText();
    for (int i = 0; i < kGradientCells; ++i) {
      CEBStringStream stream(gradient.c_str(), false);
      CEBNodeParser parser(&stream, true, true);
      auto *shader = static_cast<ZnShader *>(
          static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kGradientId, &parser, 0)));
      ZnNode *cell = Make<ZnNode>(kCellId, scene);
      SetValue(*cell, 1798, &shader);
      SetValue(*cell, 1794, gradientScale);
      const auto [x, y] = place(i, 20);
      Animate(*cell, x + 4, y + 4);
      media.push_back(shader);
    }
    for (int i = 0; i < kDummies; ++i) {
      ZnNode *dummy = Make<ZnNode>(kDummyId, scene);
      const double scale[3] = {5, 5, 5};
      SetValue(*dummy, 1794, scale);
      const auto [x, y] = place(i, 10);
      Animate(*dummy, x, y);
    }
    const CEBString line("A line of text forty characters long....");
    for (int i = 0; i < kTexts; ++i) {
      ZnNode *text = Make<ZnNode>(kTextId, scene);
      SetValue(*text, 1811, &line);
      const double scale[3] = {2, 2, 2};
      SetValue(*text, 1794, scale);
      const auto [x, y] = place(i, 2);
      Animate(*text, x, y);
    }
    scene->Update(0, 0);
    scene->Draw(camera, 1);
    glworld::PrintRenderer();
  }
};

World &world() {
  static World w;
  return w;
}

bool ready(benchmark::State &state) {
  return glworld::Ready(state, world().error);
}

void BM_UpdateAndDraw(benchmark::State &state) {
  if (!ready(state))
    return;
  float time = 0;
  for (auto _ : state) {
    world().scene->Update(time += 40, 0);
    world().scene->Draw(world().camera, 1);
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SetUpAndPick(benchmark::State &state) {
  if (!ready(state))
    return;
  world().scene->Draw(world().camera, 1);
  for (auto _ : state) {
    glLoadIdentity();
    world().scene->Draw(world().camera, 0x10);
    benchmark::DoNotOptimize(ZnContext::GetToolMgr()->Select(640, 360, 4, 4, &ZnToolMgr::SelectSceneFunc,
                                                             reinterpret_cast<uintptr_t>(world().scene)));
  }
}

// Each change uploads every texture again: between full-size mipmaps (2)
// and mipmaps of a half-size copy (1), so that every change is one.
void BM_QualityChange(benchmark::State &state) {
  if (!ready(state))
    return;
  uint8_t quality = 2;
  for (auto _ : state) {
    quality = quality == 2 ? 1 : 2;
    CEBRegistry::Setu8("ShaderQuality", 0, quality);
    glFinish();
  }
  CEBRegistry::Setu8("ShaderQuality", 0, 2);
}

} // namespace

// The driver rasterises on threads of its own: a frame lasts its wall time.
BENCHMARK(BM_UpdateAndDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetUpAndPick)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QualityChange)->Unit(benchmark::kMillisecond)->UseRealTime();
