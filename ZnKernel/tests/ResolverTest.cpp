/*
 * Tests a resolver that keeps names unique per kind and finds objects by name and class. A factory
 * makes two test classes and registers four entries with their ancestor ids, and the resolver uses
 * these to decide each class's kind. The fixture registers the entries and makes named objects
 * through the repository. Tests cover lookup by kind, renaming of clashing names, loading spaces
 * that hold new objects apart until they are merged into the main space, pending references, and
 * objects that outlive the kernel.
 */
#include "KernelFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using zntest::Held;

enum : uint32_t { NodeClass = 0x7E40, ImageClass = 0x7E41, GeometryClass = 0x7E42, ChannelLikeClass = 0x7E43 };

class ResolverNode : public ZnNode {
public:
  uint32_t GetClassId() override { return NodeClass; }
};
class ResolverImage : public ZnImage {
public:
  uint32_t GetClassId() override { return ImageClass; }
};

class ResolverFactory : public CEBFactory {
public:
  // Returns the new object with one reference taken, or null for any other id.
  CEBFactoryObject *CreateObject(uint32_t classId) override {
    CEBFactoryObject *object = nullptr;
    if (classId == NodeClass)
      object = new ResolverNode;
    else if (classId == ImageClass)
      object = new ResolverImage;
    if (object)
      object->AddRef();
    return object;
  }
  bool RegisterEntries() override {
    bool ok = true;
    // Each entry's ancestor list ends with the entry's own id. Registration is called before the
    // && test, so all four entries are tried even after one fails, and ok is false if any failed.
    auto add = [&](uint32_t id, const char *name, std::initializer_list<uint32_t> ancestors) {
      auto *entry = new ZnUnknownEntry(id, name, name, "", nullptr);
      for (uint32_t ancestor : ancestors)
        *entry << ancestor;
      ok = ebRegisterEntry(this, entry) && ok;
    };
    add(NodeClass, "ResolverNode", {100, 102, 103, NodeClass});
    add(ImageClass, "ResolverImage", {100, 102, 119, ImageClass});
    // Known to the repository only, for the kind of a class id.
    add(GeometryClass, "ResolverGeometry", {100, 102, 108, GeometryClass});
    add(ChannelLikeClass, "ResolverChannel", {100, 110, ChannelLikeClass});
    return ok;
  }
};

class ResolverTest : public KernelTest {
protected:
  void SetUp() override {
    KernelTest::SetUp();
    // This reference is dropped once the entries are registered.
    auto *factory = new ResolverFactory;
    factory->AddRef();
    ASSERT_TRUE(factory->RegisterEntries());
    factory->Release();
    resolver = ZnContext::GetResolver();
    ASSERT_NE(resolver, nullptr);
  }
  template <class T>
  Held<T> make(uint32_t classId, const char *name) {
    // The object is created by class id. A name is set only if the object is a T; otherwise the
    // returned Held is empty.
    auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, nullptr, 0));
    T *typed = dynamic_cast<T *>(object);
    if (typed && name)
      typed->SetName(name);
    return Held<T>(typed);
  }
  Held<ZnNode> node(const char *name) { return make<ZnNode>(NodeClass, name); }
  Held<ZnImage> image(const char *name) { return make<ZnImage>(ImageClass, name); }
  static std::string nameOf(ZnUnknown *object) { return std::string(object->GetName().GetView()); }

  ZnResolver *resolver = nullptr;
};

TEST_F(ResolverTest, FindChoosesTheKindByAncestry) {
  auto box = node("Box");
  auto picture = image("Box");
  ASSERT_TRUE(box && picture);
  // Lookup ignores case, and the scene node's class id finds the node as well.
  EXPECT_EQ(resolver->Find("box", NodeClass), static_cast<CEBFactoryObject *>(box.get()));
  EXPECT_EQ(resolver->Find("BOX", ZnSceneNode::m_ClassId), static_cast<CEBFactoryObject *>(box.get()));
  EXPECT_EQ(resolver->Find("Box", ImageClass), static_cast<CEBFactoryObject *>(picture.get()));
  EXPECT_EQ(resolver->Find("Box", GeometryClass), nullptr) << "the geometries are searched";
  EXPECT_EQ(resolver->Find("Box", ChannelLikeClass), nullptr) << "no kind";
  EXPECT_EQ(resolver->Find("Box", 0x7EFF), nullptr) << "unregistered";
  EXPECT_EQ(resolver->Find("Cone", NodeClass), nullptr);
  EXPECT_EQ(ZnResolver::KindOf(GeometryClass), ZnResolver::Geometry);
}

TEST_F(ResolverTest, NamesAreUniquePerKindAndFreedWhenAnObjectGoes) {
  auto first = node("Walk, take 2");
  auto second = node("walk, TAKE 2");
  auto picture = image("Walk, take 2");
  // The clash check ignores case, so the second node gets " (2)" appended.
  EXPECT_EQ(nameOf(second.get()), "walk, TAKE 2 (2)");
  EXPECT_EQ(nameOf(picture.get()), "Walk, take 2") << "another kind, another space";
  // Dropping the first node frees its name, so the lookup fails and a new node takes the name
  // unchanged.
  first.reset();
  EXPECT_EQ(resolver->Find("Walk, take 2", NodeClass), nullptr);
  auto third = node("Walk, take 2");
  EXPECT_EQ(nameOf(third.get()), "Walk, take 2");
}

