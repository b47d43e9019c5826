#include "NodeFixture.h"

#include <ZnKeyframeRangeState.h>
#include <ZnParentState.h>

#include <string>
#include <vector>

using namespace zntest;

namespace {

using StateTest = NodeTest;

std::string KeyValues(ZnInterpolator *channel) {
  std::string text;
  for (ZnKeyframeItem *item = channel->GetKeyframeList()->GetHeadItem(); item; item = item->GetNextItem()) {
    char number[32];
    std::snprintf(number, sizeof number, "%g", *static_cast<double *>(item->GetO()->GetData()));
    text += text.empty() ? number : std::string(" ") + number;
  }
  return text;
}

TEST_F(StateTest, ParentStateSwapsTheParentBackAndForth) {
  auto first = Node("first"), second = Node("second"), node = Node("node"), other = Node("other");
  node->SetParentT(first.get());
  other->SetParentT(first.get());
  ZnParentState state(node.get());
  node->SetParentT(second.get());

  state.OnUndo();
  EXPECT_EQ(node->GetParent(), first.get());
  EXPECT_TRUE(ChildrenAre(first.get(), {"node", "other"})) << "first again, as it was";
  state.OnRedo();
  EXPECT_EQ(node->GetParent(), second.get());
  EXPECT_TRUE(ChildrenAre(first.get(), {"other"}));
  // The parent held one reference, the test the other.
  EXPECT_EQ(node->GetRef(), 2);

  // A node without a parent is recorded as such.
  ZnParentState root(first.get());
  first->SetParentT(second.get());
  root.OnUndo();
  EXPECT_EQ(first->GetParent(), nullptr);
  EXPECT_EQ(first->GetRef(), 1);
}

// Undo puts a moved node back at its place among its old siblings, redo
// moves it again to the end of the new parent's children; a sibling it
// followed that has gone since leaves it last.
TEST_F(StateTest, ParentStateKeepsTheNodesPlaceAmongItsSiblings) {
  struct Case {
    const char *moved;
    std::vector<std::string> leftBehind;
    const char *gone; // taken away after the move, outside the history
    std::vector<std::string> undone;
  };
  const Case cases[] = {
      {"a", {"b", "c"}, nullptr, {"a", "b", "c"}},
      {"b", {"a", "c"}, nullptr, {"a", "b", "c"}},
      {"c", {"a", "b"}, nullptr, {"a", "b", "c"}},
      {"c", {"a", "b"}, "b", {"a", "c"}},
      {"b", {"a", "c"}, "a", {"c", "b"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.moved) + (c.gone ? std::string(", gone ") + c.gone : ""));
    auto parent = Node("parent"), target = Node("target"), a = Node("a"), b = Node("b"), c3 = Node("c");
    auto resident = Node("resident");
    resident->SetParentT(target.get());
    ZnNode *byName[] = {a.get(), b.get(), c3.get()};
    for (ZnNode *child : byName)
      child->SetParentT(parent.get());
    ZnNode *moved = byName[c.moved[0] - 'a'];
    ZnParentState state(moved);
    moved->SetParentT(target.get());
    ASSERT_TRUE(ChildrenAre(parent.get(), c.leftBehind));
    if (c.gone)
      byName[c.gone[0] - 'a']->SetParentT(nullptr);

    state.OnUndo();
    EXPECT_TRUE(ChildrenAre(parent.get(), c.undone));
    EXPECT_TRUE(ChildrenAre(target.get(), {"resident"}));
    state.OnRedo();
    EXPECT_TRUE(ChildrenAre(target.get(), {"resident", c.moved})) << "the last child of the new parent";
    state.OnUndo();
    EXPECT_TRUE(ChildrenAre(parent.get(), c.undone)) << "after a redo";
    for (ZnNode *child : byName)
      child->SetParentT(nullptr);
    resident->SetParentT(nullptr);
  }
}

TEST_F(StateTest, ParentStateSkipsAGoneNodeAndRefusesALoop) {
  auto parent = Node("parent");
  ZnParentState gone(nullptr);
  gone.OnUndo();
  {
    auto node = Node("node");
    node->SetParentT(parent.get());
    ZnParentState state(node.get());
    node->SetParentT(nullptr);
    node.reset();
    state.OnUndo();
    EXPECT_EQ(parent->GetFirstChild(), nullptr);
  }

  // The stored parent has since come under the node itself.
  auto node = Node("node");
  node->SetParentT(parent.get());
  ZnParentState state(node.get());
  node->SetParentT(nullptr);
  parent->SetParentT(node.get());
  state.OnUndo();
  EXPECT_EQ(node->GetParent(), nullptr);
  EXPECT_EQ(parent->GetParent(), node.get());
  parent->SetParentT(nullptr);
}

// At 25 frames per second the frame at 400 ms is [400, 440).
TEST_F(StateTest, KeyframeRangeStateSwapsTheKeysOfOneFrame) {
  ASSERT_NE(ZnContext::GetTimeMgr(), nullptr);
  ASSERT_FLOAT_EQ(ZnContext::GetTimeMgr()->GetFrameToMilliSecond(), 40.0f);
  Held<TestDynamicF64> channel(newDynamicF64());
  for (float time : {0.f, 400.f, 420.f, 440.f, 800.f})
    addKey(channel.get(), time, time / 10);
  ZnKeyframeRangeState state(channel.get(), 400);

  channel->Delete(400.f);
  channel->Delete(420.f);
  addKey(channel.get(), 410, 99);
  addKey(channel.get(), 800, 77);
  ASSERT_EQ(keyTimes(channel.get()), "0 410 440 800");

  state.OnUndo();
  EXPECT_EQ(keyTimes(channel.get()), "0 400 420 440 800");
  EXPECT_EQ(KeyValues(channel.get()), "0 40 42 44 77") << "keys outside the frame stay as they are";
  // The output follows the current time.
  ASSERT_NE(channel->GetOutputData(), nullptr);
  state.OnRedo();
  EXPECT_EQ(keyTimes(channel.get()), "0 410 440 800");
  EXPECT_EQ(KeyValues(channel.get()), "0 99 44 77");
  state.OnUndo();
  EXPECT_EQ(KeyValues(channel.get()), "0 40 42 44 77");
}

TEST_F(StateTest, KeyframeRangeStateThroughTheLastKeyAndOfAGoneChannel) {
  Held<TestDynamicF64> channel(newDynamicF64());
  for (float time : {0.f, 40.f, 80.f})
    addKey(channel.get(), time, 1);
  ZnKeyframeRangeState tail(channel.get(), 40, -1);
  channel->ClearRange(40, -1);
  ASSERT_EQ(keyTimes(channel.get()), "0");
  tail.OnUndo();
  EXPECT_EQ(keyTimes(channel.get()), "0 40 80");

  // The stored keys are released with the state, or when the channel has
  // gone by the time of the swap.
  const int32_t live = CEBFactoryObject::GetArray()->GetSize();
  {
    ZnKeyframeRangeState whole(channel.get(), 0, -1);
    EXPECT_EQ(CEBFactoryObject::GetArray()->GetSize(), live + 3);
    channel.reset();
    whole.OnUndo();
    whole.OnRedo();
  }
  EXPECT_EQ(CEBFactoryObject::GetArray()->GetSize(), live - 4);
  ZnKeyframeRangeState none(nullptr, 0, 100);
  none.OnUndo();
}

} // namespace
