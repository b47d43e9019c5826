// The shared editing commands on the real kernel and its standard plug-in
// (started for every Trellis test by the test environment).

#include "CUIContext.h"

#include "CEBNodeParser.h"
#include "CEBRegistry.h"
#include "CEBStringStream.h"
#include "ZnKernel.h"
#include "kit/KernelKit.h"
#include "kit/NodeKit.h"
#include "kit/PluginKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Class ids passed to the kit, and logical channel ids looked up in an object's record
// (kGeometryChannel, kImageChannel).
constexpr uint32_t kTransformNode = 1795;
constexpr uint32_t kShaderNode = 1803;
constexpr uint32_t kTextureShader = 1816;
constexpr uint32_t kMeshGeometry = 1817;
constexpr uint32_t kGeometryChannel = 1807;
constexpr uint32_t kImageChannel = 1805;

using zntest::newKitObject;

// Null once the object with that id is gone, so tests keep ids rather than pointers to check
// deletion.
CEBFactoryObject *Alive(uint16_t id) { return CEBFactoryObject::GetObjectA(id); }

// Commands may already have released an object, so tear-down releases only what still lives.
void ReleaseIfAlive(uint16_t id) {
  if (CEBFactoryObject *object = Alive(id))
    object->Release();
}

// Keys an object-reference channel to the object at time 0 and brings the
// owner to that time.
void KeyObject(ZnUnknown *owner, uint32_t logicalId, CEBFactoryObject *value) {
  // The channel's input is an array of object pointers, so the address of value is the first
  // component. OnUpdate then brings the owner's output to time 0.
  ZnInterpolator *channel = owner->GetRecord().Find(logicalId);
  ASSERT_NE(channel, nullptr) << logicalId;
  channel->AddC(static_cast<void *>(&value), 0.0f);
  owner->OnUpdate(0.0f, 0);
}

// States in the history's pending, not yet committed item; 0 when nothing is pending.
int PendingStates() {
  ZnHistoryItem *pending = ZnContext::GetHistory()->GetPending();
  return pending ? pending->GetSize() : 0;
}

class CUIContextTest : public ::testing::Test {
protected:
  // Registers the kit classes only if the test scene class is missing, since a kernel stop
  // unregisters them.
  static void SetUpTestSuite() {
    // The kit's scene, media and sound classes (a stop of the kernel
    // unregisters them).
    if (!CEBRepository::GetEntry(zntest::TestSceneId)) {
      ASSERT_TRUE(zntest::registerNodeTestClasses());
    }
  }
  void SetUp() override {
    // Each test starts with a fresh context and an empty history, so PendingStates begins at 0.
    CUIContext::Initialize();
    ZnContext::GetHistory()->Clear();
  }
  void TearDown() override {
    ZnContext::GetHistory()->Clear();
    // Releases the creation reference of each object made through Make that still lives.
    for (uint16_t id : m_Owned)
      ReleaseIfAlive(id);
  }

  // A new object whose creation reference the test hands to the commands
  // (or releases at its end).
  template <class T>
  T *Make(uint32_t classId, const char *name = "") {
    T *object = newKitObject<T>(classId, name);
    EXPECT_NE(object, nullptr) << classId;
    // Only the id is kept, so tear-down can tell whether the object is still alive.
    if (object)
      m_Owned.push_back(object->GetId());
    return object;
  }
  ZnNode *Child(ZnNode *parent) {
    // The test's own reference is released after parenting. The test holds no reference to the
    // child, and the returned pointer is used only while the node stays alive.
    auto *node = newKitObject<ZnNode>(kTransformNode);
    node->SetParentT(parent);
    node->Release();
    return node;
  }

  std::vector<uint16_t> m_Owned;
};

// --- Times ---------------------------------------------------------------------------------

