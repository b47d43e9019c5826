// The two tool bars of the main window: pasting a keyframe clip several
// times, and copying a node several times under a chosen parent.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CEBMemoryStream.h"
#include "CUIComponent.h"
#include "TrellisStart.h"
#include "ZnKernel.h"
#include "Zinkraft3Kit.h"
#include "kit/KernelKit.h"
#include "kit/LogCapture.h"
#include "kit/NodeKit.h"
#include "kit/QtApp.h"

namespace {

using zntest::Held;

using z3test::kSceneId;
constexpr uint32_t kCopyKeyframeId = 2213;
constexpr uint32_t kCopyNodeId = 2214;
using z3test::kTransformNodeId;
constexpr uint32_t kPosition = 1792;

// Each test gets a fresh main window, named "Main" so that the tool bar classes find it, and a new
// scene set as the context's scene. Time runs over 0..100000 and starts at 0, nothing is selected
// and the history is empty. TearDown undoes this, so clipboard entries, selections and undo steps
// never carry over into the next test.
class CopyToolBar : public ::testing::Test {
protected:
  void SetUp() override {
    zntest::qtApp();
    // A fatal failure here ends SetUp, so the test body never runs without an initialised kernel.
    ASSERT_TRUE(trellisInitialize(nullptr, nullptr));
    main = std::make_unique<QMainWindow>();
    main->setObjectName("Main");
    // The repository hands back a factory object, which is cast through CEBFactoryObject to the
    // scene type and held in scene for the whole test.
    scene.reset(static_cast<ZnSceneNode *>(
        static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kSceneId, nullptr, 0))));
    ASSERT_NE(scene, nullptr);
    scene->SetName("Scene");
    ZnContext::SetSceneNode(scene.get());
    // Pasted clips start at the current time, so the tests expect key times counted from 0 unless
    // a test moves the time itself (200 in TheClipGoesToTheOneObjectThatOwnsASelectedChannel).
    ZnContext::GetTimeMgr()->SetRange(0, 100000);
    ZnContext::GetTimeMgr()->SetAbs(0);
    ZnContext::GetSelectionMgr()->UnSelectObjects();
    // Steps() reads the history size, so the history must start empty for the expected step counts
    // to hold.
    ZnContext::GetHistory()->Clear();
  }
  void TearDown() override {
    // The window goes first and takes its tool bars with it. The first test counts the components
    // this removes.
    main.reset();
    // Clips left from one test would otherwise sit on the clipboard in the next test, which
    // expects an empty one.
    ZnContext::GetClipboard()->DeleteAll();
    ZnContext::GetSelectionMgr()->UnSelectObjects();
    // The context drops the scene here, before the fixture's scene member is released.
    ZnContext::SetSceneNode(nullptr);
    ZnContext::GetHistory()->Clear();
  }

  // The tool bar the class adds to "Main"; null when it added none.
  QToolBar *Bar(uint32_t classId) {
    // Making the class is what adds its tool bar. A null instance means no bar was added, as
    // happens without a main window. The instance itself is not kept.
    if (!CEBRepository::CreateInstance(classId, nullptr, 0))
      return nullptr;
    const QList<QToolBar *> bars = main->findChildren<QToolBar *>();
    // The bar just added is taken to be the last QToolBar child of the window.
    return bars.isEmpty() ? nullptr : bars.last();
  }
  static QToolButton *Button(QToolBar *bar) {
    // The bar's own extension button is a tool button too.
    for (QToolButton *button : bar->findChildren<QToolButton *>())
      if (button->toolTip() == bar->windowTitle())
        return button;
    // Null when no tool button carries the bar's title as its tool tip.
    return nullptr;
  }

  // Test nodes are read with their names, so that they come named; the
  // others are made from their default texts and named after.
  template <class T = ZnNode> T *Node(uint32_t classId, const char *name, ZnNode *parent = nullptr) {
    T *node = classId == zntest::TestNodeId
                  ? z3test::ReadInstance<T>(classId, std::string("Name { \"") + name + "\" }")
                  : zntest::newKitObject<T>(classId, name);
    // With no parent given, the node goes under the scene root.
    node->SetParentT(parent ? parent : scene.get());
    // The creation reference is dropped once the node is attached, so callers never release what
    // Node returns.
    node->Release();
    return node;
  }
  // Only nodes whose parent is parent itself are kept, in the order GetChildren gives them. The
  // result is the names of the direct children.
  std::vector<std::string> Children(ZnNode *parent) {
    CEBPtrArray<ZnNode> children;
    parent->GetChildren(&children);
    std::vector<std::string> names;
    for (ZnNode *child : children)
      if (child->GetParent() == parent)
        names.emplace_back(child->GetName().GetView());
    return names;
  }
  // The number of undo steps recorded since SetUp cleared the history.
  int32_t Steps() { return ZnContext::GetHistory()->GetSize(); }

  std::unique_ptr<QMainWindow> main;
  // Released when the fixture is destroyed, after TearDown has already cleared the context's
  // scene.
  Held<ZnSceneNode> scene;
};

