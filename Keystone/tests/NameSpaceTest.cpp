#include "CEBNameSpace.h"
#include "RepositoryTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Named = CEBNameable<CEBShareable>;
using Space = CEBNameSpace<CEBShareable>;
using ChangeRecorder = repotest::Recorder<void *, CEBString>;

std::string NameOf(Named &object) { return std::string(object.GetName().GetView()); }

// Compared without ASSERT: a test must reach the end, where its members leave
// the spaces that it made, before those spaces go.
std::vector<Named *> MembersOf(const Space &space) {
  return {space.GetMembers()->begin(), space.GetMembers()->end()};
}

// Members are detached before they go, as owners must.
struct Members {
  explicit Members(Space *space) : m_pSpace(space) {}
  ~Members() {
    for (auto &member : list)
      member->SetNameSpace(nullptr);
  }
  Named &Add(const char *name, Space *space = nullptr) {
    list.push_back(std::make_unique<Named>());
    list.back()->SetName(name);
    list.back()->SetNameSpace(space ? space : m_pSpace);
    return *list.back();
  }
  std::vector<std::unique_ptr<Named>> list;

private:
  Space *m_pSpace;
};

class NameSpaceTest : public ::testing::Test {
protected:
  NameSpaceTest() : changes(new ChangeRecorder) { space.OnChangedConnectSignal(changes); }
  // A space does not delete the listeners still connected when it goes.
  ~NameSpaceTest() override { space.OnChangedDisconnectSignalById(changes->GetId()); }

  Space space;
  ChangeRecorder *changes; // owned by the space's event
  Members members{&space};
};

TEST_F(NameSpaceTest, ClashingNamesAreNumberedIgnoringCase) {
  members.Add("Box");
  EXPECT_EQ(NameOf(members.Add("box")), "box (2)");
  // "Box (2)" clashes with "box (2)".
  EXPECT_EQ(NameOf(members.Add("Box")), "Box (3)");
  EXPECT_EQ(changes->calls.size(), 2u);
}

TEST_F(NameSpaceTest, JoiningWithoutClashIsSilent) {
  Named &sphere = members.Add("Sphere");
  EXPECT_EQ(NameOf(sphere), "Sphere");
  EXPECT_TRUE(changes->calls.empty());
  EXPECT_EQ(space.Find("SPHERE", 0), &sphere);
  EXPECT_EQ(space.Find("Cone", 0), nullptr);
}

TEST_F(NameSpaceTest, SetNameCases) {
  Named &box = members.Add("Box");
  Named &sphere = members.Add("Sphere");

  box.SetName("Box"); // the same name
  EXPECT_TRUE(changes->calls.empty());

  box.SetName("BOX"); // letter case only: taken as it is
  EXPECT_EQ(NameOf(box), "BOX");
  ASSERT_EQ(changes->calls.size(), 1u);
  EXPECT_EQ(std::get<0>(changes->calls[0]), &box);
  EXPECT_EQ(std::get<1>(changes->calls[0]), CEBString("BOX"));

  sphere.SetName("Box"); // clashes: numbered, announced with the name asked for
  EXPECT_EQ(NameOf(sphere), "Box (2)");
  ASSERT_EQ(changes->calls.size(), 2u);
  EXPECT_EQ(std::get<0>(changes->calls[1]), &sphere);
  EXPECT_EQ(std::get<1>(changes->calls[1]), CEBString("Box"));
}

TEST_F(NameSpaceTest, OutsideASpaceAnyNameGoes) {
  Named loose;
  members.Add("Box");
  loose.SetName("Box");
  EXPECT_EQ(NameOf(loose), "Box");
  EXPECT_EQ(loose.GetNameSpace(), nullptr);
  EXPECT_TRUE(changes->calls.empty());
}

TEST_F(NameSpaceTest, EmptyNameFindsOnlyAnEmptyName) {
  members.Add("Box");
  EXPECT_EQ(space.Find(CEBString(), 0), nullptr);
  EXPECT_EQ(space.Find("", 0), nullptr);
  Named &unnamed = members.Add("");
  EXPECT_EQ(space.Find(CEBString(), 0), &unnamed);
  EXPECT_EQ(space.Find("", 0), &unnamed);
  // A second unnamed member is numbered like any clash.
  EXPECT_EQ(NameOf(members.Add(nullptr)), " (2)");
}

