// The hidden-window render module: frames at the final size read back into
// an RGB surface, the caller's contexts kept current around every call.

#include <gtest/gtest.h>

#include <cstring>

#include "CEBRepository.h"
#include "CEBSurface.h"
#include "ZnKernel.h"
#include "ZnRenderContextEntry.h"
#include "Zinkraft3Kit.h"
#include "kit/DriverLimits.h"
#include "kit/RenderSceneKit.h"
#include "pxwContext.h"
#include "pxwOffscreenLayer.h"

// Last: X11's macros clash with the names above.
#include <GL/gl.h>
#include <GL/glx.h>

namespace {

using z3test::kHWModule;
using z3test::kRgbModule;

// Makes a render module by class id. The result is null when the object is no ZnRenderContext.
ZnRenderContext *NewModule(uint32_t id) {
  return dynamic_cast<ZnRenderContext *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(id, nullptr, 0)));
}

// Records the GLX context, drawable and toolkit context current when it is constructed.
// ExpectCurrent compares them after each module call.
struct Caller {
  GLXContext gl = glXGetCurrentContext();
  GLXDrawable draw = glXGetCurrentDrawable();
  PXWCONTEXT *toolkit = pxwGetCurrentContext();
};

void ExpectCurrent(const Caller &caller, const char *after) {
  SCOPED_TRACE(after);
  EXPECT_EQ(glXGetCurrentContext(), caller.gl);
  EXPECT_EQ(glXGetCurrentDrawable(), caller.draw);
  EXPECT_EQ(pxwGetCurrentContext(), caller.toolkit);
}

// Each test first makes the kit's GL context current, which Caller then records.
class HWRenderContext : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(z3test::Context().makeCurrent()); }
};

TEST_F(HWRenderContext, IsListedForTheSizesTheDisplayDraws) {
  auto *entry = dynamic_cast<ZnRenderContextEntry *>(CEBRepository::GetEntry(kHWModule));
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->GetFormat().Is888RGB());
  const ZnRenderFormat largest = entry->GetLargestFormat();
  // The largest frame stays within the offscreen layer's pixel limit.
  EXPECT_TRUE(zntest::isLargestFrame(largest.m_Width, largest.m_Height, pxw::OffscreenLayer::kMaxPixels));
  EXPECT_TRUE(entry->Supports(ZnRenderFormat(640, 480)));
  EXPECT_TRUE(entry->Supports(largest));
  // A zero width is refused, and so is one pixel beyond the largest width or height.
  EXPECT_FALSE(entry->Supports(ZnRenderFormat(0, 480)));
  EXPECT_FALSE(entry->Supports(ZnRenderFormat(largest.m_Width + 1, 480)));
  EXPECT_FALSE(entry->Supports(ZnRenderFormat(480, largest.m_Height + 1)));
}

// Odd widths make rows of 3w bytes that are no multiple of 4: the read-back
// must stay inside the packed surface (ASan) and match the software module,
// which draws the same scene through the same driver.
TEST_F(HWRenderContext, RendersTheFrameAtItsSizeAsTheSoftwareModuleDoes) {
  zntest::RenderScene scene(9, 4);
  ASSERT_EQ(scene.error(), nullptr) << scene.error();
  // A width of 33 gives rows of 99 bytes, and a width of 1 gives rows of 3 bytes, neither a
  // multiple of 4.
  for (const auto &[w, h] : {std::pair{64, 36}, std::pair{33, 17}, std::pair{1, 1}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    ZnRenderContext *hw = NewModule(kHWModule);
    ZnRenderContext *rgb = NewModule(kRgbModule);
    ASSERT_NE(hw, nullptr);
    ASSERT_NE(rgb, nullptr);
    const Caller caller;
    ASSERT_TRUE(hw->Create(ZnRenderFormat(w, h)));
    ExpectCurrent(caller, "Create");
    ASSERT_TRUE(rgb->Create(ZnRenderFormat(w, h)));
    CEBSurface *surface = hw->GetSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetWidth(), w);
    EXPECT_EQ(surface->GetHeight(), h);
    EXPECT_TRUE(surface->GetFormat()->Is888RGB());
    // The surface is packed with no row padding: 33 x 17 x 3 = 1683 bytes.
    EXPECT_EQ(surface->GetSize(), int64_t(w) * h * 3);
    // Frames at times 0 and 80 must match the software module byte for byte.
    for (float time : {0.0f, 80.0f}) {
      hw->Render(scene.scene(), scene.camera(), time);
      ExpectCurrent(caller, "Render");
      rgb->Render(scene.scene(), scene.camera(), time);
      EXPECT_EQ(std::memcmp(surface->GetData(), rgb->GetSurface()->GetData(), size_t(surface->GetSize())), 0)
          << "at " << time;
    }
    hw->Destroy();
    ExpectCurrent(caller, "Destroy");
    EXPECT_EQ(hw->GetSurface(), nullptr);
    hw->Release();
    rgb->Release();
  }
}

TEST_F(HWRenderContext, ASecondCreateReplacesTheFirstAndAFailedOneLeavesItEmpty) {
  ZnRenderContext *hw = NewModule(kHWModule);
  ASSERT_NE(hw, nullptr);
  const Caller caller;
  ASSERT_TRUE(hw->Create(ZnRenderFormat(16, 8)));
  // The second Create replaces the first frame, so the surface takes the 7 x 5 size.
  ASSERT_TRUE(hw->Create(ZnRenderFormat(7, 5)));
  ExpectCurrent(caller, "second Create");
  ASSERT_NE(hw->GetSurface(), nullptr);
  EXPECT_EQ(hw->GetSurface()->GetWidth(), 7);
  EXPECT_EQ(hw->GetSurface()->GetHeight(), 5);

  zntest::LogCapture log;
  // A zero-width Create fails, logs an error and leaves no surface, while the caller's contexts
  // stay current.
  EXPECT_FALSE(hw->Create(ZnRenderFormat(0, 5)));
  EXPECT_TRUE(log.contains("[ZnxHWRenderContext] cannot render off screen", EB_LOG_ERROR)) << log.all();
  EXPECT_EQ(hw->GetSurface(), nullptr);
  ExpectCurrent(caller, "failed Create");
  // Rendering an empty module does nothing.
  zntest::RenderScene scene(1, 1);
  // With no surface, Render returns and the caller's contexts stay current.
  hw->Render(scene.scene(), scene.camera(), 0);
  ExpectCurrent(caller, "Render of an empty module");
  hw->Release();
}

} // namespace