// Each bar is checked for its title, its spin boxes, its 28 x 28 button with help text and
// shortcut, and the shared "Parent" combo box.
TEST_F(CopyToolBar, BothToolBarsAreBuiltInMainFromTheDefaultText) {
  struct Expected {
    uint32_t classId;
    const char *label;
    const char *accelerator;
    std::vector<std::pair<const char *, const char *>> boxes; // name, help
    const char *buttonHelp;
  };
  // Only the keyframe bar has an "interleave" box. The node bar has just "copies".
  const Expected expected[] = {
      {kCopyKeyframeId,
       "Paste keyframes",
       "Ctrl+Shift+K",
       {{"copies", "Here you can indicate how many times you want to paste the copied key frame(s)"},
        {"interleave", "In this box, you can choose how many frames will be left empty between each pair of copies"}},
       "This icon is used to paste the copied key frames"},
      {kCopyNodeId,
       "Copy nodes",
       "Ctrl+Shift+N",
       {{"copies", "In this box, you can choose how many copies are taken of the object you have selected in the tree "
                   "view"}},
       "This icon is used to paste the selected pasted objects"},
  };
  for (const Expected &e : expected) {
    SCOPED_TRACE(e.label);
    QToolBar *bar = Bar(e.classId);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->windowTitle().toStdString(), e.label);
    for (const auto &[name, help] : e.boxes) {
      auto *box = bar->findChild<QSpinBox *>(name);
      ASSERT_NE(box, nullptr) << name;
      EXPECT_EQ(box->maximum(), 99999);
      EXPECT_EQ(box->value(), box->minimum());
      // Interleave may be 0, for copies back to back, while at least one copy is needed. Both
      // boxes start at their minimum.
      EXPECT_EQ(box->minimum(), std::string(name) == "interleave" ? 0 : 1);
      EXPECT_EQ(box->toolTip().toStdString(), std::string(name) == "copies" ? "Copies" : "Interleave");
      EXPECT_EQ(box->whatsThis().toStdString(), help);
    }
    QToolButton *button = Button(bar);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->minimumSize(), QSize(28, 28));
    EXPECT_EQ(button->maximumSize(), QSize(28, 28));
    EXPECT_EQ(button->whatsThis().toStdString(), e.buttonHelp);
    EXPECT_EQ(button->shortcut().toString().toStdString(), e.accelerator);
    // The icon comes from the program's folder.
    EXPECT_FALSE(button->icon().isNull());
  }
  // The combo box is looked up on the window rather than on a bar. Its first two items are fixed
  // choices, which is why Items() skips them.
  auto *parent = main->findChild<QComboBox *>("Parent");
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->width(), 200);
  EXPECT_EQ(parent->toolTip().toStdString(), "Parent");
  EXPECT_EQ(parent->whatsThis().toStdString(), "Here you can choose, to which parent the copies will be attached");
  EXPECT_EQ(parent->itemText(0).toStdString(), "Current parent");
  EXPECT_EQ(parent->itemText(1).toStdString(), "Previous copy");

  // Each component lives as long as its tool bar.
  const int32_t components = CUIComponent::GetArray()->GetSize();
  main.reset();
  // Two components are gone, one for each bar made above.
  EXPECT_EQ(CUIComponent::GetArray()->GetSize(), components - 2);
}

