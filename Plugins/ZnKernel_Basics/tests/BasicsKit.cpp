#include "BasicsKit.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "CEBStringStream.h"
#include "ZnKernel.h"
#include "pxwContext.h"

namespace basics {

namespace {

// Order matters: the label fonts of cameras need the toolkit context, and
// fonts made without a GL context would be cached without display lists.
[[noreturn]] void Stop(const std::string &why) {
  std::fprintf(stderr, "ZnKernel_Basics tests cannot start: %s\n", why.c_str());
  std::exit(1);
}

class Environment : public ::testing::Environment {
public:
  // A failure here would only skip every test: stop the program instead.
  void SetUp() override {
    zntest::LogCapture log;
    m_pContext = new zntest::GlxContext(64, 64);
    if (!m_pContext->ok())
      Stop("no GL context: " + m_pContext->error());
    if (!m_pContext->makeCurrent())
      Stop("the GL context cannot be made current");
    m_pToolkit = pxwCreateContext();
    if (!m_pToolkit)
      Stop("no toolkit context");
    pxwMakeCurrent(m_pToolkit);
    if (!znkernelInitialize(nullptr, nullptr))
      Stop("the kernel does not start\n" + log.all());
    if (!zntest::loadPlugin("ZnKernel_Basics"))
      Stop("the plug-in does not load from " + zntest::pluginFile("ZnKernel_Basics").string() + "\n" + log.all());
  }
  // The kernel and plug-in stay until the process ends, as in the program.

  zntest::GlxContext *m_pContext = nullptr;
  PXWCONTEXT *m_pToolkit = nullptr;
};

Environment *g_pEnvironment = static_cast<Environment *>(::testing::AddGlobalTestEnvironment(new Environment));

} // namespace

zntest::GlxContext &Context() { return *g_pEnvironment->m_pContext; }

ZnInterpolator *Channel(ZnUnknown &object, uint32_t logicalId) { return object.GetRecord().Find(logicalId); }

void SetChannel(ZnUnknown &object, uint32_t logicalId, const void *value) {
  ZnInterpolator *channel = Channel(object, logicalId);
  ASSERT_NE(channel, nullptr) << logicalId;
  channel->SetDefaultInputDataC(const_cast<void *>(value));
  if (channel->Get(0.0f))
    channel->AddC(const_cast<void *>(value), 0.0f);
  object.OnUpdate(0.0f, 0);
}

std::vector<double> ModelView() {
  std::vector<double> m(16);
  glGetDoublev(GL_MODELVIEW_MATRIX, m.data());
  return m;
}

std::vector<double> Projection() {
  std::vector<double> m(16);
  glGetDoublev(GL_PROJECTION_MATRIX, m.data());
  return m;
}

} // namespace basics
