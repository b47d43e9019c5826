/*
 * Shared test plumbing. A gtest global environment registers the plug-in's KernelEnvironment as
 * the binary loads, and the helpers reach its GL context, an object's record channels and the
 * current fixed-function matrices.
 */
#include "BasicsKit.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "CEBStringStream.h"
#include "ZnKernel.h"
#include "kit/KernelEnvironment.h"

namespace basics {

namespace {

// The environment is added during static initialisation, so gtest owns it and sets it up before
// any test runs.
zntest::KernelEnvironment *const g_pEnvironment = static_cast<zntest::KernelEnvironment *>(
    ::testing::AddGlobalTestEnvironment(new zntest::KernelEnvironment("ZnKernel_Basics", {"ZnKernel_Basics"})));

} // namespace

zntest::GlxContext &Context() { return g_pEnvironment->context(); }

ZnInterpolator *Channel(ZnUnknown &object, uint32_t logicalId) { return object.GetRecord().Find(logicalId); }

void SetChannel(ZnUnknown &object, uint32_t logicalId, const void *value) {
  ZnInterpolator *channel = Channel(object, logicalId);
  // ASSERT_NE returns from this void helper at once when the channel is missing, leaving the
  // object untouched.
  ASSERT_NE(channel, nullptr) << logicalId;
  channel->SetDefaultInputDataC(const_cast<void *>(value));
  // Only when a key already sits at time 0 is that key replaced as well; a keyless channel gets
  // just its default.
  if (channel->Get(0.0f))
    channel->AddC(const_cast<void *>(value), 0.0f);
  object.OnUpdate(0.0f, 0);
}

std::vector<double> ModelView() {
  std::vector<double> m(16);
  // glGetDoublev fills the 16 values in OpenGL's column-major order.
  glGetDoublev(GL_MODELVIEW_MATRIX, m.data());
  return m;
}

std::vector<double> Projection() {
  std::vector<double> m(16);
  glGetDoublev(GL_PROJECTION_MATRIX, m.data());
  return m;
}

} // namespace basics
