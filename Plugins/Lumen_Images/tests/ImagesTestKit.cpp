/*
 * Implements the helpers shared by the image loader tests. A global environment is registered
 * during static initialisation, so lumenInitialize runs before the first test and
 * lumenUnInitialize after the last. Load and Save build a loader from its class id and pass the
 * caller's surface as the only entry of a pointer array. LargestDifference compares surfaces
 * through ColourAt, so the byte order of their formats does not matter.
 */
#include "ImagesTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "CEBPtrArray.h"
#include "CEBStaticSurfaceLoader.h"
#include "LumenStart.h"

namespace images {

namespace {

[[maybe_unused]] ::testing::Environment *const environment = ::testing::AddGlobalTestEnvironment(
    new zntest::PluginEnvironment("Lumen_Images", [] { lumenInitialize(nullptr, nullptr); }, lumenUnInitialize));

} // namespace

Rgba ColourAt(const CEBSurface &surface, int x, int y) {
  const CEBFormat &format = *surface.GetFormat();
  // The row offset is widened to 64 bits so that offsets past 2 GB do not overflow int.
  const unsigned char *p = surface.GetData() + int64_t(y) * surface.GetPitch() + surface.GetPitch(x);
  Rgba c = {0, 0, 0, 255};
  for (int k = 0; k < format.GetBytesPerPixel(); ++k) {
    const unsigned char component = format.GetComponent(static_cast<unsigned char>(k));
    // Bytes whose component index is 4 or more are skipped. Colour components the format lacks
    // stay 0, and alpha stays 255.
    if (component < 4)
      c[component] = p[k];
  }
  return c;
}

bool Load(uint32_t loader, const std::string &path, CEBSurface &surface) {
  Made<CEBStaticSurfaceLoader> instance(loader);
  // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
  // returning void.
  EXPECT_TRUE(instance);
  CEBPtrArray<CEBSurface> surfaces;
  surfaces.AddLast(&surface);
  return instance->LoadSurfaces(CEBString(path.c_str()), &surfaces, 0);
}

bool Save(uint32_t loader, const std::string &path, CEBSurface &surface) {
  Made<CEBStaticSurfaceLoader> instance(loader);
  EXPECT_TRUE(instance);
  CEBPtrArray<CEBSurface> surfaces;
  surfaces.AddLast(&surface);
  return instance->SaveSurfaces(CEBString(path.c_str()), &surfaces);
}

int LargestDifference(const CEBSurface &a, const CEBSurface &b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || !a.GetData() || !b.GetData())
    return -1;
  // Alpha counts only when both formats have it, since ColourAt reports 255 for a surface without
  // alpha.
  const bool alpha = a.GetFormat()->HasComponent(CEBFormat::A) && b.GetFormat()->HasComponent(CEBFormat::A);
  int largest = 0;
  for (int y = 0; y < a.GetHeight(); ++y)
    for (int x = 0; x < a.GetWidth(); ++x) {
      const Rgba p = ColourAt(a, x, y), q = ColourAt(b, x, y);
      for (int k = 0; k < (alpha ? 4 : 3); ++k)
        largest = std::max(largest, std::abs(p[k] - q[k]));
    }
  return largest;
}

} // namespace images