TEST_F(CUIContextTest, ConvertFollowsTimeVisualizationAndShowsFramesBeforeStart) {
  // At 25 fps, 1000 converts to 25 both before and after Initialize.
  ASSERT_FLOAT_EQ(ZnContext::GetTimeMgr()->GetFPS(), 25.0f);
  CUIContext::UnInitialize();
  EXPECT_FLOAT_EQ(CUIContext::Convert(1000.0f), 25.0f);
  EXPECT_FLOAT_EQ(CUIContext::UnConvert(25.0f), 1000.0f);

  CUIContext::Initialize();
  // The registry value defaults to 0, which keeps the 25 result.
  EXPECT_EQ(CEBRegistry::Getu8("TimeVisualization"), 0);
  EXPECT_FLOAT_EQ(CUIContext::Convert(1000.0f), 25.0f);
  EXPECT_FLOAT_EQ(CUIContext::UnConvert(25.0f), 1000.0f);

  // The live value is followed without a new Initialize.
  CEBRegistry::Setu8("TimeVisualization", 3, 1);
  EXPECT_FLOAT_EQ(CUIContext::Convert(1000.0f), 1.0f);
  EXPECT_FLOAT_EQ(CUIContext::UnConvert(1.0f), 1000.0f);
  CEBRegistry::Clear("TimeVisualization", 3);
  EXPECT_FLOAT_EQ(CUIContext::Convert(1000.0f), 25.0f);
}

// --- Clipboard ---------------------------------------------------------------------------

TEST_F(CUIContextTest, PasteTakesOnlyObjectResources) {
  ZnResourceMgr *clipboard = ZnContext::GetClipboard();
  // An empty clipboard has nothing to paste, and a null sound cannot be copied.
  clipboard->DeleteAll();
  EXPECT_FALSE(CUIContext::PasteFromClipboard());
  EXPECT_FALSE(CUIContext::CopyToClipboard(static_cast<ZnSound *>(nullptr)));

  auto *sound = Make<ZnSound>(zntest::TestSoundId, "Copied");
  ASSERT_TRUE(CUIContext::CopyToClipboard(sound));
  ASSERT_NE(clipboard->GetLast(), nullptr);
  // The copied sound is stored as an object resource, and pasting it creates one new sound.
  EXPECT_EQ(clipboard->GetLast()->GetType(), ZnResource::m_ObjectType);
  const int32_t sounds = ZnSound::GetArray()->GetSize();
  EXPECT_TRUE(CUIContext::PasteFromClipboard());
  ASSERT_EQ(ZnSound::GetArray()->GetSize(), sounds + 1);
  // The pasted sound is released at tear-down like the test's own objects.
  m_Owned.push_back(ZnSound::GetArray()->GetLast()->GetId());

  // A node resource on top: nothing to paste here.
  auto *node = Make<ZnNode>(kTransformNode);
  // A saved node on top of the clipboard makes the paste fail, although an object resource lies
  // below it.
  clipboard->Add(ZnContext::GetResourceLoader()->SaveNode(node, true, 0, 0));
  EXPECT_FALSE(CUIContext::PasteFromClipboard());
  clipboard->DeleteAll();
}

// --- Geometry, shaders, sounds ---------------------------------------------------------

TEST_F(CUIContextTest, UsedGeometryStaysAndTheArrayFormCountsWhatStayed) {
  auto *used = Make<ZnGeometry>(kMeshGeometry, "Used");
  auto *loose = Make<ZnGeometry>(kMeshGeometry, "Loose");
  auto *user = Make<ZnUnknown>(kShaderNode);
  KeyObject(user, kGeometryChannel, used);
  const uint16_t usedId = used->GetId(), looseId = loose->GetId();

  // A geometry still keyed in a channel is refused, and no undo state is recorded.
  EXPECT_FALSE(CUIContext::DeleteGeometry(used));
  EXPECT_EQ(PendingStates(), 0);

  // Listed twice, the loose one is released once.
  CEBPtrArray<ZnGeometry> list(64);
  list.AddLast(used);
  list.AddLast(loose);
  list.AddLast(loose);
  // The count is 1: the used geometry is skipped and the duplicate loose entry is handled once.
  EXPECT_EQ(CUIContext::DeleteGeometry(&list), 1u);
  EXPECT_EQ(Alive(usedId), used);
  EXPECT_EQ(Alive(looseId), nullptr);
}

