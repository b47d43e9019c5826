#include "SelectionFixture.h"
#include "kit/LogCapture.h"
#include "kit/ToolKit.h"

using namespace zntest;

namespace {

// Tool classes A and B (A registered first) besides the node kit's classes;
// the tool manager initialised by each test once the entries are set up.
class ToolMgrTest : public NodeTest {
protected:
  void SetUp() override {
    NodeTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(registerToolTestClasses());
    entryA = kitToolEntry(ToolAId);
    entryB = kitToolEntry(ToolBId);
    ASSERT_TRUE(entryA && entryB);
    entryA->supports = supportsAnyNode;
    entryB->supports = supportsAnyNode;
  }
  void TearDown() override {
    Tools()->UnInitialize(0);
    NodeTest::TearDown();
  }

  static ZnToolMgr *Tools() { return ZnContext::GetToolMgr(); }
  static ZnSelectionMgr *Selection() { return ZnContext::GetSelectionMgr(); }
  static ZnTool *Tool(uint32_t id) { return Tools()->GetCachedTool(id); }
  static std::string Applicable() {
    std::string names;
    for (ZnTool *tool : *Tools()->GetToolArray())
      names += (names.empty() ? "" : " ") + std::string(tool->GetName().GetView());
    return names;
  }

  KitToolEntry *entryA = nullptr;
  KitToolEntry *entryB = nullptr;
};

// Writes the tool manager's OnToolAdd and OnToolRemove to a list.
class ToolEvents {
public:
  explicit ToolEvents(ZnToolMgr *mgr) : m_pMgr(mgr) {
    mgr->OnToolAddConnectSignal(new Signal(this, "ToolAdd"));
    mgr->OnToolRemoveConnectSignal(new Signal(this, "ToolRemove"));
  }
  ~ToolEvents() {
    m_pMgr->OnToolAddDisconnectSignalByData(reinterpret_cast<uintptr_t>(this));
    m_pMgr->OnToolRemoveDisconnectSignalByData(reinterpret_cast<uintptr_t>(this));
  }
  std::vector<std::string> events;

private:
  class Signal : public ZnToolSignal {
  public:
    Signal(ToolEvents *owner, std::string name)
        : ZnToolSignal(reinterpret_cast<uintptr_t>(owner)), m_pOwner(owner), m_Name(std::move(name)) {}
    void Emit(ZnTool *tool) override {
      m_pOwner->events.push_back(m_Name + "(" + std::string(tool->GetName().GetView()) + ")");
    }