TEST_F(CopyToolBar, WithoutAMainWindowNoToolBarIsMade) {
  main.reset();
  zntest::LogCapture log;
  // With no window to attach to, creating either class yields null and logs a message.
  EXPECT_EQ(CEBRepository::CreateInstance(kCopyKeyframeId, nullptr, 0), nullptr);
  EXPECT_EQ(CEBRepository::CreateInstance(kCopyNodeId, nullptr, 0), nullptr);
  EXPECT_TRUE(log.contains("no main window")) << log.all();
}

// --- Pasting keyframes ---------------------------------------------------------------

class CopyKeyframes : public CopyToolBar {
protected:
  // The source node gets position keys at times 0 and 40, which every pasted clip in these tests
  // carries.
  void SetUp() override {
    CopyToolBar::SetUp();
    bar = Bar(kCopyKeyframeId);
    ASSERT_NE(bar, nullptr);
    source = Node(kTransformNodeId, "Source");
    zntest::addKey(Position(source), 0.0f, 1.0);
    zntest::addKey(Position(source), 40.0f, 2.0);
  }
  // The source's position channel, looked up in the node's record by its id.
  static ZnInterpolator *Position(ZnNode *node) { return node->GetRecord().Find(kPosition); }
  // The clip of the source's position over [0, range), on the clipboard.
  void Copy(float range) {
    // The clip covers [0, range) and holds the source's position channel as one group.
    ZnKeyframeInstance clip(0.0f, range);
    clip.AddInterpolator(Position(source));
    clip.AddGroup();
    // The clip is stored as a resource and pushed onto the clipboard. Paste takes the top entry.
    ZnResource *stored = ZnContext::GetResourceLoader()->SaveKeyframe(&clip, 0, 0);
    ASSERT_NE(stored, nullptr);
    ZnContext::GetClipboard()->Add(stored);
  }
  void Paste(int copies, int interleave) {
    bar->findChild<QSpinBox *>("copies")->setValue(copies);
    bar->findChild<QSpinBox *>("interleave")->setValue(interleave);
    // The click runs the paste at once, so the keys and history steps can be checked right after
    // Paste returns.
    Button(bar)->click();
  }

  QToolBar *bar = nullptr;
  ZnNode *source = nullptr;
};

TEST_F(CopyKeyframes, CopiesFollowEachOtherWithTheInterleaveBetween) {
  ZnNode *to = Node(kTransformNodeId, "To");
  Copy(400);
  ZnContext::GetSelectionMgr()->Select(to);
  Paste(3, 2);
  // 40 ms a frame: 400 + 2 x 40 between the starts.
  EXPECT_EQ(zntest::keyTimes(Position(to)), "0 40 480 520 960 1000");
  // The three copies leave three undo steps.
  EXPECT_EQ(Steps(), 3);
}

TEST_F(CopyKeyframes, NothingIsPastedWithoutAClipOnTopOfTheClipboard) {
  ZnNode *to = Node(kTransformNodeId, "To");
  ZnContext::GetSelectionMgr()->Select(to);
  // The first paste has an empty clipboard to work from.
  Paste(2, 0);
  Copy(400);
  // Another resource is pushed above the clip, so the top of the clipboard is no keyframe clip and
  // this second paste must do nothing either.
  ZnContext::GetClipboard()->Add(new ZnResource(2, new CEBMemoryStream(64)));
  Paste(2, 0);
  EXPECT_EQ(zntest::keyTimes(Position(to)), "");
  EXPECT_EQ(Steps(), 0);
}

