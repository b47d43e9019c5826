// Start and stop of the UI kernel, the live list of components and the
// component base class.
#include "TrellisTestEnv.h"

#include "kit/KernelKit.h"
#include "kit/LogCapture.h"
#include "kit/UIKit.h"

#include <Trellis.h>
#include <ZnKernel.h>

#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "CEBStringStream.h"

#include <QMainWindow>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using zntest::Held;
using zntest::TestHostId;
using zntest::TestPanelId;

// Held releases the component when it goes out of scope.
Held<CUIComponent> Component(uint32_t classId, const std::string &name) {
  return Held<CUIComponent>(zntest::newComponent(classId, name));
}

// True while the component is in the live list.
bool Listed(CUIComponent *component) { return CUIComponent::GetArray()->FindFirst(component) >= 0; }

// Counts what OnAdd and OnRemove of the component list announce while it lives.
class Announcements {
public:
  // Hooks are connected for the lifetime of the object and disconnected by id in the destructor.
  Announcements()
      : m_Add(std::make_unique<Signal>(&added)), m_Remove(std::make_unique<Signal>(&removed)) {
    CUIComponent::OnAddConnectSignal(m_Add.get());
    CUIComponent::OnRemoveConnectSignal(m_Remove.get());
  }
  ~Announcements() {
    CUIComponent::OnAddDisconnectSignalById(m_Add->GetId());
    CUIComponent::OnRemoveDisconnectSignalById(m_Remove->GetId());
  }
  std::vector<CUIComponent *> added, removed;

private:
  class Signal : public CUIComponentSignal {
  public:
    explicit Signal(std::vector<CUIComponent *> *seen) : CUIComponentSignal(0), m_pSeen(seen) {}
    // Records each announced component in the order it arrives.
    void Emit(CUIComponent *component) override { m_pSeen->push_back(component); }

  private:
    std::vector<CUIComponent *> *m_pSeen;
  };
  std::unique_ptr<Signal> m_Add, m_Remove;
};

TEST(TrellisStart, ASecondStartConnectsNoSecondPairOfHooks) {
  // Counts are taken before the second start; a repeated start must return true and add no hooks.
  const int32_t adds = CEBFactoryObject::OnAddSignalArray.GetSize();
  const int32_t removes = CEBFactoryObject::OnRemoveSignalArray.GetSize();
  EXPECT_TRUE(trellisInitialize(nullptr, nullptr));
  EXPECT_EQ(CEBFactoryObject::OnAddSignalArray.GetSize(), adds);
  EXPECT_EQ(CEBFactoryObject::OnRemoveSignalArray.GetSize(), removes);

  // One component made after the second start is listed once.
  Announcements seen;
  auto panel = Component(TestPanelId, "Once");
  ASSERT_TRUE(panel);
  EXPECT_EQ(seen.added.size(), 1u);
  // FindFirst equal to FindLast means the panel is listed only once.
  EXPECT_EQ(CUIComponent::GetArray()->FindLast(panel.get()), CUIComponent::GetArray()->FindFirst(panel.get()));
}

TEST(TrellisStart, RegistersTheFrameOperationsPreference) {
  EXPECT_TRUE(CEBRegistry::Exists(CEBString("FrameOperations")));
  // The preference exists with the value 0.
  EXPECT_EQ(CEBRegistry::Getu8(CEBString("FrameOperations")), 0);
}

// The stop takes its hooks out and empties the list (the components it held
// live on, unlisted); a second stop does nothing; a new start lists again.
TEST(TrellisStart, StopEmptiesTheListAndARestartListsAgain) {
  auto panel = Component(TestPanelId, "Before stop");
  ASSERT_TRUE(panel);
  // The hook count is taken while started, so the restart can be compared with it.
  const int32_t adds = CEBFactoryObject::OnAddSignalArray.GetSize();
  ASSERT_GT(CUIComponent::GetArray()->GetSize(), 0);

  // The second stop is expected to leave the list empty and change nothing.
  trellisUnInitialize();
  EXPECT_FALSE(trellisIsInitialized());
  EXPECT_EQ(CUIComponent::GetArray()->GetSize(), 0);
  trellisUnInitialize();
  EXPECT_EQ(CUIComponent::GetArray()->GetSize(), 0);
  {
    // Released while stopped: nothing refers to it any more.
    Announcements seen;
    // With the hooks out, releasing the panel announces nothing.
    panel.reset();
    EXPECT_TRUE(seen.removed.empty());
  }

  ASSERT_TRUE(trellistest::StartAll());
  // The restart connects the same number of hooks as before the stop.
  EXPECT_EQ(CEBFactoryObject::OnAddSignalArray.GetSize(), adds);
  auto again = Component(TestPanelId, "After restart");
  ASSERT_TRUE(again);
  EXPECT_TRUE(Listed(again.get()));
}

