/*
 * Tests undo and redo of deleting and creating nodes and other kernel objects through the history.
 * Each state is inserted while its subject still exists, then the change is made and committed
 * under a name. Undo must bring back every node with its id, data, subtree and place among its
 * siblings, and redo must take them away again. A node or object that cannot be copied is left
 * where it is, and a message is logged.
 */
#include "NodeFixture.h"
#include "kit/LogCapture.h"

#include <ZnNodeState.h>
#include <ZnUnknownState.h>

#include <string>
#include <vector>

using namespace zntest;

namespace {

class NodeStateTest : public NodeTest {
protected:
  void TearDown() override {
    // The history is emptied before NodeTest stops the kernel, so no saved state outlives it.
    History()->Clear();
    NodeTest::TearDown();
  }
  static ZnHistory *History() { return ZnContext::GetHistory(); }

  // A node of the kit made for the tree: its parent will hold it.
  static TestNode *Loose(const char *name, ZnNode *parent) {
    // The node is made with one reference, gains the parent's in SetParentT, then drops its own.
    // The parent is left as the only holder, so the returned pointer is valid only while the
    // parent keeps the node.
    auto *node = newKitObject<TestNode>(TestNodeId, name);
    node->SetParentT(parent);
    node->Release();
    return node;
  }
  // Finds a live object by its id. It is null once the object is gone, or if the object is not a
  // TestNode.
  static TestNode *Find(uint16_t id) { return dynamic_cast<TestNode *>(CEBFactoryObject::GetObjectA(id)); }
};

TEST_F(NodeStateTest, ADeletedSubtreeComesBackWithItsIdsUnderItsParent) {
  auto parent = Node("parent");
  Loose("before", parent.get());
  TestNode *node = Loose("node", parent.get());
  Loose("after", parent.get());
  node->translation[0] = 12;
  TestNode *child = Loose("child", node);
  Loose("grandchild", child);
  const uint16_t nodeId = node->GetId(), childId = child->GetId();

  // The state is inserted while the node is still in the tree, before the change it records.
  History()->Insert(new ZnNodeState(node));
  node->SetParentH(nullptr); // the parent held the only reference
  History()->Commit("Delete");
  ASSERT_EQ(Find(nodeId), nullptr);
  ASSERT_TRUE(ChildrenAre(parent.get(), {"before", "after"}));

  History()->Undo();
  TestNode *back = Find(nodeId);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetParent(), parent.get());
  EXPECT_TRUE(ChildrenAre(parent.get(), {"before", "node", "after"})) << "at its old place";
  EXPECT_EQ(back->translation[0], 12);
  EXPECT_EQ(back->GetRef(), 1) << "held by its parent only";
  ASSERT_TRUE(ChildrenAre(back, {"child"}));
  EXPECT_EQ(back->GetFirstChild()->GetId(), childId);
  EXPECT_TRUE(ChildrenAre(back->GetFirstChild(), {"grandchild"}));

  History()->Redo();
  EXPECT_EQ(Find(nodeId), nullptr);
  // Redo takes the whole subtree away again, so the child's id finds nothing either.
  EXPECT_EQ(Find(childId), nullptr);
  EXPECT_TRUE(ChildrenAre(parent.get(), {"before", "after"}));
  History()->Undo();
  EXPECT_NE(Find(nodeId), nullptr);
}

// Nodes deleted in one step come back each at its place among the siblings
// that stay, whichever place that was.
TEST_F(NodeStateTest, DeletedSiblingsComeBackAtTheirPlaces) {
  // Six cases: each single sibling, two siblings deleted in either order, and all three. In the
  // {"c", "a"} case the later deletion comes earlier in the list.
  const std::vector<std::vector<const char *>> cases{{"a"}, {"b"}, {"c"}, {"a", "b"}, {"c", "a"}, {"a", "b", "c"}};
  for (const auto &deleted : cases) {
    SCOPED_TRACE(::testing::PrintToString(deleted));
    auto parent = Node("parent");
    for (const char *name : {"a", "b", "c"})
      Loose(name, parent.get());
    for (const char *name : deleted) {
      ZnNode *node = parent->GetFirstChild();
      // Walks from the head to the child with that name. Every name in a case is a child, so the
      // walk stops before the list ends.
      while (std::string(node->GetName().GetView()) != name)
        node = node->GetNext();
      // Each deleted sibling gets its own state in the same step, and the step is committed once
      // below.
      History()->Insert(new ZnNodeState(node));
      node->SetParentH(nullptr);
    }
    History()->Commit("Delete");
    History()->Undo();
    EXPECT_TRUE(ChildrenAre(parent.get(), {"a", "b", "c"}));
    History()->Redo();
    History()->Undo();
    EXPECT_TRUE(ChildrenAre(parent.get(), {"a", "b", "c"})) << "after a redo";
    // Cleared for the next case, which builds a new parent.
    History()->Clear();
  }
}