TEST_F(CUIContextTest, CleanupDeletesEveryUnusedObjectOnce) {
  auto *used = Make<ZnGeometry>(kMeshGeometry);
  auto *loose = Make<ZnGeometry>(kMeshGeometry);
  KeyObject(Make<ZnUnknown>(kShaderNode), kGeometryChannel, used);
  const uint16_t usedId = used->GetId(), looseId = loose->GetId();
  // A second holder keeps the loose one alive after its release: clean-up
  // must not release it again.
  loose->AddRef();

  // GE rather than EQ, because the count covers every unused geometry present, not only this
  // test's.
  EXPECT_GE(CUIContext::CleanupGeometry(), 1u);
  EXPECT_EQ(Alive(usedId), used);
  ASSERT_EQ(Alive(looseId), loose);
  // After clean-up the extra reference is the only one left, so clean-up released exactly once.
  EXPECT_EQ(loose->GetRef(), 1);
  loose->Release();

  auto *sound = Make<ZnSound>(zntest::TestSoundId);
  const uint16_t soundId = sound->GetId();
  EXPECT_GE(CUIContext::CleanupSound(), 1u);
  EXPECT_EQ(Alive(soundId), nullptr);
}

TEST_F(CUIContextTest, ShaderTakesItsImageUnlessAnotherShaderUsesIt) {
  auto *image = Make<ZnImage>(zntest::TestImageId, "Picture");
  auto *shader = Make<ZnShader>(kTextureShader, "Alone");
  KeyObject(shader, kImageChannel, image);
  const uint16_t imageId = image->GetId(), shaderId = shader->GetId();

  // Two states: one for the shader and one for the image only it used; both are gone afterwards.
  ASSERT_TRUE(CUIContext::DeleteShader(shader));
  EXPECT_EQ(PendingStates(), 2);
  EXPECT_EQ(Alive(shaderId), nullptr);
  EXPECT_EQ(Alive(imageId), nullptr);
  CUIContext::Commit("Delete shader");

  // Undo brings both back under their old ids.
  ZnContext::GetHistory()->Undo();
  auto *restored = dynamic_cast<ZnShader *>(Alive(shaderId));
  ASSERT_NE(restored, nullptr);
  ASSERT_NE(dynamic_cast<ZnImage *>(Alive(imageId)), nullptr);
  // The output is evaluated before it is read, and the restored channel must point at the restored
  // image.
  restored->OnUpdate(0.0f, 0);
  ZnInterpolator *channel = restored->GetRecord().Find(kImageChannel);
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(*static_cast<CEBFactoryObject **>(channel->GetOutputData()), Alive(imageId));

  // Two shaders on one image: the image stays with the one left.
  auto *other = Make<ZnShader>(kTextureShader, "Other");
  // The second shader keys the same image, so after the first is deleted the image still has a
  // user and stays.
  KeyObject(other, kImageChannel, Alive(imageId));
  CEBPtrArray<ZnShader> list(64);
  list.AddLast(restored);
  EXPECT_EQ(CUIContext::DeleteShader(&list), 0u);
  EXPECT_EQ(Alive(shaderId), nullptr);
  EXPECT_NE(Alive(imageId), nullptr);
}

