/*
 * Shared helpers for the plugin's tests. A global gtest environment, registered at static
 * initialisation, loads the kernel and plugins and registers the test classes before any test
 * runs, and Context() hands out its GL context. The remaining functions set channel values on a
 * record and read pixels in the 64 by 64 unit view. They also list array names, and save or load
 * scenes through the resource loader.
 */
#include "Zinkraft3Kit.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "CEBData.h"
#include "CEBFileStream.h"
#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "CEBStringStream.h"
#include "ZnKernel.h"
#include "kit/KernelEnvironment.h"
#include "kit/KernelKit.h"
#include "kit/NodeKit.h"
#include "kit/ToolKit.h"

namespace z3test {

namespace {

// The setup lambda returns false when either registration fails, and otherwise initialises the
// tool manager with (0, 1024).
zntest::KernelEnvironment *const g_pEnvironment = static_cast<zntest::KernelEnvironment *>(
    ::testing::AddGlobalTestEnvironment(new zntest::KernelEnvironment(
        "Zinkraft3_Basics", {"ZnKernel_Basics", "Zinkraft3_Basics"}, [] {
          if (!zntest::registerNodeTestClasses() || !zntest::registerToolTestClasses())
            return false;
          ZnContext::GetToolMgr()->Initialize(0, 1024);
          return true;
        })));

} // namespace

zntest::GlxContext &Context() { return g_pEnvironment->context(); }

// A null array gives "(none)" and null entries give "*", so {a, null, b} reads "a * b".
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
  // Only keyframes holding exactly one PTRARRAY value yield an array.
  if (!key || key->GetType() != CEBData::TypePTRARRAY || key->GetCount() != 1)
    return nullptr;
  return static_cast<NodeArray *>(key->GetData());
}

ZnInterpolator *Sorting(ZnSceneNode &scene) { return scene.GetRecord().Find(2050); }

// The default input and every keyframe get the value, so any evaluated frame sees it. A missing
// channel fails the test and returns early.
void SetChannelValue(ZnUnknown &object, uint32_t logicalId, const void *value) {
  ZnInterpolator *channel = object.GetRecord().Find(logicalId);
  ASSERT_NE(channel, nullptr) << logicalId;
  channel->SetDefaultInputDataC(const_cast<void *>(value));
  for (ZnKeyframeItem *item = channel->GetKeyframeList()->GetHeadItem(); item; item = item->GetNextItem())
    item->GetO()->SetDataC(const_cast<void *>(value));
}

std::string SavedBytes(ZnSceneNode *scene) {
  CEBMemoryStream stream;
  {
    CEBNodeParser parser(&stream, false, true);
    EXPECT_TRUE(ZnContext::GetResourceLoader()->SaveScene(parser, scene, 0, 0));
  }
  std::string text(static_cast<std::size_t>(stream.GetSize()), '\0');
  stream.SetPosition(0);
  stream.Read(text.data(), static_cast<int32_t>(text.size()));
  return text;
}

ZnSceneNode *LoadSceneFile(const std::filesystem::path &path, ZnResourceLoaderInfo *keep) {
  CEBFileStream stream;
  if (!stream.Open(path.string().c_str(), CEBFileStream::ModeRead))
    return nullptr;
  CEBNodeParser parser(&stream, true, true);
  ZnResourceLoaderInfo own;
  ZnResourceLoaderInfo &info = keep ? *keep : own;
  // The result is null when the file cannot open, when loading fails, or when the first root is
  // not a scene node; a returned scene carries an added reference for the caller.
  const bool loaded = ZnContext::GetResourceLoader()->LoadScene(parser, &info, 31, 0);
  ZnSceneNode *scene = info.GetRootArray()->GetSize() > 0 ? dynamic_cast<ZnSceneNode *>(info.GetRootArray()->GetAt(0))
                                                          : nullptr;
  if (!loaded)
    scene = nullptr;
  if (scene)
    scene->AddRef();
  // What the read left to the caller goes; the tree holds the rest.
  if (!keep)
    info.ReleaseCreated();
  return scene;
}

void UnitView() {
  // A 64-pixel viewport over the range -2..2 gives 16 pixels per unit, with the origin at pixel
  // (32, 32).
  glViewport(0, 0, 64, 64);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-2, 2, -2, 2, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

} // namespace z3test