  private:
    ToolEvents *m_pOwner;
    std::string m_Name;
  };
  ZnToolMgr *m_pMgr;
};

TEST_F(ToolMgrTest, EveryToolClassIsCreatedOnceAndAFailedOneIsLeftOut) {
  LogCapture log;
  EXPECT_TRUE(Tools()->Initialize(0, 1024));
  EXPECT_TRUE(log.hasMessage("Could not create tool [Broken tool]", 3)) << log.all();
  ZnTool *a = Tool(ToolAId);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(Tool(ToolBId), nullptr);
  EXPECT_EQ(Tool(ToolBrokenId), nullptr);
  // The default Supports never applies, but the tool is still created.
  ASSERT_NE(Tool(ToolPlainId), nullptr);
  // The node kit's tool class is registered with a plain entry: created,
  // never applicable.
  EXPECT_NE(Tool(TestToolId), nullptr);
  EXPECT_EQ(a->GetRef(), 1);
  EXPECT_GE(ZnTool::GetArray()->FindFirst(a), 0);

  auto node = Node("n");
  Selection()->Select(node.get());
  EXPECT_EQ(Applicable(), "A B");

  // A second Initialize starts over with fresh tools. The old ones are told
  // by their ids: a new tool may take a freed one's address.
  const uint16_t oldId = a->GetId();
  EXPECT_TRUE(Tools()->Initialize(0, 16));
  for (ZnTool *tool : *ZnTool::GetArray())
    EXPECT_NE(tool->GetId(), oldId);
  EXPECT_EQ(CEBFactoryObject::GetObjectA(oldId), nullptr);
  EXPECT_EQ(Applicable(), "A B");
  EXPECT_EQ(Selection()->GetSingleTool(), Tool(ToolAId));
}

TEST_F(ToolMgrTest, TheMostRecentlyUsedApplicableToolIsSelected) {
  Tools()->Initialize(0, 1024);
  EXPECT_EQ(Applicable(), "");
  EXPECT_EQ(Selection()->GetSingleTool(), nullptr);

  auto a = Node("a"), b = Node("b");
  ToolEvents tools(Tools());
  Selection()->Select(a.get());
  EXPECT_EQ(tools.events, (std::vector<std::string>{"ToolAdd(A)", "ToolAdd(B)"}));
  // The list starts in creation order.
  EXPECT_EQ(Selection()->GetSingleTool(), Tool(ToolAId));

  Selection()->Select(Tool(ToolBId));
  ASSERT_EQ(Selection()->GetSingleTool(), Tool(ToolBId));
  {
    SelectionEvents events(Selection());
    Selection()->Select(b.get());
    EXPECT_EQ(Selection()->GetSingleTool(), Tool(ToolBId));
    EXPECT_EQ(events.Take().find("Tool"), std::string::npos) << "B stays selected";
  }

  // B stops applying: it is unselected before it is announced as removed,
  // and A takes over.
  entryB->supports = supportsOneNode;
  tools.events.clear();
  SelectionEvents events(Selection());
  std::vector<std::string> order;
  events.onEvent = [&](const std::string &e) { order.push_back(e); };
  Tools()->OnToolRemoveConnectSignal(new CEBSignalF<ZnTool *>(
      [](ZnTool *, uintptr_t data) { reinterpret_cast<std::vector<std::string> *>(data)->push_back("ToolRemove"); },
      reinterpret_cast<uintptr_t>(&order)));
  // With a alone B still applies; with b too it does not.
  Selection()->UnSelect(b.get());
  EXPECT_EQ(Selection()->GetSingleTool(), Tool(ToolBId));
  Selection()->Select(b.get());
  EXPECT_EQ(tools.events, (std::vector<std::string>{"ToolRemove(B)"}));
  EXPECT_EQ(Applicable(), "A");
  EXPECT_EQ(Selection()->GetSingleTool(), Tool(ToolAId));
  const auto unselect = std::find(order.begin(), order.end(), "ToolUnSelect(B)");
  const auto removed = std::find(order.begin(), order.end(), "ToolRemove");
  EXPECT_LT(unselect, removed);
  Tools()->OnToolRemoveDisconnectSignalByData(reinterpret_cast<uintptr_t>(&order));
}

TEST_F(ToolMgrTest, NoToolIsSelectedWhenNoneApplies) {
  Tools()->Initialize(0, 1024);
  auto a = Node("a");
  Selection()->Select(a.get());
  ASSERT_NE(Selection()->GetSingleTool(), nullptr);
  Selection()->UnSelect(a.get());
  EXPECT_EQ(Applicable(), "");
  EXPECT_EQ(Selection()->GetSingleTool(), nullptr);
}

TEST_F(ToolMgrTest, ANewSceneReevaluatesTheApplicableTools) {
  Tools()->Initialize(0, 1024);
  auto a = Node("a");
  Selection()->Select(a.get());
  ASSERT_EQ(Applicable(), "A B");
  entryA->supports = nullptr;
  Held<TestScene> scene(newKitObject<TestScene>(TestSceneId, "scene"));
  ZnContext::SetSceneNode(scene.get());
  EXPECT_EQ(Applicable(), "B");
  EXPECT_EQ(Selection()->GetSingleTool(), Tool(ToolBId));
  ZnContext::SetSceneNode(nullptr);
}

TEST_F(ToolMgrTest, UnInitializeReleasesAndUnselectsTheTools) {
  Tools()->Initialize(0, 1024);
  auto a = Node("a");
  Selection()->Select(a.get());
  ZnTool *selected = Selection()->GetSingleTool();
  ASSERT_NE(selected, nullptr);
  Tools()->UnInitialize(0);
  EXPECT_EQ(Selection()->GetSingleTool(), nullptr);
  EXPECT_EQ(Tool(ToolAId), nullptr);
  EXPECT_EQ(Applicable(), "");
  EXPECT_EQ(ZnTool::GetArray()->GetSize(), 0);
  // Without a select buffer no pass runs: OpenGL would write hits through a
  // null buffer.
  int calls = 0;
  auto count = [](double, double, double, double, uint32_t, uintptr_t data) { ++*reinterpret_cast<int *>(data); };
  EXPECT_EQ(Tools()->Select(10, 10, 3, 3, count, reinterpret_cast<uintptr_t>(&calls)), nullptr);
  EXPECT_EQ(calls, 0);
  GLint mode = 0;
  glGetIntegerv(GL_RENDER_MODE, &mode);
  EXPECT_EQ(mode, GL_RENDER);
}

// The tool-bar buttons follow the selected tool.
TEST_F(ToolMgrTest, TheToolButtonsAreThoseOfTheSelectedTool) {
  ZnButton b1("B1"), b2("B2");
  entryA->buttons = {&b1, &b2};
  Tools()->Initialize(0, 1024);
  ZnButtonMgr *buttons = ZnContext::GetToolButtonMgr();
  EXPECT_EQ(buttons->GetButtons()->GetSize(), 0);

  auto a = Node("a");
  Selection()->Select(a.get());
  ASSERT_EQ(Selection()->GetSingleTool(), Tool(ToolAId));
  ASSERT_EQ(buttons->GetButtons()->GetSize(), 2);
  EXPECT_EQ(buttons->GetButtons()->GetAt(0), &b1);
  EXPECT_EQ(buttons->GetButtons()->GetAt(1), &b2);

  std::vector<std::string> removed;
  buttons->OnRemoveConnectSignal(new CEBSignalF<ZnButton *>(
      [](ZnButton *button, uintptr_t data) {
        reinterpret_cast<std::vector<std::string> *>(data)->emplace_back(button->GetResourceName().GetView());
      },
      reinterpret_cast<uintptr_t>(&removed)));
  // B offers none.
  Selection()->Select(Tool(ToolBId));
  EXPECT_EQ(removed, (std::vector<std::string>{"B1", "B2"}));
  EXPECT_EQ(buttons->GetButtons()->GetSize(), 0);

  Selection()->Select(Tool(ToolAId));
  removed.clear();
  Selection()->UnSelectTools();
  EXPECT_EQ(removed, (std::vector<std::string>{"B1", "B2"}));
  EXPECT_EQ(buttons->GetButtons()->GetSize(), 0);
  // The relays went with the buttons.
  EXPECT_EQ(b1.OnSetPushedSignalArray.GetSize(), 0);
  buttons->OnRemoveDisconnectSignalByData(reinterpret_cast<uintptr_t>(&removed));
}

} // namespace