TEST_F(CUIContextTest, ShaderImageChannelThatHoldsNoImageIsNotFollowed) {
  // A channel 1805 of numbers: its output is no object pointer.
  const char text[] = "Record {\n"
                      "  ZnxBasicF64Interpolator {\n"
                      "    Name { \"Image\" }\n"
                      "    LogicalId { 1805 }\n"
                      "    Input { \"F64\", 3 }\n"
                      "    Output { \"F64\", 3 }\n"
                      "    Data { 1, 2, 3 }\n"
                      "    KeyframeList {\n"
                      "    }\n"
                      "  }\n"
                      "}\n";
  CEBStringStream stream(text, false);
  CEBNodeParser parser(&stream, true, true);
  // Builds a shader from the record text, so the channel with logical id 1805 takes its values
  // from that text.
  auto *shader = dynamic_cast<ZnShader *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(zntest::TestShaderId, &parser, 0)));
  ASSERT_NE(shader, nullptr);
  m_Owned.push_back(shader->GetId());
  shader->OnUpdate(0.0f, 0);
  ASSERT_NE(shader->GetRecord().Find(kImageChannel)->GetOutputData(), nullptr);

  EXPECT_TRUE(CUIContext::DeleteShader(shader));
  // Only the shader's state is recorded, because the numeric channel is not followed as an image.
  EXPECT_EQ(PendingStates(), 1);
}

// --- Nodes ---------------------------------------------------------------------------------

TEST_F(CUIContextTest, ParentAndChildRecordOneStateAndComeBackWithTheirIds) {
  auto *root = Make<ZnNode>(kTransformNode);
  // root holds parent and sibling, and parent holds child.
  ZnNode *parent = Child(root);
  ZnNode *child = Child(parent);
  ZnNode *sibling = Child(root);
  const uint16_t parentId = parent->GetId(), childId = child->GetId(), siblingId = sibling->GetId();

  // The child first: nesting does not depend on the order.
  CEBPtrArray<ZnNode> list(64);
  list.AddLast(child);
  list.AddLast(parent);
  list.AddLast(sibling);
  // The sibling is listed twice and still yields one state.
  list.AddLast(sibling);
  CUIContext::DeleteNode(&list);
  // Two states: the parent (with the child inside it) and the sibling. The child is not recorded
  // on its own.
  EXPECT_EQ(PendingStates(), 2);
  EXPECT_EQ(Alive(parentId), nullptr);
  EXPECT_EQ(Alive(childId), nullptr);
  EXPECT_EQ(Alive(siblingId), nullptr);
  CUIContext::Commit("Delete multiple nodes");
  // Commit labels the pending item, which becomes history entry 0.
  EXPECT_EQ(ZnContext::GetHistory()->GetAt(0)->GetDescription(), CEBString("Delete multiple nodes"));

  ZnContext::GetHistory()->Undo();
  auto *restored = dynamic_cast<ZnNode *>(Alive(parentId));
  ASSERT_NE(restored, nullptr);
  // Undo restores the parent under root with the child beneath it.
  EXPECT_EQ(restored->GetParent(), root);
  ASSERT_NE(restored->GetFirstChild(), nullptr);
  EXPECT_EQ(restored->GetFirstChild()->GetId(), childId);
  EXPECT_NE(Alive(siblingId), nullptr);

  ZnContext::GetHistory()->Redo();
  EXPECT_EQ(Alive(parentId), nullptr);
  // Redo removes the parent again, leaving root without children.
  EXPECT_EQ(root->GetFirstChild(), nullptr);
}

TEST_F(CUIContextTest, SceneRootIsNeverDeletedAndUndoLeavesTheSceneAlone) {
  auto *scene = newKitObject<ZnSceneNode>(zntest::TestSceneId);
  ASSERT_NE(scene, nullptr);
  // The context holds the scene once the test releases its creation reference.
  ZnContext::SetSceneNode(scene);
  scene->Release();
  ZnNode *child = Child(scene);
  ZnNode *other = Child(scene);
  const uint16_t childId = child->GetId(), otherId = other->GetId();

  // Deleting other and committing makes one undo step.
  CUIContext::DeleteNode(other);
  CUIContext::Commit("Delete node");
  CEBPtrArray<ZnNode> list(64);
  list.AddLast(scene);
  list.AddLast(child);
  // A list that contains the scene root deletes nothing, not even the child listed with it, and
  // deleting the root alone records nothing.
  CUIContext::DeleteNode(&list);
  CUIContext::DeleteNode(scene);
  EXPECT_EQ(PendingStates(), 0);
  // Committing with nothing pending adds no step: the next Undo brings back other.
  CUIContext::Commit("Delete multiple nodes");
  EXPECT_EQ(ZnContext::GetSceneNode(), scene);
  EXPECT_EQ(Alive(childId), child);

  ZnContext::GetHistory()->Undo();
  EXPECT_EQ(ZnContext::GetSceneNode(), scene);
  EXPECT_NE(Alive(otherId), nullptr);
  ZnContext::GetHistory()->Undo();
  ZnContext::GetHistory()->Redo();
  EXPECT_EQ(Alive(otherId), nullptr);
  // Clearing the scene drops the last hold on it, and its child goes with it.
  ZnContext::SetSceneNode(nullptr);
  EXPECT_EQ(Alive(childId), nullptr);
}