TEST_F(ResolverTest, LoadingSpacesKeepNewObjectsApartUntilMerged) {
  auto n = image("N");
  auto n2 = image("N (2)");
  std::vector<std::pair<void *, std::string>> renames;
  auto *listener = new CEBSignalF<void *, CEBString>(
      [](void *object, CEBString name, uintptr_t data) {
        reinterpret_cast<decltype(renames) *>(data)->emplace_back(object, std::string(name.GetView()));
      },
      reinterpret_cast<uintptr_t>(&renames));
  resolver->OnNameChangedConnectSignal(listener);

  // Switches images to an empty loading space, and new images are checked for clashes only against
  // it.
  resolver->SetDefaultImage(false);
  EXPECT_EQ(resolver->GetImages()->GetMembers()->GetSize(), 0) << "the loading space";
  auto a = image("N");
  auto b = image("N");
  EXPECT_EQ(nameOf(a.get()), "N");
  EXPECT_EQ(nameOf(b.get()), "N (2)");
  EXPECT_EQ(resolver->Find("N", ImageClass), static_cast<CEBFactoryObject *>(a.get())) << "only the loaded";
  auto node1 = node("N");
  EXPECT_EQ(nameOf(node1.get()), "N") << "nodes stay on main";

  // A reference pending on a loaded name binds before the merge renames it.
  void *target = nullptr;
  // When the name is found, the item writes the object into target.
  CEBResolverItem item("N (2)", &target, ImageClass);
  resolver->Resolve(&item);
  EXPECT_EQ(target, static_cast<CEBFactoryObject *>(b.get()));
  void *later = nullptr;
  CEBResolverItem pending("Later", &later, ImageClass);
  resolver->Resolve(&pending);
  auto late = image("Later");
  renames.clear();
  // Switching back resolves pending items and then merges the spaces. A clashing loaded name gets
  // a suffix: a's N becomes N (3) because N and N (2) are on main, and b's N (2) becomes N (2)
  // (2).
  resolver->SetDefault(true);
  EXPECT_EQ(later, static_cast<CEBFactoryObject *>(late.get())) << "resolved before merging";
  EXPECT_EQ(nameOf(a.get()), "N (3)");
  EXPECT_EQ(nameOf(b.get()), "N (2) (2)");
  EXPECT_EQ(nameOf(late.get()), "Later");
  // The five images are n, n2, a, b and late.
  EXPECT_EQ(resolver->GetImages()->GetMembers()->GetSize(), 5);
  // Only the two renames are announced, a's first.
  ASSERT_EQ(renames.size(), 2u);
  EXPECT_EQ(renames[0].first, static_cast<void *>(static_cast<CEBNameable<CEBFactoryObject> *>(a.get())));
  EXPECT_EQ(renames[0].second, "N (3)");
  // Disconnects by the data the listener was made with, so the local vector is written no more.
  resolver->OnNameChangedDisconnectSignalByData(reinterpret_cast<uintptr_t>(&renames));
}

TEST_F(ResolverTest, SwitchingToWhatIsSetDoesNothing) {
  void *target = nullptr;
  CEBResolverItem item("Nobody", &target, NodeClass);
  resolver->Resolve(&item);
  resolver->SetDefault(true); // already main: no ResolveAll, no merge
  resolver->SetDefaultNode(true);
  // The item is still pending; Clear drops it before the item leaves scope.
  EXPECT_EQ(resolver->GetPendingCount(), 1);
  resolver->Clear();
}

TEST_F(ResolverTest, AnObjectGoingWhileLoadingLeavesItsSpace) {
  auto kept = node("Kept");
  // Only nodes switch to loading, so the second Kept does not clash with the first.
  resolver->SetDefaultNode(false);
  auto loaded = node("Kept");
  EXPECT_EQ(nameOf(loaded.get()), "Kept");
  kept.reset();
  loaded.reset();
  // Destroying both objects leaves neither space holding them.
  EXPECT_EQ(resolver->GetNodes()->GetMembers()->GetSize(), 0);
  resolver->SetDefault(true);
  EXPECT_EQ(resolver->GetNodes()->GetMembers()->GetSize(), 0);
}

// After the kernel stops, objects that live on are detached from the
// resolver's spaces and can still be renamed (ASan: no dangling space).
TEST_F(ResolverTest, ObjectsOutlivingTheResolverAreDetached) {
  auto survivor = node("Survivor");
  // Stops the kernel while survivor is alive; the kernel is started again at the end.
  znkernelUnInitialize();
  EXPECT_EQ(ZnContext::GetResolver(), nullptr);
  EXPECT_EQ(survivor->GetNameSpace(), nullptr);
  survivor->SetName("Still here");
  EXPECT_EQ(nameOf(survivor.get()), "Still here");
  survivor.reset();
  ASSERT_TRUE(znkernelInitialize(nullptr, nullptr));
}

} // namespace