// Two objects are selected, and both selected channels are A's. A is then the one owner and takes
// the clip, while B, though selected, gets nothing.
TEST_F(CopyKeyframes, TheClipGoesToTheOneObjectThatOwnsASelectedChannel) {
  ZnNode *a = Node(kTransformNodeId, "A");
  ZnNode *b = Node(kTransformNodeId, "B");
  Copy(400);
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  selection->Select(a);
  selection->Select(b);
  selection->Select(Position(a));
  // A second channel of A, so that the selected channels still have one owner.
  selection->Select(a->GetRecord().Find(1793));
  Paste(1, 0);
  EXPECT_EQ(zntest::keyTimes(Position(a)), "0 40");
  EXPECT_EQ(zntest::keyTimes(Position(b)), "");
  // With one channel selected, the clip goes to that channel.
  selection->UnSelectInterpolators();
  // Only B's position channel is selected now. With the time at 200, the clip's keys 0 and 40 land
  // at 200 and 240.
  selection->Select(Position(b));
  ZnContext::GetTimeMgr()->SetAbs(200);
  Paste(1, 0);
  EXPECT_EQ(zntest::keyTimes(Position(b)), "200 240");
}

// Channels of both selected objects selected, the first object's first: no
// one owner, so the clip of two objects' channels (one group each, as the
// track view copies them) goes to the selected objects, a group to each.
TEST_F(CopyKeyframes, ChannelsOfSeveralOwnersSendTheClipToEachOwner) {
  ZnNode *second = Node(kTransformNodeId, "Second");
  zntest::addKey(Position(second), 80.0f, 3.0);
  // Two groups: the source's position (keys 0, 40) and the second node's position (key 80).
  ZnKeyframeInstance clip(0.0f, 400.0f);
  for (ZnNode *from : {source, second}) {
    clip.AddInterpolator(Position(from));
    clip.AddGroup();
  }
  ZnResource *stored = ZnContext::GetResourceLoader()->SaveKeyframe(&clip, 0, 0);
  ASSERT_NE(stored, nullptr);
  ZnContext::GetClipboard()->Add(stored);
  ZnNode *a = Node(kTransformNodeId, "A");
  ZnNode *b = Node(kTransformNodeId, "B");
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  selection->Select(a);
  selection->Select(b);
  selection->Select(Position(a));
  selection->Select(Position(b));
  // Two copies of the 400 ms clip with no interleave start at 0 and 400. A gets the first group,
  // giving 0 40 400 440. B gets the second, giving 80 480.
  Paste(2, 0);
  EXPECT_EQ(zntest::keyTimes(Position(a)), "0 40 400 440");
  EXPECT_EQ(zntest::keyTimes(Position(b)), "80 480");
}

// A good clip's text is edited so that its range is negative or beyond the largest float (1e39).
// The paste must then add no keys and must log the refusal.
TEST_F(CopyKeyframes, AClipWithAHostileRangeIsRefused) {
  ZnNode *to = Node(kTransformNodeId, "To");
  ZnContext::GetSelectionMgr()->Select(to);
  for (const char *range : {"-80", "1e39"}) {
    SCOPED_TRACE(range);
    Copy(80);
    ZnResource *good = ZnContext::GetClipboard()->GetLast();
    CEBStream *stream = good->GetStream();
    // The whole stored text is read from position 0 into a string of the stream's size.
    std::string text(static_cast<std::size_t>(stream->GetSize()), '\0');
    stream->SetPosition(0);
    stream->Read(text.data(), static_cast<int32_t>(text.size()));
    const std::size_t at = text.find("Range { 80 }");
    ASSERT_NE(at, std::string::npos) << text;
    // 12 is the length of "Range { 80 }", the part replaced.
    text.replace(at, 12, std::string("Range { ") + range + " }");
    auto *hostile = new CEBMemoryStream(64);
    hostile->Write(text.data(), static_cast<int32_t>(text.size()));
    // The edited clip goes on top of the clipboard, above the good one that Copy pushed, so Paste
    // meets it first.
    ZnContext::GetClipboard()->Add(new ZnKeyframeResource(hostile));
    zntest::LogCapture log;
    Paste(3, 0);
    EXPECT_EQ(zntest::keyTimes(Position(to)), "");
    EXPECT_TRUE(log.contains("is not pasted")) << log.all();
  }
}