TEST_F(CUIContextTest, NodeSelectionIsDeletedFromACopy) {
  auto *root = Make<ZnNode>(kTransformNode);
  ZnNode *a = Child(root);
  ZnNode *b = Child(root);
  const uint16_t aId = a->GetId(), bId = b->GetId();
  CEBPtrArray<ZnNode> nodes(64);
  nodes.AddLast(a);
  nodes.AddLast(b);
  // Both nodes are selected; deleting the selection removes both and leaves it empty.
  ZnContext::GetSelectionMgr()->ReplaceNodes(&nodes);

  CUIContext::DeleteNodeSelection();
  EXPECT_EQ(Alive(aId), nullptr);
  EXPECT_EQ(Alive(bId), nullptr);
  EXPECT_EQ(ZnContext::GetSelectionMgr()->GetMultipleNodes()->GetSize(), 0);
}

// --- One announcement per call ---------------------------------------------------------

TEST_F(CUIContextTest, EachDeleteCallIsAnnouncedOnce) {
  // The counter is reached through the signal's data value, which carries its address.
  int announcements = 0;
  ZnUpdateMgr *updates = ZnContext::GetUpdateMgr();
  const uint32_t signal = updates->OnChangedConnectSignal(new CEBSignalF<uint32_t>(
      [](uint32_t, uintptr_t data) { ++*reinterpret_cast<int *>(data); }, reinterpret_cast<uintptr_t>(&announcements)));

  auto *root = Make<ZnNode>(kTransformNode);
  // Each call must announce once, however many objects it deletes.
  const std::vector<std::pair<const char *, std::function<void()>>> calls = {
      {"nodes",
       [&] {
         CEBPtrArray<ZnNode> list(64);
         for (int i = 0; i < 3; ++i)
           list.AddLast(Child(root));
         CUIContext::DeleteNode(&list);
       }},
      {"node", [&] { CUIContext::DeleteNode(Child(root)); }},
      {"geometries",
       [&] {
         CEBPtrArray<ZnGeometry> list(64);
         list.AddLast(Make<ZnGeometry>(kMeshGeometry));
         list.AddLast(Make<ZnGeometry>(kMeshGeometry));
         CUIContext::DeleteGeometry(&list);
       }},
      {"shader with image",
       [&] {
         auto *shader = Make<ZnShader>(kTextureShader);
         KeyObject(shader, kImageChannel, Make<ZnImage>(zntest::TestImageId));
         CUIContext::DeleteShader(shader);
       }},
      {"sound clean-up",
       [&] {
         Make<ZnSound>(zntest::TestSoundId);
         Make<ZnSound>(zntest::TestSoundId);
         CUIContext::CleanupSound();
       }},
      {"resources",
       [&] {
         CEBPtrArray<ZnResource> list(64);
         for (int i = 0; i < 2; ++i) {
           // Ownership passes to the resource manager through Add.
           auto *resource = std::make_unique<ZnResource>().release();
           ZnContext::GetResourceMgr()->Add(resource);
           list.AddLast(resource);
         }
         CUIContext::DeleteResource(ZnContext::GetResourceMgr(), &list);
       }},
  };
  for (const auto &[name, call] : calls) {
    announcements = 0;
    call();
    EXPECT_EQ(announcements, 1) << name;
  }
  updates->OnChangedDisconnectSignalById(signal);
}

