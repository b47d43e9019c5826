/*
 * Exercises the kernel context under the KernelTest fixture. It covers the listeners and
 * repository entries a start installs, the order and ancestry of the registered base classes, and
 * the live lists that objects join and leave. It also covers what a stop clears and what it
 * leaves, scene swapping with its reference counts, the default-camera hook, name lookups and
 * disconnect by data. The signal arrays are static, so listeners built on the stack are
 * disconnected before the test returns, or removed by the stop. Held owns one reference, and
 * reset() drops it.
 */
#include "KernelFixture.h"

#include <vector>

namespace {

using zntest::Held;

// Keeps the listener ids in array order, so comparing two snapshots catches both an extra listener
// and a reordering.
std::vector<uint32_t> Listeners(const CEBPtrArray<CEBSignal> &array) {
  std::vector<uint32_t> ids;
  for (int32_t i = 0; i < array.GetSize(); ++i)
    ids.push_back(array[i]->GetId());
  return ids;
}

// A second znkernelInitialize on a running kernel must still return true while adding no listener
// and no repository entry.
TEST_F(KernelTest, SecondStartChangesNothing) {
  const auto adds = Listeners(CEBFactoryObject::OnAddSignalArray);
  const auto kernelAdds = Listeners(ZnUnknown::OnAddSignalArray);
  const int32_t entries = CEBRepository::GetEntries()->GetSize();
  EXPECT_EQ(adds.size(), 4u + 0u) << "four foundation-level hooks";
  EXPECT_EQ(kernelAdds.size(), 6u);
  // The selection manager's release listener, then the four hooks.
  EXPECT_EQ(CEBFactoryObject::OnRemoveSignalArray.GetSize(), 5);
  EXPECT_EQ(ZnUnknown::OnRemoveSignalArray.GetSize(), 6);

  EXPECT_TRUE(znkernelInitialize(nullptr, nullptr));
  EXPECT_EQ(Listeners(CEBFactoryObject::OnAddSignalArray), adds);
  EXPECT_EQ(Listeners(ZnUnknown::OnAddSignalArray), kernelAdds);
  EXPECT_EQ(CEBRepository::GetEntries()->GetSize(), entries);
}

TEST_F(KernelTest, RegistersTheEightBaseClassesInOrder) {
  // Each row holds a class id followed by its ancestor ids, padded with zeros. The inner loop
  // stops at the first zero, so the row {110, 100, 110} expects the ancestors {100, 110}, ending
  // with the class itself.
  const uint32_t expected[][5] = {{115, 100, 102, 103, 115}, {108, 100, 102, 108}, {119, 100, 102, 119},
                                  {110, 100, 110},           {103, 100, 102, 103}, {116, 100, 102, 103, 116},
                                  {109, 100, 102, 109},      {250, 100, 102, 250}};
  const char *names[] = {"ZnCameraNode", "ZnGeometry",  "ZnImage",  "ZnInterpolator",
                         "ZnNode",       "ZnSceneNode", "ZnShader", "ZnSound"};
  auto *entries = CEBRepository::GetEntries();
  ASSERT_GE(entries->GetSize(), 8);
  for (int i = 0; i < 8; ++i) {
    CEBRepositoryEntry *entry = entries->GetAt(i);
    EXPECT_EQ(entry->GetClassId(), expected[i][0]);
    EXPECT_EQ(std::string(entry->GetClassNameA().GetView()), names[i]);
    // The base classes are registered with no factory, yet each entry is a ZnNodeEntry.
    EXPECT_EQ(entry->GetFactory(), nullptr);
    const CEBArray<uint32_t> *ancestors = entry->GetAncestors();
    std::vector<uint32_t> got(ancestors->begin(), ancestors->end());
    std::vector<uint32_t> want;
    for (int j = 1; j < 5 && expected[i][j]; ++j)
      want.push_back(expected[i][j]);
    EXPECT_EQ(got, want) << names[i];
    EXPECT_NE(dynamic_cast<ZnNodeEntry *>(entry), nullptr);
  }
}

TEST_F(KernelTest, ObjectsJoinAndLeaveTheirLiveLists) {
  std::vector<std::string> events;
  // The lambda captures nothing, so the vector's address travels as the signal's uintptr_t data
  // and is cast back inside.
  CEBSignalF<ZnUnknown *> onAdd([](ZnUnknown *, uintptr_t data) {
    reinterpret_cast<std::vector<std::string> *>(data)->push_back("add");
  }, reinterpret_cast<uintptr_t>(&events));
  CEBSignalF<ZnUnknown *> onRemove([](ZnUnknown *, uintptr_t data) {
    reinterpret_cast<std::vector<std::string> *>(data)->push_back("remove");
  }, reinterpret_cast<uintptr_t>(&events));
  ZnUnknown::OnAddConnectSignal(&onAdd);
  ZnUnknown::OnRemoveConnectSignal(&onRemove);

  Held<zntest::TestObject> object(zntest::newTestObject("a"));
  ASSERT_TRUE(object);
  // A channel goes on ZnInterpolator's list and not on ZnUnknown's, so the kernel list holds only
  // the object.
  Held<zntest::TestDynamicF64> channel(zntest::newDynamicF64());
  ASSERT_TRUE(channel);
  EXPECT_EQ(ZnUnknown::GetArray()->FindFirst(object.get()), 0);
  EXPECT_EQ(ZnInterpolator::GetArray()->FindFirst(channel.get()), 0);
  EXPECT_EQ(ZnUnknown::GetArray()->GetSize(), 1) << "a channel is no kernel object";
  EXPECT_EQ(ZnNode::GetArray()->GetSize(), 0);
  // Dropping the last reference takes the object off the live list and fires the remove listener.
  object.reset();
  EXPECT_EQ(ZnUnknown::GetArray()->GetSize(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"add", "remove"}));
  ZnUnknown::OnAddDisconnectSignalById(onAdd.GetId());
  ZnUnknown::OnRemoveDisconnectSignalById(onRemove.GetId());
}

