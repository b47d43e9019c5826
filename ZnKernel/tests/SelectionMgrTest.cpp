/*
 * Behaviour tests for the selection manager, each comparing what SelectionEvents recorded with an
 * expected text. They set the order of announcements: each object first as an object, then as
 * every kind it derives from, then SelectionChanged and the change events of the kinds concerned.
 * Repeated selects and unselects stay silent, and a Block/UnBlock batch commits only the net
 * difference. They also cover which object is the single one, tool exclusivity and time ranges.
 * Resources are selected last to first. Released objects leave the selection at once: outside a
 * batch, inside one, during a commit, and across a kernel restart.
 */
#include "SelectionFixture.h"

using namespace zntest;

namespace {

// What selecting a node named "a" announces.
const char *const kNodeSelect = "ObjectSelect(a) UnknownSelect(a) NodeSelect(a) SelectionChanged "
                                "ObjectSelectionChanged UnknownSelectionChanged NodeSelectionChanged";

TEST_F(SelectionTest, SelectingANodeAnnouncesItThenTheKindsThatChanged) {
  auto a = Node("a");
  SelectionEvents events(Selection());
  Selection()->Select(a.get());
  EXPECT_EQ(events.Take(), kNodeSelect);
  EXPECT_EQ(Names(Selection()->GetMultipleObjects()), "a");
  EXPECT_EQ(Names(Selection()->GetMultipleUnknowns()), "a");
  EXPECT_EQ(Names(Selection()->GetMultipleNodes()), "a");
  EXPECT_EQ(Selection()->GetSingleObject(), a.get());
  EXPECT_EQ(Selection()->GetSingleUnknown(), a.get());
  EXPECT_EQ(Selection()->GetSingleNode(), a.get());
  EXPECT_EQ(Selection()->GetSingleGeometry(), nullptr);
  EXPECT_TRUE(Selection()->IsSelected(a.get()));

  // Selecting what is already selected, or unselecting what is not, announces nothing.
  Selection()->Select(a.get());
  EXPECT_EQ(events.Take(), "");
  Selection()->UnSelect(a.get());
  EXPECT_EQ(events.Take(), "ObjectUnSelect(a) UnknownUnSelect(a) NodeUnSelect(a) SelectionChanged "
                           "ObjectSelectionChanged UnknownSelectionChanged NodeSelectionChanged");
  Selection()->UnSelect(a.get());
  EXPECT_EQ(events.Take(), "");
}

// Inside a batch the per-object events come in the order of selection, and each change event comes
// once at UnBlock in a fixed order of kinds (Geometry, Interpolator, Shader, Sound) rather than
// the order of selection. The channel is announced as an interpolator and not as an unknown, so
// the sound is the single unknown.
TEST_F(SelectionTest, EachKindIsAnnouncedForWhatTheObjectDerivesFrom) {
  Held<TestGeometry> geometry(newKitObject<TestGeometry>(TestGeometryId, "g"));
  Held<TestShader> shader(newKitObject<TestShader>(TestShaderId, "sh"));
  Held<TestSound> sound(newKitObject<TestSound>(TestSoundId, "so"));
  Held<TestDynamicF64> channel(newDynamicF64(1, "ch"));
  SelectionEvents events(Selection());
  Selection()->Block();
  Selection()->Select(geometry.get());
  Selection()->Select(shader.get());
  Selection()->Select(sound.get());
  Selection()->Select(channel.get());
  Selection()->UnBlock();
  EXPECT_EQ(events.Take(), "ObjectSelect(g) UnknownSelect(g) GeometrySelect(g) "
                           "ObjectSelect(sh) UnknownSelect(sh) ShaderSelect(sh) "
                           "ObjectSelect(so) UnknownSelect(so) SoundSelect(so) "
                           "ObjectSelect(ch) InterpolatorSelect(ch) "
                           "SelectionChanged ObjectSelectionChanged UnknownSelectionChanged "
                           "GeometrySelectionChanged InterpolatorSelectionChanged ShaderSelectionChanged "
                           "SoundSelectionChanged");
  EXPECT_EQ(Selection()->GetSingleInterpolator(), channel.get());
  EXPECT_EQ(Selection()->GetSingleShader(), shader.get());
  EXPECT_EQ(Selection()->GetSingleSound(), sound.get());
  EXPECT_EQ(Selection()->GetSingleUnknown(), sound.get());
  EXPECT_EQ(Names(Selection()->GetMultipleGeometries()), "g");
}

// Both directions for every kind: an object is announced first as an object,
// then as each kind it derives from; leaving mirrors entering, and the kinds'
// change events follow in the same order.
TEST_F(SelectionTest, EveryKindAnnouncesItsSelectAndItsUnSelect) {
  struct Case {
    std::function<CEBFactoryObject *()> make;
    std::vector<std::string> kinds;
  };
  // The kinds after Object that each class is expected to announce.
  const Case cases[] = {
      // Keyframes have no name of their own.
      {[] { return new TestKeyframe; }, {}},
      {[] { return newTestObject("x"); }, {"Unknown"}},
      {[] { return newKitObject<TestNode>(TestNodeId, "x"); }, {"Unknown", "Node"}},
      {[] { return newKitObject<TestCamera>(TestCameraId, "x"); }, {"Unknown", "Node"}},
      {[] { return newKitObject<TestGeometry>(TestGeometryId, "x"); }, {"Unknown", "Geometry"}},
      {[] { return newKitObject<TestImage>(TestImageId, "x"); }, {"Unknown"}},
      {[] { return newKitObject<TestShader>(TestShaderId, "x"); }, {"Unknown", "Shader"}},
      {[] { return newKitObject<TestSound>(TestSoundId, "x"); }, {"Unknown", "Sound"}},
      {[] { return newDynamicF64(1, "x"); }, {"Interpolator"}},
      {[] { return newKitObject<TestTool>(TestToolId, "x"); }, {"Tool"}},
  };
  for (const Case &c : cases) {
    Held<CEBFactoryObject> object(c.make());
    ASSERT_NE(object, nullptr);
    SCOPED_TRACE(object->GetClassNameA().GetView());
    const std::string name(object->GetName().GetView());
    // For a node and "Select" this gives "ObjectSelect(x) UnknownSelect(x) NodeSelect(x)
    // SelectionChanged ObjectSelectionChanged UnknownSelectionChanged NodeSelectionChanged"; a
    // keyframe with an empty name gives "ObjectSelect() SelectionChanged ObjectSelectionChanged".
    auto expected = [&](const std::string &what) {
      std::string events = "Object" + what + "(" + name + ")";
      for (const std::string &kind : c.kinds)
        events += " " + kind + what + "(" + name + ")";
      events += " SelectionChanged ObjectSelectionChanged";
      for (const std::string &kind : c.kinds)
        events += " " + kind + "SelectionChanged";
      return events;
    };
    SelectionEvents events(Selection());
    Selection()->Select(object.get());
    EXPECT_EQ(events.Take(), expected("Select"));
    Selection()->UnSelect(object.get());
    EXPECT_EQ(events.Take(), expected("UnSelect"));
    EXPECT_EQ(Selection()->GetMultipleObjects()->GetSize(), 0);
  }

  ZnResource resource;
  resource.SetName("x");
  SelectionEvents events(Selection());
  Selection()->Select(&resource);
  // A resource announces only its resource events, with no Object event.
  EXPECT_EQ(events.Take(), "ResourceSelect(x) SelectionChanged ResourceSelectionChanged");
  Selection()->UnSelect(&resource);
  EXPECT_EQ(events.Take(), "ResourceUnSelect(x) SelectionChanged ResourceSelectionChanged");

  // A range of keyframes is selected as a time range and left by the empty
  // one.
  Selection()->Select(4.0f, 1.0f);
  // Reversed bounds are stored in order, and SelectionChanged comes before the time event.
  EXPECT_EQ(events.Take(), "SelectionChanged TimeSelectionChanged(1,4)");
  Selection()->Select(0.0f, 0.0f);
  EXPECT_EQ(events.Take(), "SelectionChanged TimeSelectionChanged(0,0)");
}

// During a batch the getters still show the selection from before the batch. A nested
// Block/UnBlock does not commit while the outer batch is open, so b is not selected. b is selected
// and then unselected, so the outer UnBlock finds no difference and announces nothing.
TEST_F(SelectionTest, ABatchShowsTheOldSelectionAndCommitsOnlyTheDifference) {
  auto a = Node("a"), b = Node("b");
  Selection()->Select(a.get());
  SelectionEvents events(Selection());
  Selection()->Block();
  Selection()->Select(b.get());
  Selection()->UnSelect(b.get());
  Selection()->Block();
  Selection()->Select(b.get());
  Selection()->UnBlock();
  EXPECT_EQ(Names(Selection()->GetMultipleNodes()), "a");
  EXPECT_FALSE(Selection()->IsSelected(b.get()));
  Selection()->UnSelect(b.get());
  Selection()->UnBlock();
  EXPECT_EQ(events.Take(), "");

  CEBPtrArray<ZnNode> same;
  same.AddLast(a.get());
  Selection()->ReplaceNodes(&same);
  // Replacing the nodes with the same set changes nothing and stays silent.
  EXPECT_EQ(events.Take(), "");
}

// The single node is the one selected last. Unselecting it while two others remain leaves no
// single, and once only one is left that one becomes the single.
TEST_F(SelectionTest, TheSinglePointerFollowsAdditionsAndRemovals) {
  auto a = Node("a"), b = Node("b"), c = Node("c");
  for (auto *n : {a.get(), b.get(), c.get()})
    Selection()->Select(n);
  EXPECT_EQ(Selection()->GetSingleNode(), c.get());
  Selection()->UnSelect(c.get());
  EXPECT_EQ(Selection()->GetSingleNode(), nullptr);
  EXPECT_EQ(Selection()->GetSingleObject(), nullptr);
  Selection()->UnSelect(a.get());
  EXPECT_EQ(Selection()->GetSingleNode(), b.get());
  EXPECT_EQ(Selection()->GetSingleObject(), b.get());
  // Unselecting one that is not the single leaves the single alone.
  Selection()->Select(a.get());
  Selection()->Select(c.get());
  Selection()->UnSelect(a.get());
  EXPECT_EQ(Selection()->GetSingleNode(), c.get());
}

// Unselecting many at once must leave what unselecting them one by one leaves,
// whether or not anybody watches them go one by one.
TEST_F(SelectionTest, ReplacingLeavesTheSameSelectionWithAndWithoutListeners) {
  // ReplaceNodes with [e, b] after a, b, c, d: a, c and d leave, b stays and e enters. The objects
  // read "b t e", because those that stay keep their places and the newcomer goes last. e becomes
  // the single node and the single object.
  for (bool watched : {false, true}) {
    SCOPED_TRACE(watched ? "watched" : "unwatched");
    auto a = Node("a"), b = Node("b"), c = Node("c"), d = Node("d"), e = Node("e");
    Held<TestTool> tool(newKitObject<TestTool>(TestToolId, "t"));
    for (auto *n : {a.get(), b.get(), c.get(), d.get()})
      Selection()->Select(n);
    Selection()->Select(tool.get());
    std::unique_ptr<SelectionEvents> events(watched ? new SelectionEvents(Selection()) : nullptr);
    CEBPtrArray<ZnNode> next;
    next.AddLast(e.get());
    next.AddLast(b.get());
    Selection()->ReplaceNodes(&next);
    EXPECT_EQ(Names(Selection()->GetMultipleNodes()), "b e");
    EXPECT_EQ(Names(Selection()->GetMultipleObjects()), "b t e");
    EXPECT_EQ(Selection()->GetSingleNode(), e.get());
    EXPECT_EQ(Selection()->GetSingleObject(), e.get());
    if (events)
      EXPECT_EQ(events->Take(), "ObjectUnSelect(a) UnknownUnSelect(a) NodeUnSelect(a) "
                                "ObjectUnSelect(c) UnknownUnSelect(c) NodeUnSelect(c) "
                                "ObjectUnSelect(d) UnknownUnSelect(d) NodeUnSelect(d) "
                                "ObjectSelect(e) UnknownSelect(e) NodeSelect(e) SelectionChanged "
                                "ObjectSelectionChanged UnknownSelectionChanged NodeSelectionChanged");
    CEBPtrArray<ZnNode> one;
    one.AddLast(c.get());
    Selection()->UnSelectNodes();
    Selection()->SelectNodes(&one);
    // The cast picks the array overload; replacing with no array empties the nodes, and the tool
    // becomes the single object.
    Selection()->ReplaceNodes(static_cast<CEBPtrArray<ZnNode> *>(nullptr));
    EXPECT_EQ(Names(Selection()->GetMultipleObjects()), "t");
    EXPECT_EQ(Selection()->GetSingleObject(), tool.get());
    EXPECT_EQ(Selection()->GetSingleNode(), nullptr);
    Selection()->UnSelectTools();
    EXPECT_EQ(Selection()->GetSingleTool(), nullptr);
    EXPECT_EQ(Selection()->GetMultipleObjects()->GetSize(), 0);
  }
}

TEST_F(SelectionTest, TheToolSelectionIsExclusive) {
  Held<TestTool> first(newKitObject<TestTool>(TestToolId, "first"));
  Held<TestTool> second(newKitObject<TestTool>(TestToolId, "second"));
  auto a = Node("a");
  Selection()->Select(first.get());
  Selection()->Select(a.get());
  SelectionEvents events(Selection());
  Selection()->Select(second.get());
  // Selecting a second tool first unselects the first one; the selected node is not touched.
  EXPECT_EQ(events.Take(), "ObjectUnSelect(first) ToolUnSelect(first) ObjectSelect(second) ToolSelect(second) "
                           "SelectionChanged ObjectSelectionChanged ToolSelectionChanged");
  EXPECT_EQ(Selection()->GetSingleTool(), second.get());
  EXPECT_EQ(Names(Selection()->GetMultipleObjects()), "a second");
  // Selecting the selected tool again changes nothing.
  Selection()->Select(second.get());
  EXPECT_EQ(events.Take(), "");
}

// IsSelected(5, 2) is false even though the range was given as (5, 2), so the check compares the
// stored order. For a single time the begin counts as inside and the end does not.
TEST_F(SelectionTest, TheTimeRangeIsOrderedAndAnnouncedWhenItChanges) {
  SelectionEvents events(Selection());
  Selection()->Select(5.0f, 2.0f);
  EXPECT_EQ(events.Take(), "SelectionChanged TimeSelectionChanged(2,5)");
  EXPECT_EQ(Selection()->GetBeginTime(), 2.0f);
  EXPECT_EQ(Selection()->GetEndTime(), 5.0f);
  EXPECT_TRUE(Selection()->IsSelected(2.0f, 5.0f));
  EXPECT_FALSE(Selection()->IsSelected(5.0f, 2.0f));
  EXPECT_TRUE(Selection()->IsSelected(2.0f));
  EXPECT_FALSE(Selection()->IsSelected(5.0f));
  Selection()->Select(2.0f, 5.0f);
  EXPECT_EQ(events.Take(), "");
}

TEST_F(SelectionTest, ResourcesAreSelectedLastToFirst) {
  ZnResource first, second;
  first.SetName("R1");
  second.SetName("R2");
  CEBPtrArray<ZnResource> both;
  both.AddLast(&first);
  both.AddLast(&second);
  SelectionEvents events(Selection());
  Selection()->SelectResources(&both);
  // The resources are announced from the last in the array to the first, so the first one ends up
  // as the single resource.
  EXPECT_EQ(events.Take(), "ResourceSelect(R2) ResourceSelect(R1) SelectionChanged ResourceSelectionChanged");
  EXPECT_EQ(Selection()->GetSingleResource(), &first);
  EXPECT_TRUE(Selection()->IsSelected(&second));
  Selection()->ReplaceResources(&second);
  // R2 stays selected, so only R1 is announced as leaving.
  EXPECT_EQ(events.Take(), "ResourceUnSelect(R1) SelectionChanged ResourceSelectionChanged");
  EXPECT_EQ(Selection()->GetSingleResource(), &second);
  Selection()->UnSelectResources();
  EXPECT_EQ(Selection()->GetMultipleResources()->GetSize(), 0);
  EXPECT_EQ(events.Take(), "ResourceUnSelect(R2) SelectionChanged ResourceSelectionChanged");
}

// Releasing the last reference of a selected object unselects it at once, with the full set of
// announcements.
TEST_F(SelectionTest, AReleasedObjectLeavesTheSelectionAtOnce) {
  auto a = Node("a"), b = Node("b");
  Selection()->Select(a.get());
  Selection()->Select(b.get());
  SelectionEvents events(Selection());
  a.reset();
  EXPECT_EQ(events.Take(), "ObjectUnSelect(a) UnknownUnSelect(a) NodeUnSelect(a) SelectionChanged "
                           "ObjectSelectionChanged UnknownSelectionChanged NodeSelectionChanged");
  EXPECT_EQ(Names(Selection()->GetMultipleObjects()), "b");
  EXPECT_EQ(Selection()->GetSingleNode(), b.get());
}

TEST_F(SelectionTest, AnObjectReleasedInsideABatchLeavesBothSelectionsWhileAlive) {
  auto a = Node("a"), b = Node("b"), c = Node("c");
  Selection()->Select(a.get());
  SelectionEvents events(Selection());
  Selection()->Block();
  Selection()->Select(b.get());
  Selection()->Select(c.get());
  // Released while selected before the batch and in it: its leaving is
  // announced now, while it still exists.
  a.reset();
  // Only the per-object events are announced now; the change events wait for the commit.
  EXPECT_EQ(events.Take(), "ObjectUnSelect(a) UnknownUnSelect(a) NodeUnSelect(a)");
  // The pre-batch view held only a, so it is now empty.
  EXPECT_EQ(Selection()->GetMultipleObjects()->GetSize(), 0);
  // Selected only inside the batch: it simply never enters.
  b.reset();
  EXPECT_EQ(events.Take(), "");
  Selection()->UnBlock();
  EXPECT_EQ(events.Take(), "ObjectSelect(c) UnknownSelect(c) NodeSelect(c) SelectionChanged "
                           "ObjectSelectionChanged UnknownSelectionChanged NodeSelectionChanged");
  EXPECT_EQ(Names(Selection()->GetMultipleNodes()), "c");

  // A batch whose only change was a release still announces it.
  Selection()->Block();
  c.reset();
  Selection()->UnBlock();
  EXPECT_EQ(events.Take(), "ObjectUnSelect(c) UnknownUnSelect(c) NodeUnSelect(c) SelectionChanged "
                           "ObjectSelectionChanged UnknownSelectionChanged NodeSelectionChanged");
  EXPECT_EQ(Selection()->GetMultipleObjects()->GetSize(), 0);
}

// The hook releases b while a's entry is being announced, in the middle of the commit that would
// also select b. b is cleared before Release, so the hook releases it only once.
TEST_F(SelectionTest, AnObjectReleasedWhileACommitRunsIsNotSelectedAfterwards) {
  auto a = Node("a");
  TestNode *b = newKitObject<TestNode>(TestNodeId, "b");
  SelectionEvents events(Selection());
  // A listener that drops the last reference of b as soon as a enters.
  events.onEvent = [&](const std::string &event) {
    if (event == "NodeSelect(a)" && b) {
      TestNode *going = b;
      b = nullptr;
      going->Release();
    }
  };
  CEBPtrArray<ZnNode> both;
  both.AddLast(a.get());
  both.AddLast(b);
  Selection()->SelectNodes(&both);
  EXPECT_EQ(Names(Selection()->GetMultipleObjects()), "a");
  EXPECT_EQ(Selection()->GetMultipleNodes()->GetSize(), 1);
  EXPECT_EQ(Selection()->GetSingleNode(), a.get());
}

// A listener selecting the tool in answer to the last change event gets that edit announced in
// full right after the first announcement ends.
TEST_F(SelectionTest, AListenerMayEditTheSelectionInABatchOfItsOwn) {
  auto a = Node("a");
  Held<TestTool> tool(newKitObject<TestTool>(TestToolId, "t"));
  SelectionEvents events(Selection());
  events.onEvent = [&](const std::string &event) {
    if (event == "NodeSelectionChanged")
      Selection()->Select(tool.get());
  };
  Selection()->Select(a.get());
  EXPECT_EQ(events.Take(), std::string(kNodeSelect) +
                               " ObjectSelect(t) ToolSelect(t) SelectionChanged ObjectSelectionChanged "
                               "ToolSelectionChanged");
  EXPECT_EQ(Selection()->GetSingleTool(), tool.get());
}

TEST_F(SelectionTest, ReleasedObjectsLeaveTheSelectionWhileStoppedAndAfterARestart) {
  auto early = Node("early");
  Selection()->Select(early.get());
  // After the kernel is stopped, releasing a selected object still removes it from the selection.
  znkernelUnInitialize();
  early.reset();
  EXPECT_EQ(Selection()->GetMultipleObjects()->GetSize(), 0);

  ASSERT_TRUE(znkernelInitialize(nullptr, nullptr));
  // After a restart the test classes must be registered again before any node can be made.
  ASSERT_TRUE(registerNodeTestClasses());
  auto a = Node("a");
  Selection()->Select(a.get());
  ASSERT_TRUE(Selection()->IsSelected(a.get()));
  a.reset();
  EXPECT_EQ(Selection()->GetMultipleObjects()->GetSize(), 0);
  EXPECT_EQ(Selection()->GetSingleNode(), nullptr);
}

} // namespace