TEST_F(NameSpaceTest, LeavingAndJoiningAnotherSpace) {
  Space other;
  Named &box = members.Add("Box");
  Named &first = members.Add("Box", &other);
  box.SetNameSpace(&other);
  EXPECT_EQ(space.Find("Box", 0), nullptr);
  EXPECT_EQ(space.GetMembers()->GetSize(), 0);
  EXPECT_EQ(NameOf(box), "Box (2)");
  EXPECT_EQ(box.GetNameSpace(), &other);
  box.SetNameSpace(nullptr);
  EXPECT_EQ(other.GetMembers()->GetSize(), 1);
  first.SetNameSpace(nullptr); // before the space goes
}

TEST_F(NameSpaceTest, MergeNumbersClashesInTheTarget) {
  Space target;
  Named &a = members.Add("A");
  Named &b = members.Add("B");
  Named &lowerA = members.Add("a", &target);
  space.Merge(&target);
  EXPECT_EQ(space.GetMembers()->GetSize(), 0);
  EXPECT_EQ(MembersOf(target), (std::vector<Named *>{&lowerA, &a, &b}));
  EXPECT_EQ(NameOf(a), "A (2)");
  EXPECT_EQ(NameOf(b), "B");
  EXPECT_EQ(a.GetNameSpace(), &target);

  target.Merge(nullptr); // detaches everybody
  EXPECT_EQ(target.GetMembers()->GetSize(), 0);
  EXPECT_EQ(a.GetNameSpace(), nullptr);
}

// A copy lists the same members, whose links still point to the source:
// merging the copy must still move each of them once and end.
TEST_F(NameSpaceTest, MergingACopyMovesItsMembersAndEnds) {
  Named &a = members.Add("A");
  Named &b = members.Add("B");
  Space copy(space);
  Space target;
  copy.Merge(&target);
  EXPECT_EQ(copy.GetMembers()->GetSize(), 0);
  EXPECT_EQ(space.GetMembers()->GetSize(), 0);
  EXPECT_EQ(MembersOf(target), (std::vector<Named *>{&a, &b}));
  EXPECT_EQ(b.GetNameSpace(), &target);
  target.Merge(nullptr);
}

TEST_F(NameSpaceTest, ResolvesReferencesByName) {
  void *target = nullptr;
  CEBResolverItem item("Light", &target, 0);
  space.Resolve(&item);
  EXPECT_EQ(space.GetPendingCount(), 1);
  Named &light = members.Add("light");
  space.ResolveAll();
  EXPECT_EQ(target, &light);
}

TEST_F(NameSpaceTest, DisconnectingDestroysTheListener) {
  bool destroyed = false;
  auto *listener = new ChangeRecorder(42, &destroyed);
  space.OnChangedConnectSignal(listener);
  space.OnChangedDisconnectSignalByData(42);
  EXPECT_TRUE(destroyed);
  members.Add("x");
  members.Add("x");
  EXPECT_EQ(changes->calls.size(), 1u);
}

TEST_F(NameSpaceTest, CopiesShareTheLinkButAreNoMembers) {
  Named &box = members.Add("Box");
  Named copy(box);
  EXPECT_EQ(NameOf(copy), "Box");
  EXPECT_EQ(copy.GetNameSpace(), &space);
  EXPECT_EQ(space.GetMembers()->GetSize(), 1);
}

// Named factory objects: the same rules; the name is not written by the class.
class NamedObject : public CEBNameable<CEBFactoryObject> {
public:
  CEBString GetDefaultName() override { return CEBString("Node"); }
};

TEST(NamedFactoryObjectTest, DefaultNamesAreNumberedAndNotWritten) {
  CEBNameSpace<CEBFactoryObject> space;
  NamedObject first, second;
  for (NamedObject *object : {&first, &second}) {
    object->SetNameSpace(&space);
    object->SetDefaultName();
  }
  EXPECT_EQ(first.GetName(), CEBString("Node"));
  EXPECT_EQ(second.GetName(), CEBString("Node (2)"));
  EXPECT_EQ(space.Find("node (2)", 0), static_cast<CEBNameable<CEBFactoryObject> *>(&second));

  CEBFactoryObject &base = first;
  EXPECT_EQ(base.GetName(), CEBString("Node"));
  CEBMemoryStream stream;
  CEBNodeParser writer(&stream, false, true);
  EXPECT_TRUE(base.OnWrite(writer, 0));
  EXPECT_EQ(stream.GetSize(), 0);

  for (NamedObject *object : {&first, &second})
    object->SetNameSpace(nullptr);
}

} // namespace