// Kernel objects list ancestor 100 as well; they are no components.
TEST(ComponentList, HoldsComponentsOnly) {
  Announcements seen;
  // A kernel object made from class id 1795; the cast to CUIComponent is used only to search the
  // list.
  Held<CEBFactoryObject> node(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(1795, nullptr, 0)));
  ASSERT_TRUE(node) << "transform node";
  Held<zntest::TestObject> object(zntest::newTestObject("Main"));
  ASSERT_TRUE(object);
  EXPECT_TRUE(seen.added.empty());
  EXPECT_EQ(CUIComponent::GetArray()->FindFirst(reinterpret_cast<CUIComponent *>(node.get())), -1);
  // Name lookup finds no kernel object, even one named "Main".
  EXPECT_EQ(CUIComponent::GetComponent(CEBString("Main")), nullptr);

  auto panel = Component(TestPanelId, "Panel");
  ASSERT_TRUE(panel);
  ASSERT_EQ(seen.added.size(), 1u);
  EXPECT_EQ(seen.added[0], panel.get());
  EXPECT_EQ(CUIComponent::GetArray()->GetLast(), panel.get());

  // The last release takes it out, announced once; a kernel object's
  // release announces nothing here.
  CUIComponent *gone = panel.get();
  panel.reset();
  node.reset();
  // Only the panel's removal is announced; the node's release adds nothing.
  ASSERT_EQ(seen.removed.size(), 1u);
  EXPECT_EQ(seen.removed[0], gone);
  EXPECT_FALSE(Listed(gone));
}

// Removing keeps the order of the others.
TEST(ComponentList, RemovingKeepsTheOrderOfTheRest) {
  auto a = Component(TestPanelId, "A");
  auto b = Component(TestPanelId, "B");
  auto c = Component(TestPanelId, "C");
  ASSERT_TRUE(a && b && c);
  b.reset();
  auto *list = CUIComponent::GetArray();
  // After b leaves, c comes directly after a.
  EXPECT_EQ(list->FindFirst(c.get()), list->FindFirst(a.get()) + 1);
}

// Releases in any order, one made by a listener while another component
// leaves: the rest keep their order, each announced once.
TEST(ComponentList, ReleasesInAnyOrderAndFromListenersKeepTheOrder) {
  std::vector<CUIComponent *> made;
  for (int i = 0; i < 12; ++i) {
    made.push_back(zntest::newComponent(TestPanelId, "P" + std::to_string(i)));
    ASSERT_NE(made.back(), nullptr);
  }
  // Component 2 leaving releases component 8.
  class Chain : public CUIComponentSignal {
  public:
    explicit Chain(std::vector<CUIComponent *> *made) : CUIComponentSignal(0), m_pMade(made) {}
    void Emit(CUIComponent *component) override {
      if (component == (*m_pMade)[2])
        (*m_pMade)[8]->Release();
    }

  private:
    std::vector<CUIComponent *> *m_pMade;
  } chain(&made);
  Announcements seen;
  CUIComponent::OnRemoveConnectSignal(&chain);
  // Releasing 11, 2, 0 and 5 also releases 8 from the listener while 2 leaves, which makes five
  // removals.
  for (size_t i : {11u, 2u, 0u, 5u})
    made[i]->Release();
  CUIComponent::OnRemoveDisconnectSignalById(chain.GetId());
  EXPECT_EQ(seen.removed.size(), 5u);

  std::vector<CUIComponent *> expected, listed;
  for (size_t i = 0; i < made.size(); ++i)
    if (i != 11 && i != 2 && i != 0 && i != 5 && i != 8)
      expected.push_back(made[i]);
  // Only this test's survivors are compared, in list order, since the list may hold other
  // components.
  for (CUIComponent *component : *CUIComponent::GetArray())
    if (std::find(expected.begin(), expected.end(), component) != expected.end())
      listed.push_back(component);
  EXPECT_EQ(listed, expected);
  // Releases the seven components still held.
  for (CUIComponent *component : expected)
    component->Release();
  for (CUIComponent *component : expected)
    EXPECT_FALSE(Listed(component));
}

// An object that never joined the list (not made by the repository) leaves
// it without an announcement.
TEST(ComponentList, AnUnlistedComponentLeavesSilently) {
  Announcements seen;
  // Made with new rather than through the repository, so it never joined the list.
  auto *panel = new zntest::TestPanel;
  panel->AddRef();
  EXPECT_FALSE(Listed(panel));
  panel->Release();
  EXPECT_TRUE(seen.removed.empty());
}

