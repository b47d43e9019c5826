// Numbered selection groups.
#include "TrellisTestEnv.h"

#include "kit/KernelKit.h"

#include <Trellis.h>
#include <ZnKernel.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using zntest::Held;

// Copies the selection manager's current multiple-object list into a vector, keeping its order, so
// it can be compared.
std::vector<CEBFactoryObject *> Selected() {
  std::vector<CEBFactoryObject *> selected;
  for (CEBFactoryObject *object : *ZnContext::GetSelectionMgr()->GetMultipleObjects())
    selected.push_back(object);
  return selected;
}

// Replaces the whole selection with the given objects in their given order. An empty list clears
// the selection.
void Select(const std::vector<CEBFactoryObject *> &objects) {
  CEBPtrArray<CEBFactoryObject> array(64);
  for (CEBFactoryObject *object : objects)
    array.AddLast(object);
  ZnContext::GetSelectionMgr()->ReplaceObjects(&array);
}

class SelectionGroups : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char *name : {"A", "B", "C"}) {
      objects.emplace_back(zntest::newTestObject(name));
      ASSERT_TRUE(objects.back());
    }
  }
  // Clearing the selection at the end means no test leaves its objects selected after they are
  // destroyed.
  void TearDown() override { Select({}); }
  std::vector<Held<zntest::TestObject>> objects;
};

TEST_F(SelectionGroups, AGroupWhoseMiddleObjectDiedSelectsTheRestInOrder) {
  Select({objects[2].get(), objects[0].get(), objects[1].get()});
  CUISelectionGroupMgr::StoreGroup(3);
  Select({});
  // The stored order was C, A, B. With A gone, selecting the group gives C then B, still in stored
  // order.
  objects[0].reset();
  CUISelectionGroupMgr::SelectGroup(3);
  EXPECT_EQ(Selected(), (std::vector<CEBFactoryObject *>{objects[2].get(), objects[1].get()}));

  // Storing again overwrites the group.
  Select({objects[1].get()});
  CUISelectionGroupMgr::StoreGroup(3);
  Select({objects[2].get()});
  CUISelectionGroupMgr::SelectGroup(3);
  EXPECT_EQ(Selected(), (std::vector<CEBFactoryObject *>{objects[1].get()}));
}

TEST_F(SelectionGroups, AnEmptyGroupClearsTheSelection) {
  Select({});
  // Group 0 is a valid group, and storing an empty selection in it is allowed.
  CUISelectionGroupMgr::StoreGroup(0);
  Select({objects[0].get()});
  CUISelectionGroupMgr::SelectGroup(0);
  EXPECT_TRUE(Selected().empty());

  // Every object of the group gone: nothing selected.
  Select({objects[1].get()});
  CUISelectionGroupMgr::StoreGroup(9);
  // Group 9's only member is destroyed before the group is selected.
  objects[1].reset();
  Select({objects[2].get()});
  CUISelectionGroupMgr::SelectGroup(9);
  EXPECT_TRUE(Selected().empty());
}

TEST_F(SelectionGroups, GroupsAboveNineAreIgnored) {
  Select({objects[0].get()});
  // Groups 10 and 0xFFFFFFFF are both out of range. Selecting group 10 therefore leaves the
  // current selection as it was.
  CUISelectionGroupMgr::StoreGroup(10);
  CUISelectionGroupMgr::StoreGroup(0xFFFFFFFFu);
  Select({objects[1].get()});
  CUISelectionGroupMgr::SelectGroup(10);
  EXPECT_EQ(Selected(), (std::vector<CEBFactoryObject *>{objects[1].get()}));
}

} // namespace