// --- Copying nodes -------------------------------------------------------------------

class CopyNodes : public CopyToolBar {
protected:
  // The combo box belongs to this bar, and the copy tests choose parents through it.
  void SetUp() override {
    CopyToolBar::SetUp();
    bar = Bar(kCopyNodeId);
    ASSERT_NE(bar, nullptr);
    parent = bar->findChild<QComboBox *>("Parent");
  }
  // The list takes new nodes once the program waits for input again.
  void Copy(ZnNode *node, int copies, const char *choice) {
    // Posted list updates run first, so nodes made since the last event loop pass can be chosen as
    // parents.
    QCoreApplication::processEvents();
    ZnContext::GetSelectionMgr()->ReplaceObjects(node);
    bar->findChild<QSpinBox *>("copies")->setValue(copies);
    // The choice is made by its text. findText gives -1 for a missing name, which clears the
    // combo's selection.
    parent->setCurrentIndex(parent->findText(choice));
    // Stops the test when the named choice is not in the list.
    ASSERT_GE(parent->currentIndex(), 0) << choice;
    Button(bar)->click();
  }
  // The list once the posted update has run.
  std::string Items() {
    QCoreApplication::processEvents();
    std::string items;
    // From index 2 on, past the two fixed choices, joined by single spaces.
    for (int i = 2; i < parent->count(); ++i)
      items += (items.empty() ? "" : " ") + parent->itemText(i).toStdString();
    return items;
  }

  QToolBar *bar = nullptr;
  QComboBox *parent = nullptr;
};

// Three copies under "Previous copy" form a chain A, copy, copy, copy, each the only child of the
// one before. One history step named "Copy nodes" holds them all, and one undo removes the whole
// chain.
TEST_F(CopyNodes, PreviousCopyMakesAChainThatOneUndoTakesAway) {
  auto *a = Node(zntest::TestNodeId, "A");
  Copy(a, 3, "Previous copy");
  ASSERT_EQ(Children(a).size(), 1u);
  // The copy is found again by its name.
  ZnNode *copy = ZnNode::GetNode(Children(a)[0].c_str());
  for (int depth = 1; depth < 3; ++depth) {
    ASSERT_EQ(Children(copy).size(), 1u) << depth;
    copy = ZnNode::GetNode(Children(copy)[0].c_str());
  }
  EXPECT_TRUE(Children(copy).empty());
  // The three copies make one step, not three.
  ASSERT_EQ(Steps(), 1);
  EXPECT_EQ(ZnContext::GetHistory()->GetAt(0)->GetDescription().GetView(), "Copy nodes");
  EXPECT_EQ(parent->currentText().toStdString(), "Previous copy");
  // After the undo only A and the scene are left in the list.
  ZnContext::GetHistory()->Undo();
  EXPECT_TRUE(Children(a).empty());
  EXPECT_EQ(Items(), "A Scene");
}

// P holds A and B. Two copies of A under "Current parent" come after B, so P ends with four
// children: A, B and the two copies.
TEST_F(CopyNodes, CurrentParentAttachesTheCopiesLastUnderTheParent) {
  auto *p = Node(zntest::TestNodeId, "P");
  auto *a = Node(zntest::TestNodeId, "A", p);
  Node(zntest::TestNodeId, "B", p);
  Copy(a, 2, "Current parent");
  const std::vector<std::string> children = Children(p);
  ASSERT_EQ(children.size(), 4u);
  EXPECT_EQ(children[1], "B");
  EXPECT_NE(children[2], "A");
  EXPECT_NE(children[3], "A");
}

// The copies go under the node whose name was chosen, not under A's parent.
TEST_F(CopyNodes, ANamedParentTakesTheCopies) {
  auto *a = Node(zntest::TestNodeId, "A");
  auto *p = Node(zntest::TestNodeId, "P");
  Copy(a, 2, "P");
  EXPECT_EQ(Children(p).size(), 2u);
}

