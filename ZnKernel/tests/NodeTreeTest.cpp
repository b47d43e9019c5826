/*
 * Tests the parent-child structure of kit nodes: inserting at the head, at the tail or beside a
 * sibling, the references that parents hold, and the set-parent announcement. It also covers
 * destroying subtrees, refusing cycles and foreign siblings, descendant and ancestor queries,
 * default transformation data, deep copies and lookup by name. After each change, ChildrenAre
 * walks the sibling list in both directions. SetParentLog connects to the context's set-parent
 * event for as long as it lives and records each node with its former parent.
 */
#include "NodeFixture.h"

#include <functional>
#include <utility>

using namespace zntest;

namespace {

// Records OnSetParent(node, former parent).
class SetParentLog {
public:
  // m_Signal is declared before m_Id, so it is already built when its address is connected here.
  // The returned id is kept for the destructor to disconnect.
  SetParentLog() : m_Id(ZnContext::OnSetParentConnectSignal(&m_Signal)) {}
  ~SetParentLog() { ZnContext::OnSetParentDisconnectSignalById(m_Id); }
  std::vector<std::pair<ZnNode *, ZnNode *>> calls;

private:
  class Signal : public ZnSetParentSignal {
  public:
    explicit Signal(SetParentLog *log) : ZnSetParentSignal(0), m_pLog(log) {}
    void Emit(ZnNode *node, ZnNode *former) override { m_pLog->calls.emplace_back(node, former); }