TEST(ComponentList, GetComponentIgnoresCaseAndTakesTheEarlierOfTwo) {
  auto first = Component(TestPanelId, "Main");
  auto second = Component(TestHostId, "MAIN");
  ASSERT_TRUE(first && second);
  // Lookup ignores case and returns the earlier component; once that one is gone the later one is
  // found. "Mains" matches neither.
  EXPECT_EQ(CUIComponent::GetComponent(CEBString("main")), first.get());
  first.reset();
  EXPECT_EQ(CUIComponent::GetComponent(CEBString("main")), second.get());
  EXPECT_EQ(CUIComponent::GetComponent(CEBString("Mains")), nullptr);
}

TEST(Component, ReadsItsNameAndWritesNothing) {
  // The name, quotes included, is read back exactly.
  auto panel = Component(TestPanelId, "Scene \"view\"");
  ASSERT_TRUE(panel);
  EXPECT_EQ(std::string(panel->GetName().GetView()), "Scene \"view\"");
  EXPECT_EQ(panel->GetClassId(), TestPanelId);

  CEBMemoryStream stream;
  CEBNodeParser writer(&stream, false, true);
  // Writing succeeds but writes nothing, so the stream size stays 0.
  EXPECT_TRUE(panel->OnWrite(writer, 0));
  EXPECT_EQ(stream.GetSize(), 0);

  CEBNodeParser empty(&stream, true, true);
  // The child hooks report success on a reading parser.
  EXPECT_TRUE(panel->OnReadChild(empty, panel.get()));
  EXPECT_TRUE(panel->OnWriteChild(empty, panel.get()));
}

TEST(Component, ATextWithoutNameMakesNothing) {
  CEBStringStream stream("Title { \"x\" }\r\n");
  CEBNodeParser parser(&stream, true, true);
  // Text without a name creates nothing; with no parser, the component is created with an empty
  // name.
  EXPECT_EQ(CEBRepository::CreateInstance(TestPanelId, &parser, 0), nullptr);
  // The default text names it "".
  Held<CEBFactoryObject> made(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(TestPanelId, nullptr, 0)));
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->GetName().IsEmpty());
}

TEST(Component, CopiesShareNameAndWidget) {
  QWidget widget;
  zntest::TestHost host;
  host.SetName(CEBString("Host"));
  host.SetWidget(&widget);
  // A copy shares the name and widget but gets its own id.
  zntest::TestHost copy(host);
  EXPECT_EQ(copy.GetWidget(), &widget);
  EXPECT_EQ(std::string(copy.GetName().GetView()), "Host");
  EXPECT_NE(copy.GetId(), host.GetId());
}

TEST(Component, TheWidgetPointerClearsWhenTheWidgetGoes) {
  auto host = Component(TestHostId, "Host");
  ASSERT_TRUE(host);
  auto widget = std::make_unique<QWidget>();
  host->SetWidget(widget.get());
  EXPECT_EQ(host->GetWidget(), widget.get());
  widget.reset();
  // Once the widget is destroyed, the component reports no widget.
  EXPECT_EQ(host->GetWidget(), nullptr);
}

// A component that hands its reference to its widget dies with it.
TEST(Component, AWidgetsDestructionReleasesItsPanel) {
  Announcements seen;
  auto *panel = dynamic_cast<zntest::TestPanel *>(zntest::newComponent(TestPanelId, "Owned"));
  ASSERT_NE(panel, nullptr);
  auto *widget = new QWidget;
  // Adopt hands the panel's reference to the widget; deleting the widget releases the panel, which
  // is announced once.
  panel->Adopt(widget);
  delete widget;
  ASSERT_EQ(seen.removed.size(), 1u);
  EXPECT_EQ(seen.removed[0], panel);
  EXPECT_FALSE(Listed(panel));
}

TEST(Component, GetMainWindowFindsTheMainWindowNamedMain) {
  // The window must be a QMainWindow named "Main"; a plain widget or a window with another name
  // does not count.
  EXPECT_EQ(CUIComponent::GetMainWindow(), nullptr);
  QWidget plain;
  plain.setObjectName("Main");
  QMainWindow other;
  other.setObjectName("Other");
  EXPECT_EQ(CUIComponent::GetMainWindow(), nullptr);
  QMainWindow main;
  main.setObjectName("Main");
  EXPECT_EQ(CUIComponent::GetMainWindow(), &main);
  // A child named "Main" is no top-level widget.
  QWidget child(&other);
  child.setObjectName("Main");
  // With the window renamed, the only "Main" left is a child widget, so nothing is found.
  main.setObjectName("Gone");
  EXPECT_EQ(CUIComponent::GetMainWindow(), nullptr);
}

} // namespace
