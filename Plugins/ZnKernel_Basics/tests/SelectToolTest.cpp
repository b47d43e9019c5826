#include "ToolFixture.h"

#include <string>
#include <vector>

#include "CEBFactory.h"
#include "CEBNodeParser.h"

using namespace basics;

namespace {

// A stand-in for the popup list: it keeps the strings it was made with.
std::vector<std::string> g_PopupStrings;
int g_Popups = 0;

class PopupStandIn : public CEBFactoryObject {
public:
  uint32_t GetClassId() override { return 2068; }
  // Reads Name, StringCount and Strings in that order and stops at the first read that fails; it
  // succeeds only when the number of strings equals StringCount, and g_PopupStrings keeps only the
  // last popup's strings.
  bool OnRead(CEBNodeParser &parser, uint32_t) override {
    CEBString name;
    uint32_t count = 0;
    CEBArray<CEBString> strings;
    if (!parser.ReadString("Name", name) || !parser.ReadU32("StringCount", count) ||
        !parser.ReadString("Strings", &strings))
      return false;
    ++g_Popups;
    g_PopupStrings.clear();
    for (const CEBString &text : strings)
      g_PopupStrings.emplace_back(text.GetView());
    return g_PopupStrings.size() == count;
  }
};

class PopupFactory : public CEBFactory {
public:
  CEBFactoryObject *CreateObject(uint32_t classId) override {
    if (classId != 2068)
      return nullptr;
    auto *object = new PopupStandIn;
    object->AddRef();
    return object;
  }
  bool RegisterEntries() override {
    auto *entry = new CEBRepositoryEntry(2068, "PopupStandIn", "Popup list", "", nullptr);
    *entry << 100 << 2068;
    return ebRegisterEntry(this, entry);
  }
};

constexpr uint32_t kSelectTool = 1820;
using basics::kMove;
using basics::kPress;
using basics::kRelease;
constexpr uint32_t kDown = 40, kUp = 38;

class SelectToolTest : public ToolTest {
protected:
  void SetUp() override {
    ToolTest::SetUp();
    if (HasFatalFailure())
      return;
    tool = Tool(kSelectTool);
    ASSERT_NE(tool, nullptr);
  }

  // Names come in the selection's own order, each followed by a space, so an empty selection reads
  // "" and "far b " shows that far was selected first.
  static std::string Selected() {
    std::string names;
    for (ZnNode *node : *ZnContext::GetSelectionMgr()->GetMultipleNodes())
      names += std::string(node->GetName().GetView()) + " ";
    return names;
  }

  void Click(double x, double y, uint32_t modifiers = 0) {
    Prepare();
    tool->OnMouse(kPress | modifiers, x, y);
    tool->OnMouse(kRelease, x, y);
  }