  private:
    SetParentLog *m_pLog;
  };
  // The signal is a member of the log rather than allocated separately, so it must be connected
  // only while the log lives, and the destructor ensures that.
  Signal m_Signal{this};
  uint32_t m_Id;
};

using NodeTreeTest = NodeTest;

TEST_F(NodeTreeTest, AttachingAtEachPlaceKeepsTheListRightBothWays) {
  auto parent = Node("P");
  auto a = Node("a"), b = Node("b"), c = Node("c"), d = Node("d"), e = Node("e");
  a->SetParentT(parent.get());
  b->SetParentT(parent.get());
  EXPECT_TRUE(ChildrenAre(parent.get(), {"a", "b"}));
  // SetParentH inserts at the head, and SetParentT at the tail.
  c->SetParentH(parent.get());
  EXPECT_TRUE(ChildrenAre(parent.get(), {"c", "a", "b"}));
  // SetParentP puts the node before the given sibling, and SetParentN puts it after.
  d->SetParentP(parent.get(), a.get());
  EXPECT_TRUE(ChildrenAre(parent.get(), {"c", "d", "a", "b"}));
  e->SetParentN(parent.get(), b.get());
  EXPECT_TRUE(ChildrenAre(parent.get(), {"c", "d", "a", "b", "e"}));
  // A null sibling means the tail before, the head after.
  a->SetParentP(parent.get(), nullptr);
  EXPECT_TRUE(ChildrenAre(parent.get(), {"c", "d", "b", "e", "a"}));
  a->SetParentN(parent.get(), nullptr);
  EXPECT_TRUE(ChildrenAre(parent.get(), {"a", "c", "d", "b", "e"}));
  parent->ClearChildren();
  EXPECT_TRUE(ChildrenAre(parent.get(), {}));
}

TEST_F(NodeTreeTest, MovingTheFirstChildAfterTheLastKeepsTheListRight) {
  auto parent = Node("P");
  auto a = Node("a"), b = Node("b"), c = Node("c");
  for (auto *n : {a.get(), b.get(), c.get()})
    n->SetParentT(parent.get());
  a->SetParentN(parent.get(), c.get());
  EXPECT_TRUE(ChildrenAre(parent.get(), {"b", "c", "a"}));
  // And back before its old neighbour, with only two moving around.
  a->SetParentP(parent.get(), b.get());
  EXPECT_TRUE(ChildrenAre(parent.get(), {"a", "b", "c"}));
  // Putting c after b, where it already is, and b before c both leave the order as it was.
  c->SetParentN(parent.get(), b.get());
  EXPECT_TRUE(ChildrenAre(parent.get(), {"a", "b", "c"}));
  b->SetParentP(parent.get(), c.get());
  EXPECT_TRUE(ChildrenAre(parent.get(), {"a", "b", "c"}));
}

TEST_F(NodeTreeTest, TheParentHoldsOneReferenceAndMovesKeepIt) {
  auto parent = Node("P"), other = Node("O");
  auto a = Node("a");
  EXPECT_EQ(a->GetRef(), 1);
  a->SetParentT(parent.get());
  // The test holds 1 reference and the parent adds one, giving 2.
  EXPECT_EQ(a->GetRef(), 2);
  a->SetParentH(parent.get());
  a->SetParentT(other.get());
  // Inserting again under the same parent and then moving to another both keep the count at 2: the
  // parent's reference moves with the node.
  EXPECT_EQ(a->GetRef(), 2);
  EXPECT_TRUE(ChildrenAre(parent.get(), {}));
  // Detaching gives back the parent's reference, leaving 1.
  a->SetParentT(nullptr);
  EXPECT_EQ(a->GetRef(), 1);
}

TEST_F(NodeTreeTest, EveryChangeOfParentIsAnnouncedWithTheFormerParent) {
  auto parent = Node("P"), other = Node("O");
  auto a = Node("a");
  SetParentLog log;
  // Setting a null parent on a node that has none is still announced, with null as the former
  // parent, so four calls leave four records.
  a->SetParentH(nullptr);
  a->SetParentT(parent.get());
  a->SetParentT(other.get());
  a->SetParentT(nullptr);
  using Call = std::pair<ZnNode *, ZnNode *>;
  EXPECT_EQ(log.calls, (std::vector<Call>{{a.get(), nullptr}, {a.get(), nullptr}, {a.get(), parent.get()},
                                          {a.get(), other.get()}}));
}

TEST_F(NodeTreeTest, ChildrenHeldOnlyByTheirParentGoWithIt) {
  auto parent = Node("P");
  TestNode *child = newKitObject<TestNode>(TestNodeId, "child");
  TestNode *grandChild = newKitObject<TestNode>(TestNodeId, "grand child");
  child->SetParentT(parent.get());
  grandChild->SetParentT(child);
  // After these releases each node is held only by its parent, and the three nodes make up the
  // whole node array.
  child->Release();
  grandChild->Release();
  EXPECT_EQ(ZnNode::GetArray()->GetSize(), 3);
  SetParentLog log;
  // Dropping the test's hold on parent destroys it, and with it child and grand child, leaving the
  // array empty.
  parent.reset();
  EXPECT_EQ(ZnNode::GetArray()->GetSize(), 0);
  // The child left its parent, then went and took the grand child with it.
  ASSERT_EQ(log.calls.size(), 2u);
  EXPECT_EQ(log.calls[0].first, child);
  EXPECT_EQ(log.calls[1].first, grandChild);
  EXPECT_EQ(log.calls[1].second, child);
}

TEST_F(NodeTreeTest, ACycleIsRefusedAndNothingChanges) {
  auto root = Node("root");
  auto a = Node("a"), b = Node("b"), c = Node("c");
  a->SetParentT(root.get());
  b->SetParentT(a.get());
  c->SetParentT(b.get());
  struct Case {
    const char *what;
    std::function<void()> call;
  };
  // Seven refusals: a under itself, under its child, and under its grand child in each form of
  // insertion, plus root under the leaf c.
  const std::vector<Case> cases = {
      {"itself, at the head", [&] { a->SetParentH(a.get()); }},
      {"itself, at the tail", [&] { a->SetParentT(a.get()); }},
      {"its child", [&] { a->SetParentT(b.get()); }},
      {"its grand child", [&] { a->SetParentH(c.get()); }},
      {"its grand child, before a sibling", [&] { a->SetParentP(c.get(), nullptr); }},
      {"its grand child, after a sibling", [&] { a->SetParentN(c.get(), nullptr); }},
      {"the root under a leaf", [&] { root->SetParentT(c.get()); }},
  };
  for (const Case &cs : cases) {
    SCOPED_TRACE(cs.what);
    LogCapture logs;
    SetParentLog log;
    const int16_t refs = a->GetRef();
    cs.call();
    EXPECT_TRUE(log.calls.empty());
    // Each refusal logs exactly one warning, announces nothing and leaves a's reference count as
    // it was.
    EXPECT_EQ(logs.count(EB_LOG_WARNING), 1) << logs.all();
    EXPECT_EQ(a->GetRef(), refs);
    EXPECT_TRUE(ChildrenAre(root.get(), {"a"}));
    EXPECT_TRUE(ChildrenAre(a.get(), {"b"}));
    EXPECT_TRUE(ChildrenAre(b.get(), {"c"}));
    EXPECT_TRUE(ChildrenAre(c.get(), {}));
    EXPECT_EQ(root->GetParent(), nullptr);
  }
}

TEST_F(NodeTreeTest, ASiblingThatIsNotAnotherChildOfTheParentIsRefused) {
  auto parent = Node("P"), other = Node("O");
  auto a = Node("a"), b = Node("b"), stranger = Node("s"), loose = Node("loose");
  a->SetParentT(parent.get());
  b->SetParentT(parent.get());
  stranger->SetParentT(other.get());
  struct Case {
    const char *what;
    std::function<void()> call;
  };
  // The refused siblings are a child of another parent, the node itself, and a node with no parent
  // at all.
  const std::vector<Case> cases = {
      {"before a child of another parent", [&] { a->SetParentP(parent.get(), stranger.get()); }},
      {"after a child of another parent", [&] { a->SetParentN(parent.get(), stranger.get()); }},
      {"before itself", [&] { a->SetParentP(parent.get(), a.get()); }},
      {"after itself", [&] { a->SetParentN(parent.get(), a.get()); }},
      {"after a detached node", [&] { a->SetParentN(parent.get(), loose.get()); }},
      {"a loose node after a detached node", [&] { loose->SetParentN(parent.get(), loose.get()); }},
  };
  for (const Case &cs : cases) {
    SCOPED_TRACE(cs.what);
    LogCapture logs;
    SetParentLog log;
    cs.call();
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(logs.count(EB_LOG_WARNING), 1) << logs.all();
    EXPECT_TRUE(ChildrenAre(parent.get(), {"a", "b"}));
    EXPECT_TRUE(ChildrenAre(other.get(), {"s"}));
    EXPECT_EQ(loose->GetParent(), nullptr);
    // a keeps 2 references: the test's and the parent's.
    EXPECT_EQ(a->GetRef(), 2);
  }
}

TEST_F(NodeTreeTest, DescendantsComeDepthFirstAndAncestryFollowsTheTree) {
  auto root = Node("root");
  auto a = Node("a"), a1 = Node("a1"), a2 = Node("a2"), a21 = Node("a21"), b = Node("b");
  TestCamera *camera = newKitObject<TestCamera>(TestCameraId, "cam");
  a->SetParentT(root.get());
  a1->SetParentT(a.get());
  a2->SetParentT(a.get());
  a21->SetParentT(a2.get());
  b->SetParentT(root.get());
  // The camera joins a2 after a21, so it comes after a21 in the walk.
  camera->SetParentT(a2.get());
  camera->Release();

  CEBPtrArray<ZnNode> all;
  root->GetChildren(&all);
  std::string order;
  for (ZnNode *n : all)
    order += std::string(n->GetName().GetView()) + " ";
  // Depth first, each node before its children: a, then a's subtree a1, a2, a21, cam, then b. The
  // root itself is not listed.
  EXPECT_EQ(order, "a a1 a2 a21 cam b ");
  CEBPtrArray<ZnNode> none;
  b->GetChildren(&none);
  EXPECT_EQ(none.GetSize(), 0);

  EXPECT_TRUE(root->IsAncestorOf(a21.get()));
  EXPECT_TRUE(a21->IsDescendantOf(root.get()));
  EXPECT_FALSE(a1->IsAncestorOf(a21.get()));
  // Neither query counts a node as its own relative.
  EXPECT_FALSE(a21->IsAncestorOf(a21.get()));
  EXPECT_FALSE(a21->IsDescendantOf(a21.get()));
  // Asking about a null node gives false.
  EXPECT_FALSE(root->IsDescendantOf(nullptr));

  // A uint32_t argument selects the overloads that take a class id instead of a node. For 115 the
  // test expects true from root and a2 and false from a1.
  EXPECT_TRUE(root->IsAncestorOf(uint32_t{115}));
  EXPECT_TRUE(a2->IsAncestorOf(uint32_t{115}));
  EXPECT_FALSE(a1->IsAncestorOf(uint32_t{115}));
  // GetAncester returns the nearest ancestor of the given class, here a2, the camera's parent.
  EXPECT_EQ(camera->GetAncester(TestNodeId), a2.get());
  EXPECT_EQ(camera->GetAncester(115), nullptr);
  EXPECT_TRUE(a21->IsDescendantOf(uint32_t{103}));
  EXPECT_FALSE(root->IsDescendantOf(uint32_t{103}));
  EXPECT_EQ(root->GetAncester(103), nullptr);
}

TEST_F(NodeTreeTest, ANewNodeIsOpaqueWhiteWithZeroMatrixAndBlendingOff) {
  auto a = Node("a");
  const float *color = a->GetLocalColor();
  EXPECT_EQ(std::vector<float>(color, color + 4), (std::vector<float>{1, 1, 1, 1}));
  // The local matrix starts as all zeros, not the identity.
  EXPECT_TRUE(a->GetLocalMatrix()->IsZero());
  const PXWBLENDMODE *blend = a->GetLocalBlendMode();
  EXPECT_EQ(blend->enabled, 0);
  EXPECT_EQ(blend->srcFactor, 0u);
  EXPECT_EQ(blend->dstFactor, 0u);
  EXPECT_EQ(blend->equation, 0u);
  // The transformation data's colour is the same array the node reports.
  EXPECT_EQ(a->GetTransformationData()->GetColor(), a->GetLocalColor());
}

TEST_F(NodeTreeTest, ADeepCopyCopiesTheSubtreeAndLeavesOutWhatCannotBeCopied) {
  auto root = Node("root");
  auto a = Node("a"), b = Node("b"), b1 = Node("b1"), bad = Node("bad"), badChild = Node("under bad");
  a->translation[0] = 7;
  a->SetParentT(root.get());
  b->SetParentT(root.get());
  b1->SetParentT(b.get());
  bad->SetParentT(b.get());
  badChild->SetParentT(bad.get());
  // Marking bad makes the deep copy leave out bad and, with it, under bad.
  bad->uncopyable = true;

  LogCapture logs;
  Held<ZnNode> copy(root->CloneDeep());
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), root.get());
  EXPECT_EQ(copy->GetRef(), 1);
  // The node left out is named in a warning.
  EXPECT_TRUE(logs.contains("bad", EB_LOG_WARNING)) << logs.all();
  // Names are kept unique among the scene's nodes: the copies are numbered.
  EXPECT_TRUE(ChildrenAre(copy.get(), {"a (2)", "b (2)"}));
  ZnNode *copyA = copy->GetFirstChild();
  ZnNode *copyB = copy->GetLastChild();
  EXPECT_NE(copyA, a.get());
  EXPECT_EQ(dynamic_cast<TestNode *>(copyA)->translation[0], 7);
  EXPECT_TRUE(ChildrenAre(copyB, {"b1 (2)"}));
  // Each copied child is held by its parent alone.
  EXPECT_EQ(copyA->GetRef(), 1);
  EXPECT_EQ(copyB->GetFirstChild()->GetRef(), 1);

  const int32_t before = ZnNode::GetArray()->GetSize();
  copy.reset();
  // The copy was root, a, b and b1, four nodes, and all four go with it. bad and under bad were
  // never copied.
  EXPECT_EQ(ZnNode::GetArray()->GetSize(), before - 4);
  // A deep copy rooted at an uncopyable node is null.
  EXPECT_EQ(Held<ZnNode>(bad->CloneDeep()), nullptr);
}

TEST_F(NodeTreeTest, LookUpByNameFindsTheFirstListedNode) {
  auto a = Node("Alpha"), b = Node("alpha"), unnamed = Node("");
  // Lookup ignores case and returns the first match in the node array: "Alpha", which was made
  // before "alpha".
  EXPECT_EQ(ZnNode::GetNode("ALPHA"), a.get());
  // An empty name finds the node named "".
  EXPECT_EQ(ZnNode::GetNode(""), unnamed.get());
  EXPECT_EQ(ZnNode::GetNode("beta"), nullptr);
}

} // namespace
