#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BasicsTestKit.h"
#include "CEBColor.h"
#include "CEBPrimitiveCanvas.h"
#include "CEBSurfaceConverter.h"
#include "CEBSurfaceMgr.h"
#include "CEBTransformationCanvas.h"
#include "kit/TestKit.h"

namespace {

using basics::Bytes;
using basics::Fill;
using basics::Made;

constexpr uint32_t kPngLoader = 0x600;

// Writes a w by h picture of the format, every byte 9, through the PNG loader.
void Write(CEBSurfaceMgr &manager, const std::string &path, const CEBFormat &format, int32_t w, int32_t h) {
  CEBSurface picture;
  Fill(picture, format, w, h, 9);
  CEBPtrArray<CEBSurface> surfaces;
  surfaces.AddLast(&picture);
  ASSERT_TRUE(manager.SaveStatic(CEBString(path.c_str()), &surfaces, kPngLoader));
}

// A surface that the manager loaded from an 8 by 8 RGBA picture and freed
// under its memory limit comes back from the file at its next lock. When the
// file changed meanwhile, it comes back smaller or of another format:
// canvases and converters that planned on the old pixels then leave both
// surfaces alone instead of going beside the new block.
TEST(ReloadedSurface, ChangedPictureIsNotDrawnBeside) {
  ASSERT_TRUE(zntest::loadPlugin("Lumen_Images"));
  struct Use {
    const char *name;
    std::function<void(CEBSurface &reloaded, CEBSurface &other)> draw;
  };
  const Use uses[] = {
      {"colour block",
       [](CEBSurface &reloaded, CEBSurface &) {
         Made<CEBPrimitiveCanvas> canvas(125);
         canvas->SetDestination(&reloaded);
         CEBColor<unsigned char> colour(1, 1, 1, 1);
         canvas->SetSource(&colour);
         canvas->DrawRectangle(0, 0, 8, 8);
       }},
      {"colour pixel",
       [](CEBSurface &reloaded, CEBSurface &) {
         Made<CEBPrimitiveCanvas> canvas(124);
         canvas->SetDestination(&reloaded);
         CEBColor<unsigned char> colour(1, 1, 1, 1);
         canvas->SetSource(&colour);
         canvas->DrawPixel(7, 7);
       }},
      {"translated onto",
       [](CEBSurface &reloaded, CEBSurface &other) {
         Made<CEBTransformationCanvas> canvas(127);
         canvas->SetDestination(&reloaded);
         canvas->SetSource(&other);
         canvas->DrawTranslated(0, 0, 8, 8, 0, 0);
       }},
      {"translated from",
       [](CEBSurface &reloaded, CEBSurface &other) {
         Made<CEBTransformationCanvas> canvas(127);
         canvas->SetDestination(&other);
         canvas->SetSource(&reloaded);
         canvas->DrawTranslated(0, 0, 8, 8, 0, 0);
       }},
      {"scaled from",
       [](CEBSurface &reloaded, CEBSurface &other) {
         Made<CEBTransformationCanvas> canvas(126);
         canvas->SetDestination(&other);
         canvas->SetSource(&reloaded);
         canvas->DrawScaled(0, 0, 8, 8, 0, 0, 4, 4);
       }},
      {"converted from",
       [](CEBSurface &reloaded, CEBSurface &other) {
         Made<CEBSurfaceConverter> swapper(133);
         swapper->Convert(&reloaded, &other);
       }},
  };
  struct Picture {
    CEBFormat format;
    int32_t w, h;
  };
  const Picture changes[] = {{CEBFormat::RGBA(), 2, 2}, {CEBFormat::RGB(), 8, 8}};

  zntest::TempDir dir;
  const std::string path = dir.file("changing.png").string();
  for (const Picture &change : changes)
    for (const Use &use : uses) {
      SCOPED_TRACE(testing::Message() << use.name << " " << change.w << " by " << change.h);
      CEBSurfaceMgr manager;
      Write(manager, path, CEBFormat::RGBA(), 8, 8);
      CEBPtrArray<CEBSurface> loaded;
      ASSERT_TRUE(manager.LoadStatic(CEBString(path.c_str()), &loaded, 0));
      CEBSurface &reloaded = *loaded.GetFirst();
      Write(manager, path, change.format, change.w, change.h);
      manager.SetMemorySizeMax(1);
      ASSERT_FALSE(reloaded.IsCreated());
      CEBSurface other;
      Fill(other, CEBFormat::BGRA(), 8, 8, 0);

      use.draw(reloaded, other);
      EXPECT_EQ(reloaded.GetWidth(), change.w);
      EXPECT_EQ(Bytes(reloaded), std::vector<int>(change.w * change.h * change.format.GetBytesPerPixel(), 9));
      EXPECT_EQ(Bytes(other), std::vector<int>(8 * 8 * 4, 0));
      // The manager keeps its reference to the end.
      reloaded.Release();
    }
}

} // namespace