  ZnTool *tool = nullptr;
};

TEST_F(SelectToolTest, StackKeysWalkTheHitsOfTheLastClick) {
  // In drawing order a, b, c; b is nearest.
  Quad("a", 0, 0, 0);
  Quad("b", 0, 0, 10);
  Quad("c", 0, 0, -10);
  // The click's hits run b, c, a: Down steps from b to c to a, Up steps back to c, and a key
  // release or a key other than kUp and kDown is refused.
  Click(32, 32);
  EXPECT_EQ(Selected(), "b ");
  EXPECT_TRUE(tool->OnKey(ZnTool::m_KeyPressed, kDown));
  EXPECT_EQ(Selected(), "c ");
  EXPECT_TRUE(tool->OnKey(ZnTool::m_KeyPressed, kDown));
  EXPECT_EQ(Selected(), "a ");
  EXPECT_TRUE(tool->OnKey(ZnTool::m_KeyPressed, kUp));
  EXPECT_EQ(Selected(), "c ");
  EXPECT_FALSE(tool->OnKey(ZnTool::m_KeyReleased, kUp));
  EXPECT_FALSE(tool->OnKey(ZnTool::m_KeyPressed, 39));

  // A node deleted since the click is passed over.
  ZnNode *a = nodes[0].get();
  // a leaves the scene after the click, so the tool's list of hits still holds it: from c, Down
  // wraps past a to b, then goes on to c.
  a->SetParentT(nullptr);
  nodes.erase(nodes.begin());
  EXPECT_TRUE(tool->OnKey(ZnTool::m_KeyPressed, kDown));
  EXPECT_EQ(Selected(), "b ");
  EXPECT_TRUE(tool->OnKey(ZnTool::m_KeyPressed, kDown));
  EXPECT_EQ(Selected(), "c ");
}

TEST_F(SelectToolTest, AltTakesEveryHitAndCtrlToggles) {
  Quad("a", 0, 0, 0);
  Quad("b", 0, 0, 10);
  Quad("far", 80, 80, 0, 10);
  Click(32, 32, ZnTool::m_RightAlt);
  EXPECT_EQ(Selected(), "a b ");
  // The stack keys do nothing after an Alt click, nor after a single hit.
  EXPECT_FALSE(tool->OnKey(ZnTool::m_KeyPressed, kDown));
  // Only far lies under this point, a single hit, so Down has nothing to walk.
  Click(Wx(80), Wy(80));
  EXPECT_EQ(Selected(), "far ");
  EXPECT_FALSE(tool->OnKey(ZnTool::m_KeyPressed, kDown));

  // Ctrl adds the nearest hit, and on empty space keeps the selection.
  Click(32, 32, ZnTool::m_Ctrl);
  EXPECT_EQ(Selected(), "far b ");
  Click(Wx(-80), Wy(80), ZnTool::m_RightCtrl);
  EXPECT_EQ(Selected(), "far b ");
  // A second Ctrl click on b takes it back out.
  Click(32, 32, ZnTool::m_Ctrl);
  EXPECT_EQ(Selected(), "far ");
  // A plain click on empty space empties it.
  Click(Wx(-80), Wy(80));
  EXPECT_EQ(Selected(), "");
}

TEST_F(SelectToolTest, ARightClickListsTheNodesUnderTheCursorInAPopup) {
  Quad("plain", 0, 0, 0);
  Quad("say \"hi\"", 0, 0, 10);
  Prepare();
  g_Popups = 0;
  g_PopupStrings.clear();
  // Without the popup class nothing happens.
  ASSERT_EQ(CEBRepository::GetEntry(2068), nullptr);
  tool->OnMouse(ZnTool::m_RightPressed, 32, 32);
  EXPECT_EQ(g_Popups, 0);

  // The class leaves the repository with the test, as the repository's own
  // unregistering lets an entry go.
  struct PopupClass {
    // Registration happens in the constructor and removal in the destructor, so the class leaves
    // the repository even when an ASSERT below returns early.
    PopupClass() { registered = zntest::registerFactory<PopupFactory>(); }
    ~PopupClass() {
      if (CEBRepositoryEntry *entry = CEBRepository::GetEntry(2068)) {
        CEBRepository::OnEntryRemoveEmitSignal(entry);
        CEBRepository::GetEntries()->RemoveFirst(entry);
        delete entry;
      }
    }
    bool registered = false;
  } popupClass;
  ASSERT_TRUE(popupClass.registered);
  tool->OnMouse(ZnTool::m_RightPressed, 32, 32);
  EXPECT_EQ(g_Popups, 1);
  // The popup holds the names under the cursor in the order the quads were made, with the quotes
  // of the second name kept as they are.
  EXPECT_EQ(g_PopupStrings, (std::vector<std::string>{"plain", "say \"hi\""}));
  // On empty space the node selection is emptied instead.
  Select(nodes[0].get());
  // Nothing lies under (2, 2): no second popup appears, and the selection made just before is
  // emptied.
  tool->OnMouse(ZnTool::m_RightPressed, 2, 2);
  EXPECT_EQ(g_Popups, 1);
  EXPECT_EQ(Selected(), "");
}

TEST_F(SelectToolTest, ABandOverFiveHundredNodesSelectsThemAll) {
  for (int i = 0; i < 500; ++i) {
    const std::string name = "n" + std::to_string(i);
    // i % 25 gives 25 columns and i / 25 gives 20 rows, so the quads start at -90 and step by 7,
    // reaching 78 along one axis and 43 along the other.
    Quad(name.c_str(), -90 + 7 * (i % 25), -90 + 7 * (i / 25), 0, 2);
  }
  Prepare();
  tool->OnMouse(kPress, 1, 1);
  EXPECT_TRUE(tool->OnMouse(kMove, 63, 63));
  updates = 0;
  tool->OnMouse(kRelease, 63, 63);
  EXPECT_EQ(ZnContext::GetSelectionMgr()->GetMultipleNodes()->GetSize(), 500);
  EXPECT_EQ(Locks(), 0);
}

TEST_F(SelectToolTest, ABandAlongOneAxisNeverShows) {
  Quad("a", 0, 0, 0);
  Quad("b", 50, 0, 0);
  Prepare();
  tool->OnMouse(kPress, 32, 32);
  EXPECT_EQ(Selected(), "a ");
  // From (32, 32) to (Wx(60), 33) the band is one pixel high, so no band is shown and a stays the
  // only selection; once both sides have length, b joins.
  tool->OnMouse(kMove, Wx(60), 33);
  EXPECT_EQ(Selected(), "a ");
  tool->OnMouse(kMove, Wx(60), Wy(-20));
  EXPECT_EQ(Selected(), "a b ");
  tool->OnMouse(kRelease, Wx(60), Wy(-20));
}

} // namespace