// The list is sorted by name and includes the scene, so "A B C Scene" comes before any later
// names.
TEST_F(CopyNodes, TheParentListFollowsTheNodesSorted) {
  Node(zntest::TestNodeId, "B");
  auto *a = Node(zntest::TestNodeId, "A");
  Node(zntest::TestNodeId, "C");
  EXPECT_EQ(Items(), "A B C Scene");
  // Detaching A takes it out of the list.
  a->SetParentT(nullptr);
  EXPECT_EQ(Items(), "B C Scene");
  // A load clears the resolver: the list is made again from the live nodes.
  Node(zntest::TestNodeId, "D");
  // Clearing the resolver makes the list rebuild from the nodes that are still alive, which picks
  // up D.
  ZnContext::GetResolver()->Clear();
  EXPECT_EQ(Items(), "B C D Scene");
  // A node that comes and goes before the list is shown again leaves no
  // trace, renamed on the way or not.
  Node(zntest::TestNodeId, "F")->SetParentT(nullptr);
  // G is renamed to H and detached before the list is read again. Neither name may appear.
  auto *g = Node(zntest::TestNodeId, "G");
  g->SetName("H");
  g->SetParentT(nullptr);
  EXPECT_EQ(Items(), "B C D Scene");
}

// Nodes made as the shelves make them come without a name and are named
// after; the list shows every node by its name of now, and a chosen parent
// that is renamed stays chosen.
TEST_F(CopyNodes, TheParentListShowsNamesGivenLaterAndFollowsRenames) {
  // Transform nodes are made by newKitObject and named afterwards, unlike test nodes, which are
  // read with their names.
  auto *camera = Node(kTransformNodeId, "Camera");
  auto *a = Node(kTransformNodeId, "A");
  EXPECT_EQ(Items(), "A Camera Scene");
  camera->SetName("Zoom");
  // The list re-sorts on a rename: Zoom now comes after Scene.
  EXPECT_EQ(Items(), "A Scene Zoom");
  // Zoom is chosen, then renamed to Lens. The choice must follow the node, not the old name.
  parent->setCurrentIndex(parent->findText("Zoom"));
  camera->SetName("Lens");
  EXPECT_EQ(Items(), "A Lens Scene");
  EXPECT_EQ(parent->currentText().toStdString(), "Lens");
  // Renamed between the choice and the click: the copies go to it all the
  // same.
  camera->SetName("Eye");
  // Only the selection is set here. The combo's choice, made earlier, is left as it is, so the
  // click uses the renamed camera.
  ZnContext::GetSelectionMgr()->ReplaceObjects(a);
  Button(bar)->click();
  EXPECT_EQ(Children(camera).size(), 1u);
  EXPECT_EQ(parent->currentText().toStdString(), "Eye");
}

// Each case must leave the node count and the history unchanged. The two log lines name the root
// and the uncopyable node.
TEST_F(CopyNodes, WhatCannotBeCopiedChangesNothing) {
  auto *broken = Node<zntest::TestNode>(zntest::TestNodeId, "Broken");
  broken->uncopyable = true;
  zntest::LogCapture log;
  struct Case {
    const char *what;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"no current object", [&] {
         // With no current object the button is clicked directly, since Copy would select a node
         // first.
         ZnContext::GetSelectionMgr()->UnSelectObjects();
         Button(bar)->click();
       }},
      {"the root", [&] { Copy(scene.get(), 2, "Previous copy"); }},
      {"a failed copy", [&] { Copy(broken, 2, "Current parent"); }},
  };
  // The node count before any case runs. The count is the same after each case.
  const int32_t nodes = ZnNode::GetArray()->GetSize();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_EQ(ZnNode::GetArray()->GetSize(), nodes);
    EXPECT_EQ(Steps(), 0);
  }
  EXPECT_TRUE(log.contains("[Scene] a node without a parent is not copied")) << log.all();
  EXPECT_TRUE(log.contains("[Broken] could not be copied")) << log.all();
}

} // namespace