TEST_F(KernelTest, StopEmptiesListsAndListenersAndRestartWorks) {
  Held<zntest::TestObject> object(zntest::newTestObject("kept"));
  // A listener the kernel did not install; the stop must clear it as well, leaving the add array
  // empty.
  CEBSignalF<CEBFactoryObject *> foreign([](CEBFactoryObject *, uintptr_t) {}, 0);
  CEBFactoryObject::OnAddConnectSignal(&foreign);
  znkernelUnInitialize();
  EXPECT_EQ(CEBFactoryObject::OnAddSignalArray.GetSize(), 0);
  EXPECT_EQ(ZnUnknown::OnAddSignalArray.GetSize(), 0);
  EXPECT_EQ(ZnUnknown::GetArray()->GetSize(), 0);
  // A capacity of 0 shows the list's storage was given back, not just emptied.
  EXPECT_EQ(ZnUnknown::GetArray()->GetCapacity(), 0);
  EXPECT_EQ(CEBRepository::GetEntries()->GetSize(), 0);
  EXPECT_EQ(ZnContext::GetResolver(), nullptr);
  EXPECT_EQ(ZnContext::GetData(), nullptr);
  EXPECT_EQ(CEBData::GetResolver(), nullptr) << "the resolver that went is no longer the values' resolver";
  EXPECT_EQ(object->GetRef(), 1) << "objects are not released by the stop";
  object.reset(); // no hook left to find it: nothing happens

  znkernelUnInitialize(); // a second stop does nothing
  // The stop emptied the repository, so the test classes must be registered again before a test
  // object can be made.
  ASSERT_TRUE(znkernelInitialize(nullptr, nullptr));
  EXPECT_NE(ZnContext::GetResolver(), nullptr);
  EXPECT_NE(ZnContext::GetData(), nullptr);
  EXPECT_EQ(CEBData::GetResolver(), ZnContext::GetResolver());
  EXPECT_EQ(CEBFactoryObject::OnAddSignalArray.GetSize(), 4);
  ASSERT_TRUE(zntest::registerKernelTestClasses());
  Held<zntest::TestObject> again(zntest::newTestObject("again"));
  EXPECT_EQ(ZnUnknown::GetArray()->GetSize(), 1);
}

class Scene : public ZnSceneNode {
public:
  void Draw(ZnCameraNode *, uint32_t) override {}
  void Update(float, uint32_t) override {}
};

