// Every frame of an animated render keeps its pixels: the hashes of 240
// frames of the kit's render scene through the RGB module, pinned in
// data/RenderedFrames.txt. Changes that speed up the drawing path must leave
// them all as they are.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "CEBSurface.h"
#include "ZnKernel.h"
#include "Zinkraft3Kit.h"
#include "kit/RenderSceneKit.h"
#include "kit/TestPaths.h"

namespace {

using z3test::kRgbModule;
constexpr int kFrames = 240;

// FNV-1a over the frame's bytes.
uint64_t Hash(const unsigned char *bytes, int64_t size) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (int64_t i = 0; i < size; ++i)
    h = (h ^ bytes[i]) * 0x100000001b3ull;
  return h;
}

TEST(RenderedFrames, KeepTheirPixels) {
  ASSERT_TRUE(z3test::Context().makeCurrent());
  zntest::RenderScene scene(125, kFrames);
  ASSERT_EQ(scene.error(), nullptr) << scene.error();
  auto *module = dynamic_cast<ZnRenderContext *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kRgbModule, nullptr, 0)));
  ASSERT_NE(module, nullptr);
  ASSERT_TRUE(module->Create(ZnRenderFormat(64, 36)));

  std::ifstream pinned(zntest::dataDir() / "RenderedFrames.txt");
  ASSERT_TRUE(pinned) << "data/RenderedFrames.txt";
  std::set<uint64_t> distinct;
  for (int f = 0; f < kFrames; ++f) {
    module->Render(scene.scene(), scene.camera(), float(f) * zntest::RenderScene::kFrameLength);
    CEBSurface *surface = module->GetSurface();
    const uint64_t hash = Hash(surface->GetData(), surface->GetSize());
    distinct.insert(hash);
    std::string expected;
    ASSERT_TRUE(pinned >> expected) << "frame " << f;
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    EXPECT_EQ(text, expected) << "frame " << f;
  }
  // The nodes move on every frame but the middle one's neighbours.
  EXPECT_GT(distinct.size(), 200u);
  module->Release();
}

} // namespace
