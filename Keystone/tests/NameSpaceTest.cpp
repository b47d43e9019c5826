#include "CEBNameSpace.h"
#include "RepositoryTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <string_view>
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

TEST_F(NameSpaceTest, ANameEndsAtItsFirstNulByte) {
  using namespace std::string_view_literals;
  const CEBString cut("A\0B"sv);
  Named &first = members.Add("a");
  // The second is numbered apart from the first, where the text after the NUL
  // made every number clash.
  Named &second = members.Add("x");
  second.SetName(cut);
  EXPECT_EQ(NameOf(first), "a");
  EXPECT_EQ(NameOf(second), "A (2)");
  EXPECT_EQ(space.Find("A (2)", 0), &second);
  Named loose;
  loose.SetName(CEBString("C\0D"sv));
  EXPECT_EQ(NameOf(loose), "C");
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

TEST_F(NameSpaceTest, AFreedNumberIsTakenAgainFirst) {
  Named &second = members.Add("Box (2)");
  members.Add("Box");
  Named &third = members.Add("Box");
  EXPECT_EQ(NameOf(third), "Box (3)");
  EXPECT_EQ(NameOf(members.Add("box")), "box (4)");
  second.SetNameSpace(nullptr);
  EXPECT_EQ(NameOf(members.Add("Box")), "Box (2)");
  third.SetName("Cone"); // renaming away frees the number too
  EXPECT_EQ(NameOf(members.Add("BOX")), "BOX (3)");
  EXPECT_EQ(NameOf(members.Add("Box")), "Box (5)");
  EXPECT_EQ(space.Find("box (5)", 0), static_cast<Named *>(members.list.back().get()));
}

// The same names as numbering by scanning every member: random joins,
// leaves and renames over names that clash, nest numbers and differ in case,
// checked against a plain model of the rules.
TEST(NameSpaceIndexTest, NamesAsTheMembersScanGivesThem) {
  struct Model {
    std::vector<std::pair<Named *, std::string>> members; // in member order
    static std::string lower(std::string text) {
      for (char &c : text)
        c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
      return text;
    }
    bool taken(const std::string &name) const {
      for (const auto &member : members)
        if (lower(member.second) == lower(name))
          return true;
      return false;
    }
    std::string unique(const std::string &name) const {
      if (!taken(name))
        return name;
      for (int n = 2;; ++n)
        if (std::string candidate = name + " (" + std::to_string(n) + ")"; !taken(candidate))
          return candidate;
    }
  } model;
  const std::vector<std::string> pool{"Box", "box", "BOX (2)", "Box (3)", "Box (2) (2)", "", "box (10)",
                                      "Sphere", "Box (02)", "Box ()", " (2)"};
  Space space, other;
  std::vector<std::unique_ptr<Named>> objects;
  std::mt19937 random(1234);
  for (int step = 0; step < 1500; ++step) {
    const std::string &name = pool[random() % pool.size()];
    const int op = int(random() % 4);
    if (op <= 1 || model.members.empty()) { // join
      objects.push_back(std::make_unique<Named>());
      objects.back()->SetName(name.c_str());
      objects.back()->SetNameSpace(&space);
      model.members.emplace_back(objects.back().get(), model.unique(name));
    } else {
      const std::size_t at = random() % model.members.size();
      auto &[object, current] = model.members[at];
      if (op == 2) { // leave
        object->SetNameSpace(&other);
        object->SetNameSpace(nullptr);
        model.members.erase(model.members.begin() + std::ptrdiff_t(at));
      } else if (name != current) { // rename; letter case only is taken as it is
        const std::string renamed = Model::lower(name) == Model::lower(current) ? name : model.unique(name);
        object->SetName(name.c_str());
        current = renamed;
      }
    }
    ASSERT_EQ(space.GetMembers()->GetSize(), int32_t(model.members.size()));
    for (std::size_t i = 0; i < model.members.size(); ++i) {
      ASSERT_EQ(space.GetMembers()->GetAt(int32_t(i)), model.members[i].first) << "step " << step;
      ASSERT_EQ(NameOf(*model.members[i].first), model.members[i].second) << "step " << step;
      ASSERT_EQ(space.Find(Model::lower(model.members[i].second).c_str(), 0), model.members[i].first);
    }
    ASSERT_EQ(space.Find("Cone", 0), nullptr);
  }
  space.Merge(nullptr);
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