TEST_F(KernelTest, SetSceneNodeHoldsTheSceneAcrossTheEvent) {
  // Each scene starts with the test's own reference, so a count of 2 means the context holds it
  // too and 1 means only the test does.
  auto *first = new Scene;
  first->AddRef();
  auto *second = new Scene;
  second->AddRef();
  struct Seen {
    ZnSceneNode *old = nullptr, *now = nullptr;
    int16_t oldRef = 0, nowRef = 0;
    int calls = 0;
  } seen;
  CEBSignalF<ZnSceneNode *, ZnSceneNode *> listener(
      [](ZnSceneNode *old, ZnSceneNode *now, uintptr_t data) {
        auto *s = reinterpret_cast<Seen *>(data);
        s->old = old;
        s->now = now;
        s->oldRef = old ? old->GetRef() : 0;
        s->nowRef = now ? now->GetRef() : 0;
        ++s->calls;
      },
      reinterpret_cast<uintptr_t>(&seen));
  ZnContext::OnSceneChangedConnectSignal(&listener);

  ZnContext::SetSceneNode(first);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.nowRef, 2) << "taken before the event";
  ZnContext::SetSceneNode(first);
  EXPECT_EQ(seen.calls, 1) << "the same scene again announces nothing";
  EXPECT_EQ(first->GetRef(), 2);
  ZnContext::SetSceneNode(second);
  EXPECT_EQ(seen.old, first);
  EXPECT_EQ(seen.oldRef, 2) << "the old scene is released after the event";
  EXPECT_EQ(first->GetRef(), 1);
  // Clearing with nullptr fires a third event with no new scene and drops the context's hold on
  // the second scene.
  ZnContext::SetSceneNode(nullptr);
  EXPECT_EQ(seen.calls, 3);
  EXPECT_EQ(seen.now, nullptr);
  EXPECT_EQ(second->GetRef(), 1);
  ZnContext::OnSceneChangedDisconnectSignalById(listener.GetId());
  // Drops the references the test took at creation.
  first->Release();
  second->Release();
}

TEST_F(KernelTest, DefaultCameraNeedsAProvider) {
  EXPECT_EQ(ZnContext::GetDefaultCamera(), nullptr);
  // A sentinel that is never dereferenced; it shows the call leaves the out value untouched when
  // no provider is set.
  ZnCameraNode *out = reinterpret_cast<ZnCameraNode *>(0x10);
  ZnContext::GetDefaultCameraCallSignal(&out);
  EXPECT_EQ(out, reinterpret_cast<ZnCameraNode *>(0x10)) << "left as the caller set it";
  // Static so the captureless lambda can reach it.
  static ZnCameraNode *provided = reinterpret_cast<ZnCameraNode *>(0x20);
  CEBSignalF<ZnCameraNode **> provider([](ZnCameraNode **camera, uintptr_t) { *camera = provided; }, 0);
  ZnContext::GetDefaultCameraSignal = &provider;
  EXPECT_EQ(ZnContext::GetDefaultCamera(), provided);
  // Resets the provider so later tests start without one.
  ZnContext::GetDefaultCameraSignal = nullptr;
}

TEST_F(KernelTest, ByNameLookupsIgnoreCaseAndMatchEmptyNames) {
  Held<zntest::TestObject> object(zntest::newTestObject("Walk"));
  EXPECT_EQ(znFindByName(*ZnUnknown::GetArray(), CEBString("wALK")), object.get());
  // An empty name finds nothing while no unnamed object exists; once one exists, the empty name
  // matches it like any other name.
  EXPECT_EQ(znFindByName(*ZnUnknown::GetArray(), CEBString("")), nullptr);
  Held<zntest::TestObject> unnamed(zntest::newTestObject(""));
  EXPECT_EQ(znFindByName(*ZnUnknown::GetArray(), CEBString("")), unnamed.get());
  // GetNode searches nodes only, so the test object is not found.
  EXPECT_EQ(ZnNode::GetNode("Walk"), nullptr) << "not a node";
}

TEST_F(KernelTest, ClassEventDisconnectByDataTakesOnlyTheFirst) {
  // Both listeners carry the same data value 7.
  CEBSignalF<ZnNode *> a([](ZnNode *, uintptr_t) {}, 7);
  CEBSignalF<ZnNode *> b([](ZnNode *, uintptr_t) {}, 7);
  // The resolver listens to nodes too.
  const int32_t before = ZnNode::OnAddSignalArray.GetSize();
  ZnNode::OnAddConnectSignal(&a);
  ZnNode::OnAddConnectSignal(&b);
  // Removes only the first listener with data 7, which is a, so b is left last.
  ZnNode::OnAddDisconnectSignalByData(7);
  ASSERT_EQ(ZnNode::OnAddSignalArray.GetSize(), before + 1);
  EXPECT_EQ(ZnNode::OnAddSignalArray.GetLast(), &b);
  // The second call removes b, leaving the array as the fixture had it.
  ZnNode::OnAddDisconnectSignalByData(7);
}

} // namespace
