#include "kit/DriverLimits.h"
#include "kit/GlxContext.h"

#include <pxwOffscreenLayer.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

// Last: X11 defines names that the headers above use.
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace {

class OffscreenLayerTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(m_gl.ok()) << m_gl.error(); }

  zntest::GlxContext m_gl{16, 16};
};

// $DISPLAY as the test found it, put back however the test ends.
class DisplayVariable {
public:
  DisplayVariable() {
    if (const char *name = std::getenv("DISPLAY"))
      m_saved = name;
  }
  ~DisplayVariable() {
    if (m_saved)
      setenv("DISPLAY", m_saved->c_str(), 1);
    else
      unsetenv("DISPLAY");
  }
  DisplayVariable(const DisplayVariable &) = delete;
  DisplayVariable &operator=(const DisplayVariable &) = delete;

private:
  std::optional<std::string> m_saved;
};

// The limits are the driver's, not the 4096 x 4096 that Mesa's
// configurations report as their largest pbuffer and draw past.
TEST_F(OffscreenLayerTest, TheLargestFrameIsWhatTheDriverDrawsWithinThePixelCap) {
  uint32_t width = 0, height = 0;
  ASSERT_TRUE(pxw::OffscreenLayer::QueryMaxSize(width, height));
  EXPECT_TRUE(zntest::isLargestFrame(width, height, pxw::OffscreenLayer::kMaxPixels));
}

// The driver's limits do not change within a process: asked again on the
// same display and screen, the answer comes without a layer, and so without
// a request to the X server; with no context current, it is the same.
TEST_F(OffscreenLayerTest, AskedAgainTheLimitsComeWithoutALayer) {
  uint32_t width = 0, height = 0;
  ASSERT_TRUE(pxw::OffscreenLayer::QueryMaxSize(width, height));
  Display *display = m_gl.display();
  const unsigned long next = XNextRequest(display);
  uint32_t againWidth = 0, againHeight = 0;
  ASSERT_TRUE(pxw::OffscreenLayer::QueryMaxSize(againWidth, againHeight));
  EXPECT_EQ(XNextRequest(display), next) << "a request went to the X server";
  EXPECT_EQ(againWidth, width);
  EXPECT_EQ(againHeight, height);
  EXPECT_EQ(glXGetCurrentContext(), m_gl.context());

  m_gl.release();
  ASSERT_TRUE(pxw::OffscreenLayer::QueryMaxSize(againWidth, againHeight));
  EXPECT_EQ(againWidth, width);
  EXPECT_EQ(againHeight, height);
  EXPECT_EQ(glXGetCurrentContext(), nullptr);
}

// An answer kept for one display is not given for another, nor with none.
TEST_F(OffscreenLayerTest, WithoutADisplayThereIsNoLargestFrameAfterOneWasKnown) {
  uint32_t width = 0, height = 0;
  ASSERT_TRUE(pxw::OffscreenLayer::QueryMaxSize(width, height));
  m_gl.release();
  DisplayVariable restore;
  setenv("DISPLAY", ":4711", 1);
  EXPECT_FALSE(pxw::OffscreenLayer::QueryMaxSize(width, height));
  unsetenv("DISPLAY");
  EXPECT_FALSE(pxw::OffscreenLayer::QueryMaxSize(width, height));
  std::string error;
  pxw::OffscreenLayer layer;
  EXPECT_FALSE(layer.Create(4, 4, error));
  EXPECT_NE(error.find("no X display"), std::string::npos) << error;
}

} // namespace
