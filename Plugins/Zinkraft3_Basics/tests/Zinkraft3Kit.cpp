#include "Zinkraft3Kit.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "CEBData.h"
#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "CEBStringStream.h"
#include "ZnKernel.h"
#include "kit/KernelKit.h"
#include "kit/NodeKit.h"
#include "kit/ToolKit.h"
#include "pxwContext.h"

namespace z3test {

namespace {

[[noreturn]] void Stop(const std::string &why) {
  std::fprintf(stderr, "Zinkraft3_Basics tests cannot start: %s\n", why.c_str());
  std::exit(1);
}

class Environment : public ::testing::Environment {
public:
  // A failure here would only skip every test: stop the program instead.
  void SetUp() override {
    zntest::LogCapture log;
    m_pContext = new zntest::GlxContext(64, 64);
    if (!m_pContext->ok() || !m_pContext->makeCurrent())
      Stop("no GL context: " + m_pContext->error());
    m_pToolkit = pxwCreateContext();
    if (!m_pToolkit)
      Stop("no toolkit context");
    pxwMakeCurrent(m_pToolkit);
    if (!znkernelInitialize(nullptr, nullptr))
      Stop("the kernel does not start\n" + log.all());
    for (const char *plugin : {"ZnKernel_Basics", "Zinkraft3_Basics"})
      if (!zntest::loadPlugin(plugin))
        Stop(std::string("the plug-in does not load: ") + plugin + "\n" + log.all());
    if (!zntest::registerNodeTestClasses() || !zntest::registerToolTestClasses())
      Stop("the kit's classes are refused\n" + log.all());
    ZnContext::GetToolMgr()->Initialize(0, 1024);
  }
  // The kernel and plug-ins stay until the process ends, as in the program.

  zntest::GlxContext *m_pContext = nullptr;
  PXWCONTEXT *m_pToolkit = nullptr;
};

Environment *g_pEnvironment = static_cast<Environment *>(::testing::AddGlobalTestEnvironment(new Environment));

} // namespace

zntest::GlxContext &Context() { return *g_pEnvironment->m_pContext; }

std::string Names(const void *ptrArray) {
  std::string names;
  if (!ptrArray)
    return "(none)";
  const auto &array = *static_cast<const CEBPtrArray<CEBNameable<CEBFactoryObject>> *>(ptrArray);
  for (int32_t i = 0; i < array.GetSize(); ++i) {
    if (!names.empty())
      names += ' ';
    names += array.GetAt(i) ? std::string(array.GetAt(i)->GetName().GetView()) : "*";
  }
  return names;
}

std::vector<int> Pixel(int x, int y) {
  unsigned char rgba[4] = {};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

NodeArray *KeyArray(ZnKeyframe *key) {
  if (!key || key->GetType() != CEBData::TypePTRARRAY || key->GetCount() != 1)
    return nullptr;
  return static_cast<NodeArray *>(key->GetData());
}

ZnInterpolator *Sorting(ZnSceneNode &scene) { return scene.GetRecord().Find(2050); }

void SetChannelValue(ZnSceneNode &scene, uint32_t logicalId, const void *value) {
  ZnInterpolator *channel = scene.GetRecord().Find(logicalId);
  ASSERT_NE(channel, nullptr) << logicalId;
  channel->SetDefaultInputDataC(const_cast<void *>(value));
  for (ZnKeyframeItem *item = channel->GetKeyframeList()->GetHeadItem(); item; item = item->GetNextItem())
    item->GetO()->SetDataC(const_cast<void *>(value));
}

} // namespace z3test