// The middle one of three siblings comes back between the other two, both
// among its siblings and in the list of live nodes (the drawing order of a
// scene without keys), with its id.
TEST_F(NodeStateTest, TheMiddleOfThreeSiblingsComesBackInTheMiddle) {
  auto parent = Node("parent");
  Loose("a", parent.get());
  TestNode *middle = Loose("b", parent.get());
  Loose("c", parent.get());
  const uint16_t id = middle->GetId();
  // Lists the children of parent in the order of the global node array, where the restored node
  // must also be back between a and c.
  const auto liveOrder = [&] {
    std::vector<std::string> names;
    for (ZnNode *node : *ZnNode::GetArray())
      if (node->GetParent() == parent.get())
        names.emplace_back(node->GetName().GetView());
    return names;
  };
  const std::vector<std::string> all{"a", "b", "c"};
  ASSERT_EQ(liveOrder(), all);

  History()->Insert(new ZnNodeState(middle));
  middle->SetParentH(nullptr);
  History()->Commit("Delete");
  ASSERT_TRUE(ChildrenAre(parent.get(), {"a", "c"}));
  for (const char *round : {"undo", "undo after a redo"}) {
    SCOPED_TRACE(round);
    History()->Undo();
    EXPECT_TRUE(ChildrenAre(parent.get(), {"a", "b", "c"}));
    EXPECT_EQ(liveOrder(), all);
    EXPECT_EQ(Find(id), parent->GetFirstChild()->GetNext()) << "with its id";
    History()->Redo();
    EXPECT_TRUE(ChildrenAre(parent.get(), {"a", "c"}));
  }
}

TEST_F(NodeStateTest, ACreatedNodeGoesOnUndoAndComesBackOnRedo) {
  auto parent = Node("parent");
  TestNode *node = Loose("made", parent.get());
  const uint16_t id = node->GetId();
  // Inserted with a name after the node was made, this state records a creation. Undo removes the
  // node, and redo makes it again under the same parent with the same name and id.
  History()->Insert(new ZnNodeState(id), "Create");

  History()->Undo();
  EXPECT_EQ(Find(id), nullptr);
  EXPECT_EQ(parent->GetFirstChild(), nullptr);
  History()->Redo();
  ASSERT_NE(Find(id), nullptr);
  EXPECT_EQ(Find(id)->GetParent(), parent.get());
  EXPECT_EQ(std::string(Find(id)->GetName().GetView()), "made");
}

TEST_F(NodeStateTest, ANodeThatCannotBeSavedIsLeftInPlace) {
  auto parent = Node("parent");
  TestNode *node = Loose("stuck", parent.get());
  node->uncopyable = true;
  LogCapture log;
  // Built from an id, as for a creation, so its undo has to take the node away. That fails here
  // because uncopyable is set.
  ZnNodeState state(node->GetId());
  state.OnUndo();
  EXPECT_EQ(node->GetParent(), parent.get());
  EXPECT_TRUE(log.contains("[ZnNodeState] Could not save node [stuck]", 1)) << log.all();
}

TEST_F(NodeStateTest, AnObjectStateTakesAwayAndBringsBackAKernelObject) {
  auto *object = newKitObject<TestShader>(TestShaderId, "thing");
  const uint16_t id = object->GetId();
  // The state is inserted while the shader exists. Releasing the test's only reference then
  // removes the shader, and the commit records the step.
  History()->Insert(new ZnUnknownState(object));
  object->Release();
  History()->Commit("Delete");
  ASSERT_EQ(CEBFactoryObject::GetObjectA(id), nullptr);
  History()->Undo();
  auto *back = dynamic_cast<TestShader *>(CEBFactoryObject::GetObjectA(id));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(std::string(back->GetName().GetView()), "thing");
  History()->Redo();
  EXPECT_EQ(CEBFactoryObject::GetObjectA(id), nullptr);
}

// A geometry is kept by no object resource: taking it away would lose it.
TEST_F(NodeStateTest, AnObjectThatCannotBeCopiedIsLeftInPlace) {
  Held<TestGeometry> geometry(newKitObject<TestGeometry>(TestGeometryId, "mesh"));
  LogCapture log;
  // A state built from an id takes the object away on undo. The geometry stays, still with its one
  // reference.
  ZnUnknownState state(geometry->GetId());
  state.OnUndo();
  EXPECT_EQ(CEBFactoryObject::GetObjectA(geometry->GetId()), geometry.get());
  EXPECT_EQ(geometry->GetRef(), 1);
  EXPECT_TRUE(log.contains("[ZnUnknownState] Could not save object [mesh]", 1)) << log.all();
}

} // namespace