// --- Resources -----------------------------------------------------------------------------

TEST_F(CUIContextTest, ResourcesOfAnotherManagerAreLeftAlone) {
  ZnResourceMgr *shelf = ZnContext::GetResourceMgr();
  ZnResourceMgr *clipboard = ZnContext::GetClipboard();
  auto *mine = std::make_unique<ZnResource>().release();
  auto *theirs = std::make_unique<ZnResource>().release();
  shelf->Add(mine);
  clipboard->Add(theirs);

  // A resource held by another manager is not touched.
  CUIContext::DeleteResource(shelf, theirs);
  ASSERT_TRUE(clipboard->Contains(theirs));

  ZnContext::GetSelectionMgr()->Select(mine);
  ZnContext::GetSelectionMgr()->Select(theirs);
  // Only the shelf's selected resource is deleted; the clipboard's stays.
  CUIContext::DeleteResourceSelection(shelf);
  EXPECT_FALSE(shelf->Contains(mine));
  EXPECT_TRUE(clipboard->Contains(theirs));

  // Listed twice, deleted once.
  CEBPtrArray<ZnResource> twice(64);
  twice.AddLast(theirs);
  twice.AddLast(theirs);
  // A resource listed twice is deleted once.
  CUIContext::DeleteResource(clipboard, &twice);
  EXPECT_FALSE(clipboard->Contains(theirs));
}

// --- Scaling keys ----------------------------------------------------------------------------

TEST_F(CUIContextTest, ScaleRangeRecordsBothSpansAndScalesASharedChannelOnce) {
  // The reference channel is scaled directly to give the expected key times.
  zntest::Held<zntest::TestDynamicF64> reference(zntest::newDynamicF64());
  zntest::Held<zntest::TestDynamicF64> channel(zntest::newDynamicF64());
  for (float time : {0.0f, 40.0f, 80.0f, 200.0f}) {
    zntest::addKey(reference.get(), time, time);
    zntest::addKey(channel.get(), time, time);
  }
  reference->ScaleRange(0.0f, 120.0f, 0.0f, 240.0f);

  // Both objects carry the same channel.
  auto *first = Make<ZnUnknown>(zntest::TestObjectId);
  auto *second = Make<ZnUnknown>(zntest::TestObjectId);
  for (ZnUnknown *object : {first, second}) {
    // Each record gets its own reference to the one shared channel.
    channel->AddRef();
    object->GetRecord().AddLast(channel.get());
  }
  CEBPtrArray<ZnUnknown> objects(64);
  objects.AddLast(first);
  objects.AddLast(second);
  // The current time is set to 80 so the output can be checked after scaling.
  ZnContext::GetTimeMgr()->SetAbs(80.0f);
  CUIContext::ScaleRange(&objects, 0.0f, 120.0f, 0.0f, 240.0f);

  // Scaled once: the shared channel matches the reference, although both objects carry it.
  EXPECT_EQ(zntest::keyTimes(channel.get()), zntest::keyTimes(reference.get()));
  // Two pending states, matching the two spans of the test's name.
  EXPECT_EQ(PendingStates(), 2);
  ASSERT_NE(channel->GetOutputData(), nullptr);
  double expected = 0.0;
  channel->EvaluateOutput(80.0f, &expected);
  // The output is re-evaluated at the current time of 80.
  EXPECT_DOUBLE_EQ(*static_cast<double *>(channel->GetOutputData()), expected);

  CUIContext::Commit("Scale frames");
  ZnContext::GetHistory()->Undo();
  // Undo restores the original key times, and Redo applies the scale again.
  EXPECT_EQ(zntest::keyTimes(channel.get()), "0 40 80 200");
  ZnContext::GetHistory()->Redo();
  EXPECT_EQ(zntest::keyTimes(channel.get()), zntest::keyTimes(reference.get()));
  // Puts the current time back to 0.
  ZnContext::GetTimeMgr()->SetAbs(0.0f);
}

} // namespace
