// The drawing-order edits, the sort tool over the scene's picking, and the
// sort and select popup menus, driven through their menus.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <cctype>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CEBNodeParser.h"
#include "CEBStringStream.h"
#include "CUIContext.h"
#include "TrellisStart.h"
#include "ZnKernel.h"
#include "Zinkraft3Kit.h"
#include "kit/KernelKit.h"
#include "kit/NodeKit.h"
#include "kit/QtApp.h"
#include "kit/ToolKit.h"

namespace {

using z3test::Names;
using zntest::Held;
using zntest::KitQuadNode;
using zntest::TestCamera;
using NodeArray = z3test::NodeArray;
using Element = CEBNameable<CEBFactoryObject>;

using z3test::kSceneId;
// Class ids under which the repository makes the sort tool, the sort popup and the select popup.
// Every test reaches them through CEBRepository by id, either creating an instance or looking up
// the entry.
constexpr uint32_t kSortToolId = 2052;
constexpr uint32_t kSortPopupId = 2057;
constexpr uint32_t kSelectPopupId = 2068;

// Splits on spaces and drops empty words, so " A  B " gives {"A", "B"} and "" gives an empty list.
// The "empty selection" cases depend on that empty list. The space added to the input flushes the
// last word, so no check is needed after the loop.
std::vector<std::string> Split(const std::string &words) {
  std::vector<std::string> out;
  std::string word;
  for (const char c : words + " ")
    if (c == ' ') {
      if (!word.empty())
        out.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  return out;
}

// A node text with the given names, as the tools write it.
std::string StringsText(const std::vector<std::string> &names, int count) {
  // The count is written as given and not taken from names, so a test can make a text whose count
  // disagrees with its list, such as ({"A"}, 2), to check that a popup refuses it. ({"A", "B"}, 2)
  // gives Name { "" } StringCount { 2 } Strings { "A", "B" }.
  std::string text = "Name { \"\" } StringCount { " + std::to_string(count) + " } Strings {";
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The first name is preceded by a space and each later one by ", ", which gives Strings { "A",
    // "B" }.
    text += i ? ", \"" : " \"";
    for (const char c : names[i])
      text += c == '"' ? std::string("\"\"") : std::string(1, c);
    text += '"';
  }
  return text + " }";
}

// The texts of a menu's items, submenus as "title: item, item".
std::vector<std::string> Items(QMenu *menu) {
  std::vector<std::string> out;
  for (QAction *action : menu->actions()) {
    std::string item = action->text().toStdString();
    if (QMenu *sub = action->menu()) {
      item += ":";
      for (QAction *inner : sub->actions())
        item += " " + inner->text().toStdString();
    }
    out.push_back(item);
  }
  return out;
}

// The item of the path ("Set behind", "B"), or null.
QAction *Find(QMenu *menu, const std::vector<std::string> &path) {
  QAction *found = nullptr;
  for (const std::string &step : path) {
    if (!menu)
      return nullptr;
    found = nullptr;
    for (QAction *action : menu->actions())
      if (action->text().toStdString() == step)
        found = action;
    if (!found)
      return nullptr;
    // On the last step this submenu may be null, but the action found is still returned.
    menu = found->menu();
  }
  return found;
}

// Each test gets a new scene holding a camera named View, installed as the context's scene.
// Selection and history are cleared both before and after each test, so step counts and selections
// never carry over between tests.
class SortFixture : public ::testing::Test {
protected:
  void SetUp() override {
    zntest::qtApp();
    ASSERT_TRUE(trellisInitialize(nullptr, nullptr));
    ASSERT_TRUE(z3test::Context().makeCurrent());
    // The viewport is 64 pixels square, so the tool tests' clicks at (32, 32) land at its centre.
    glViewport(0, 0, 64, 64);
    scene.reset(static_cast<ZnSceneNode *>(
        static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kSceneId, nullptr, 0))));
    ASSERT_NE(scene, nullptr);
    scene->SetName("Scene");
    camera = zntest::newKitObject<TestCamera>(zntest::TestCameraId, "View");
    camera->SetParentT(scene.get());
    camera->Release();
    ZnContext::SetSceneNode(scene.get());
    // Time starts at 0, the default time of SetOrder and Order, so edits write at the time these
    // helpers read. AnEditWhereNoKeyIsAddsOneThatUndoTakesAway moves it to 80 to edit where no key
    // is.
    ZnContext::GetTimeMgr()->SetAbs(0);
    ZnContext::GetSelectionMgr()->UnSelectNodes();
    ZnContext::GetHistory()->Clear();
  }
  void TearDown() override {
    ZnContext::GetSelectionMgr()->UnSelectNodes();
    ZnContext::SetSceneNode(nullptr);
    ZnContext::GetHistory()->Clear();
  }

  // A square under the scene, side in the camera's units (200 across the
  // view), at depth z (the larger, the nearer).
  KitQuadNode *Quad(const std::string &name, double side = 20, double z = 0, double x = 0, double y = 0) {
    auto *quad = zntest::newKitObject<KitQuadNode>(zntest::QuadNodeId, name.c_str());
    quad->side = side;
    quad->translation[0] = x;
    quad->translation[1] = y;
    quad->translation[2] = z;
    quad->SetParentT(scene.get());
    quad->Release();
    // Tests look nodes up by name from here. A name made twice keeps only the later node.
    byName[name] = quad;
    return quad;
  }
  // The scene's sorting interpolator, whose keyframes hold node arrays and whose evaluated output
  // is the drawing order.
  ZnInterpolator *Sorting() { return z3test::Sorting(*scene); }

  // Writes the order as the key at time, replacing any there.
  void SetOrder(const std::string &names, float time = 0) {
    NodeArray order;
    for (const std::string &name : Split(names))
      order.AddLast(static_cast<Element *>(byName.at(name)));
    // Deleting first keeps one key per time, as the edit tests check with a keyframe count of 1.
    Sorting()->Delete(time);
    ASSERT_NE(Sorting()->Add(Sorting()->NewC(&order, time)), nullptr);
  }
  std::string Order(float time = 0) {
    NodeArray order;
    // Evaluates at the given time rather than reading the current output, so keys at other times
    // can be checked.
    Sorting()->EvaluateOutput(time, &order);
    return Names(&order);
  }
  // Replaces the whole selection. An empty string leaves nothing selected.
  void Select(const std::string &names) {
    CEBPtrArray<ZnNode> nodes;
    for (const std::string &name : Split(names))
      nodes.AddLast(byName.at(name));
    ZnContext::GetSelectionMgr()->ReplaceNodes(&nodes);
  }
  // Tests compare this count before and after an action to tell whether exactly one undo step, or
  // none, was recorded.
  int32_t Steps() { return ZnContext::GetHistory()->GetSize(); }

  // Runs what opens a popup; chooser gets the open menu (from a zero-time
  // timer) and closes it after. False when no menu opened.
  bool WithPopup(const std::function<void()> &open, const std::function<void(QMenu *)> &chooser) {
    bool opened = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
      // When the active popup is not a QMenu, or there is none, nothing is chosen and opened stays
      // false.
      if (!menu)
        return;
      opened = true;
      chooser(menu);
      // Closing the menu ends its loop, so open() can return.
      menu->close();
    });
    timer.start(0);
    open();
    return opened;
  }
  // Creates the popup class from the text; chooses the item of the path.
  bool Popup(uint32_t classId, const std::string &text, const std::vector<std::string> &path,
             std::vector<std::string> *items = nullptr) {
    return WithPopup(
        [&] {
          CEBStringStream stream(text.c_str(), true);
          CEBNodeParser parser(&stream, true, true);
          if (auto *popup = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, &parser, 0)))
            popup->Release();
        },
        [&](QMenu *menu) {
          if (items)
            *items = Items(menu);
          // A path not in the menu triggers nothing; the menu is still closed and the result is
          // true.
          if (QAction *action = Find(menu, path))
            action->trigger();
        });
  }

  // The frame drawn once, so that picking sees every node's matrix.
  void Frame() {
    scene->Update(ZnContext::GetTimeMgr()->GetAbs(), 0);
    scene->Draw(camera, 0x11);
  }
  Held<ZnTool> Tool() {
    return Held<ZnTool>(
        dynamic_cast<ZnTool *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kSortToolId, nullptr, 0))));
  }

  Held<ZnSceneNode> scene;
  TestCamera *camera = nullptr;
  std::map<std::string, ZnNode *> byName;
};

// --- The edits ----------------------------------------------------------------

struct EditCase {
  const char *what;
  const char *order;
  const char *selected;
  // The menu path chosen, such as {"Set in front of", "D"}.
  std::vector<std::string> path;
  const char *expected; // null: unchanged, and nothing recorded
};

// gtest prints a case by its description instead of dumping the struct.
void PrintTo(const EditCase &c, std::ostream *os) { *os << c.what; }

class SortEdits : public SortFixture, public ::testing::WithParamInterface<EditCase> {};

// All five quads exist, but the order holds only A B D E. That leaves X outside the order while
// the popup text still offers it as a target.
TEST_P(SortEdits, GiveTheOrderAndOneUndoStepWhenTheyChangeIt) {
  const EditCase &c = GetParam();
  for (const std::string &name : {"A", "B", "D", "E", "X"})
    Quad(name);
  SetOrder(c.order);
  Select(c.selected);
  const int32_t before = Steps();
  std::vector<std::string> names = {"A", "B", "D", "E", "X"};
  ASSERT_TRUE(Popup(kSortPopupId, StringsText(names, 5), c.path)) << c.what;
  // A null expected value means the edit must leave both the order and the history as they were.
  if (!c.expected) {
    EXPECT_EQ(Order(), c.order) << c.what;
    EXPECT_EQ(Steps(), before) << c.what;
    return;
  }
  EXPECT_EQ(Order(), c.expected) << c.what;
  // The key at the time is replaced, not joined by another.
  EXPECT_EQ(Sorting()->GetKeyframeList()->GetSize(), 1) << c.what;
  // The edit is one undo step named "Sort". Undo must restore the old order and redo the new one.
  ASSERT_EQ(Steps(), before + 1) << c.what;
  EXPECT_EQ(ZnContext::GetHistory()->GetAt(Steps() - 1)->GetDescription().GetView(), "Sort");
  ZnContext::GetHistory()->Undo();
  EXPECT_EQ(Order(), c.order) << c.what;
  ZnContext::GetHistory()->Redo();
  EXPECT_EQ(Order(), c.expected) << c.what;
}

// gtest names allow only letters, digits and underscores, so every other character becomes '_';
// "move one up, two apart" becomes move_one_up__two_apart.
std::string CaseName(const ::testing::TestParamInfo<EditCase> &info) {
  std::string name;
  for (const char c : std::string(info.param.what))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// Later in the order is higher and further in front. "Set first" moves the selection to the end,
// "Set last" to the start, "Set in front of D" right after D and "Set behind D" right before it,
// and the selected nodes keep their order (D B selected gives B D). The moves gather the selection
// too: A D moved up and B E moved down both give B E A D.
INSTANTIATE_TEST_SUITE_P(
    Table, SortEdits,
    ::testing::Values(EditCase{"move one up", "A B D E", "D", {"Move one up"}, "A B E D"},
                      EditCase{"move one up, the top selected", "A B D E", "E", {"Move one up"}, nullptr},
                      EditCase{"move one up, two apart", "A B D E", "A D", {"Move one up"}, "B E A D"},
                      EditCase{"move one down, the bottom selected", "A B D E", "A", {"Move one down"}, nullptr},
                      EditCase{"move one down", "A B D E", "B E", {"Move one down"}, "B E A D"},
                      EditCase{"set first", "A B D E", "B", {"Set first"}, "A D E B"},
                      EditCase{"set last", "A B D E", "D B", {"Set last"}, "B D A E"},
                      EditCase{"in front of", "A B D E", "B E", {"Set in front of", "D"}, "A D B E"},
                      EditCase{"behind", "A B D E", "B E", {"Set behind", "D"}, "A B E D"},
                      EditCase{"in front of, nothing below", "A B D E", "E", {"Set in front of", "A"}, nullptr},
                      EditCase{"target not in the order", "A B D E", "B", {"Set behind", "X"}, nullptr},
                      EditCase{"empty selection", "A B D E", "", {"Set first"}, nullptr},
                      EditCase{"empty selection, in front", "A B D E", "", {"Set in front of", "D"}, nullptr},
                      EditCase{"all selected, set first", "A B D E", "A B D E", {"Set first"}, nullptr},
                      EditCase{"all selected, move up", "A B D E", "A B D E", {"Move one up"}, nullptr},
                      EditCase{"all selected, move down", "A B D E", "A B D E", {"Move one down"}, nullptr}),
    CaseName);

// At time 80 there is no key, so the edit adds a second one rather than replacing the key at 0,
// and the order at 0 stays A B D. Undo removes the added key, leaving one.
TEST_F(SortFixture, AnEditWhereNoKeyIsAddsOneThatUndoTakesAway) {
  for (const std::string &name : {"A", "B", "D"})
    Quad(name);
  SetOrder("A B D", 0);
  ZnContext::GetTimeMgr()->SetAbs(80);
  Select("A");
  ASSERT_TRUE(Popup(kSortPopupId, StringsText({}, 0), {"Set first"}));
  EXPECT_EQ(Sorting()->GetKeyframeList()->GetSize(), 2);
  EXPECT_EQ(Order(80), "B D A");
  EXPECT_EQ(Order(0), "A B D");
  // The scene draws with the new order at once.
  EXPECT_EQ(Names(Sorting()->GetOutputData()), "B D A");
  ZnContext::GetHistory()->Undo();
  EXPECT_EQ(Sorting()->GetKeyframeList()->GetSize(), 1);
  EXPECT_EQ(Order(80), "A B D");
  ZnContext::GetHistory()->Redo();
  EXPECT_EQ(Order(80), "B D A");
}

// --- The popups ---------------------------------------------------------------

TEST_F(SortFixture, TheSortPopupOffersTheFourCommandsAndTheNodesLastFirst) {
  for (const std::string &name : {"A", "B"})
    Quad(name);
  std::vector<std::string> items;
  // The nodes come in reverse of the text, so "A", "B" are offered as B then A.
  ASSERT_TRUE(Popup(kSortPopupId, StringsText({"A", "B"}, 2), {}, &items));
  EXPECT_EQ(items, (std::vector<std::string>{"Set first", "Set last", "Move one up", "Move one down",
                                             "Set in front of: B A", "Set behind: B A"}));
  // A count of 0 offers the commands alone.
  ASSERT_TRUE(Popup(kSortPopupId, StringsText({}, 0), {}, &items));
  EXPECT_EQ(items.size(), 4u);
}

TEST_F(SortFixture, PopupTextsThatDoNotReadOpenNoMenu) {
  Quad("A");
  // Each text breaks one rule: no names for the select popup, a negative count, a count above the
  // number of names, no StringCount at all, and a count of 2147483647 with one name.
  const std::vector<std::pair<uint32_t, std::string>> texts = {
      {kSelectPopupId, StringsText({}, 0)},
      {kSelectPopupId, StringsText({"A"}, -1)},
      {kSelectPopupId, StringsText({"A"}, 2)},
      {kSortPopupId, StringsText({"A"}, 2)},
      {kSortPopupId, "Name { \"\" } Strings { \"A\" }"},
      {kSelectPopupId, "Name { \"\" } StringCount { 2147483647 } Strings { \"A\" }"},
  };
  for (const auto &[id, text] : texts)
    EXPECT_FALSE(Popup(id, text, {})) << text;
}

TEST_F(SortFixture, TheSelectPopupReplacesTheSelection) {
  Quad("A");
  Quad("B");
  Select("B");
  std::vector<std::string> items;
  // The items are reversed too. Choosing A must leave A as the single selected node, with B
  // dropped.
  ASSERT_TRUE(Popup(kSelectPopupId, StringsText({"A", "B"}, 2), {"A"}, &items));
  EXPECT_EQ(items, (std::vector<std::string>{"B", "A"}));
  ASSERT_EQ(ZnContext::GetSelectionMgr()->GetMultipleNodes()->GetSize(), 1);
  EXPECT_EQ(ZnContext::GetSelectionMgr()->GetSingleNode(), byName["A"]);
}

TEST_F(SortFixture, ANodeDeletedWhileItsMenuIsOpenChangesNothing) {
  for (const std::string &name : {"A", "B", "D"})
    Quad(name);
  SetOrder("A B D");
  Select("A");
  const int32_t before = Steps();
  // Returns a lambda that copies id, because the id parameter is gone by the time WithPopup runs
  // it. Everything else is captured by reference from the test.
  auto open = [&](uint32_t id) {
    return [&, id] {
      const std::string text = StringsText({"B", "D"}, 2);
      CEBStringStream stream(text.c_str(), true);
      CEBNodeParser parser(&stream, true, true);
      if (auto *popup = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(id, &parser, 0)))
        popup->Release();
    };
  };
  ASSERT_TRUE(WithPopup(open(kSortPopupId), [&](QMenu *menu) {
    QAction *d = Find(menu, {"Set in front of", "D"});
    ASSERT_NE(d, nullptr);
    // Taking D out of the scene between showing the menu and choosing its item: the order then
    // reads without D, and no step is recorded.
    byName["D"]->SetParentT(nullptr);
    d->trigger();
  }));
  EXPECT_EQ(Order(), "A B");
  EXPECT_EQ(Steps(), before);
  ASSERT_TRUE(WithPopup(open(kSelectPopupId), [&](QMenu *menu) {
    QAction *b = Find(menu, {"B"});
    ASSERT_NE(b, nullptr);
    // Likewise B leaves the scene before its item is chosen, so the selection must stay A.
    byName["B"]->SetParentT(nullptr);
    b->trigger();
  }));
  EXPECT_EQ(ZnContext::GetSelectionMgr()->GetSingleNode(), byName["A"]);
}

// Sort steps hold node pointers in their keys: through deletes, undos and
// redos around an older sort step, every key and the order name live nodes.
TEST_F(SortFixture, AnOlderSortUndoneAfterADeleteAndItsUndoHoldsOnlyLiveNodes) {
  for (const std::string &name : {"A", "B", "D"})
    Quad(name);
  SetOrder("A B D");
  Select("A");
  ASSERT_TRUE(Popup(kSortPopupId, StringsText({}, 0), {"Set first"}));
  ASSERT_EQ(Order(), "B D A");
  Select("D");
  // dynamic_cast to void* gives the start of the most-derived object, the address
  // malloc_usable_size needs.
  void *memoryOfD = dynamic_cast<void *>(byName["D"]);
  const std::size_t sizeOfD = malloc_usable_size(memoryOfD);
  CUIContext::DeleteNodeSelection();
  // The delete and its Commit make one history step, on top of the Set first step.
  CUIContext::Commit("Delete");
  // D's memory stays taken while D is gone, so that Undo makes D anew at
  // another address and the sort's older keys cannot name it by chance.
  const std::unique_ptr<void, decltype(&free)> taken(malloc(sizeOfD), &free);
  ASSERT_EQ(Order(), "B A");
  // Undoes the delete and then the Set first, giving A B D with D made again.
  ZnContext::GetHistory()->Undo();
  ZnContext::GetHistory()->Undo();
  // A pointer counts as live when it appears in ZnNode::GetArray().
  auto live = [](Element *element) {
    const CEBPtrArray<ZnNode> &nodes = *ZnNode::GetArray();
    for (int32_t i = 0; i < nodes.GetSize(); ++i)
      if (static_cast<Element *>(nodes.GetAt(i)) == element)
        return true;
    return false;
  };
  // Checks the evaluated order, whose length must be expected, and every entry of every stored
  // key, whose lengths are not checked.
  auto allLive = [&](int expected) {
    NodeArray order;
    Sorting()->EvaluateOutput(0, &order);
    EXPECT_EQ(order.GetSize(), expected);
    for (int32_t i = 0; i < order.GetSize(); ++i)
      EXPECT_TRUE(live(order.GetAt(i))) << "entry " << i;
    for (ZnKeyframeItem *item = Sorting()->GetKeyframeList()->GetHeadItem(); item; item = item->GetNextItem()) {
      auto *keyed = static_cast<NodeArray *>(item->GetO()->GetData());
      for (int32_t i = 0; i < keyed->GetSize(); ++i)
        EXPECT_TRUE(live(keyed->GetAt(i))) << "key entry " << i;
    }
  };
  // The counts follow the history. After both undos there are 3. Redoing Set first keeps 3,
  // redoing the delete gives 2, and undoing each of them gives 3 again.
  allLive(3);
  EXPECT_EQ(Order(), "A B D");
  ZnContext::GetHistory()->Redo();
  allLive(3);
  ZnContext::GetHistory()->Redo();
  allLive(2);
  ZnContext::GetHistory()->Undo();
  allLive(3);
  ZnContext::GetHistory()->Undo();
  allLive(3);
  // A second delete on top of the first, then all undone.
  ZnContext::GetHistory()->Redo();
  ZnContext::GetHistory()->Redo();
  allLive(2);
  Select("B");
  CUIContext::DeleteNodeSelection();
  CUIContext::Commit("Delete");
  allLive(1);
  // Undoes the delete of B, the delete of D and the Set first in turn: i = 0 gives 2, i = 1 gives
  // 3, and i = 2 gives 3 with the old order A B D.
  for (int i = 0; i < 3; ++i) {
    ZnContext::GetHistory()->Undo();
    allLive(i < 2 ? i + 2 : 3);
  }
  EXPECT_EQ(Order(), "A B D");
}

// --- The tool -----------------------------------------------------------------

TEST_F(SortFixture, TheToolAppliesToANodeSelectionWithoutTheScene) {
  Quad("A");
  auto *entry = dynamic_cast<ZnToolEntry *>(CEBRepository::GetEntry(kSortToolId));
  ASSERT_NE(entry, nullptr);
  CEBPtrArray<ZnNode> nodes;
  // Supports is false for no array, an empty array, and any array that also holds the scene.
  EXPECT_FALSE(entry->Supports(nullptr));
  EXPECT_FALSE(entry->Supports(&nodes));
  nodes.AddLast(byName["A"]);
  EXPECT_TRUE(entry->Supports(&nodes));
  nodes.AddLast(scene.get());
  EXPECT_FALSE(entry->Supports(&nodes));
  EXPECT_EQ(std::string(entry->GetResourceName().GetView()), "UI\\Sort_Tool.xpm");
}

class SortTool : public SortFixture {
protected:
  // Far, Mid and Near stacked over the centre; Sel, the nearest, is selected.
  void Stack(const std::string &order) {
    Quad("Far", 40, -10);
    Quad("Mid", 40, 0);
    Quad("Near", 40, 10);
    Quad("Sel", 40, 20);
    SetOrder(order);
    Select("Sel");
    Frame();
  }
  // Presses, sends each key while the button is held, and returns what the release gives. The tool
  // is expected to take both the press and every key.
  bool Click(ZnTool &tool, uint32_t press, const std::vector<uint32_t> &keys = {}) {
    EXPECT_TRUE(tool.OnMouse(press, 32, 32));
    for (const uint32_t key : keys)
      EXPECT_TRUE(tool.OnKey(ZnTool::m_KeyPressed, key));
    return tool.OnMouse(ZnTool::m_LeftReleased, 32, 32);
  }
};

struct PressCase {
  const char *what;
  uint32_t press;
  std::vector<uint32_t> keys;
  const char *order;
  const char *expected;
};

void PrintTo(const PressCase &c, std::ostream *os) { *os << c.what; }

class SortToolPress : public SortTool, public ::testing::WithParamInterface<PressCase> {};

TEST_P(SortToolPress, TargetsTheNearestUnselectedNodeAndTheReleaseSorts) {
  const PressCase &c = GetParam();
  Stack(c.order);
  Held<ZnTool> tool = Tool();
  ASSERT_NE(tool, nullptr);
  const int32_t before = Steps();
  // The click is expected to record exactly one step.
  EXPECT_TRUE(Click(*tool, c.press, c.keys));
  EXPECT_EQ(Order(), c.expected);
  EXPECT_EQ(Steps(), before + 1);
  // The target is forgotten with the release.
  EXPECT_FALSE(tool->OnMouse(ZnTool::m_LeftReleased, 32, 32));
  EXPECT_FALSE(tool->OnKey(ZnTool::m_KeyPressed, 40));
}

std::string PressName(const ::testing::TestParamInfo<PressCase> &info) {
  std::string name;
  for (const char c : std::string(info.param.what))
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// A plain press targets Near, the nearest unselected node, and sorts Sel behind it, just before
// Near in the order. Shift or right shift sorts Sel in front of it, just after, so Sel starting
// first ends last.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortToolPress,
    ::testing::Values(
        PressCase{"behind", ZnTool::m_LeftPressed, {}, "Far Mid Near Sel", "Far Mid Sel Near"},
        PressCase{"shift in front of", ZnTool::m_LeftPressed | ZnTool::m_Shift, {}, "Sel Far Mid Near",
                  "Far Mid Near Sel"},
        PressCase{"right shift", ZnTool::m_LeftPressed | ZnTool::m_RightShift, {}, "Sel Far Mid Near",
                  "Far Mid Near Sel"},
        // The hits come in drawing order (by depth): down from Near passes
        // over Sel to Far, up from there back to Near, then to Mid.
        PressCase{"down", ZnTool::m_LeftPressed, {40}, "Far Mid Near Sel", "Sel Far Mid Near"},
        PressCase{"down up up", ZnTool::m_LeftPressed, {40, 38, 38}, "Far Mid Near Sel", "Far Sel Mid Near"}),
    PressName);

// Pixel (5, 5) of the 64-pixel view lies about 84 units from the centre, since 5 / 64 × 200 is
// about 16 units in from the edge. Big's half-side of 90 covers it and Small's half-side of 10
// does not, so only the selected Big is hit. The press is taken, but with no target the key and
// release return false.
TEST_F(SortTool, APressWhereOnlySelectedNodesLieChangesNothing) {
  Quad("Big", 180, 5);
  Quad("Small", 20, 10);
  SetOrder("Small Big");
  Select("Big");
  Frame();
  Held<ZnTool> tool = Tool();
  const int32_t before = Steps();
  EXPECT_TRUE(tool->OnMouse(ZnTool::m_LeftPressed, 5, 5));
  EXPECT_FALSE(tool->OnKey(ZnTool::m_KeyPressed, 38));
  EXPECT_FALSE(tool->OnMouse(ZnTool::m_LeftReleased, 5, 5));
  EXPECT_EQ(Order(), "Small Big");
  EXPECT_EQ(Steps(), before);
  // Other events are not the tool's.
  EXPECT_FALSE(tool->OnMouse(ZnTool::m_MiddlePressed, 5, 5));
  EXPECT_FALSE(tool->OnKey(ZnTool::m_KeyPressed, 65));
}

TEST_F(SortTool, ArrowsEndWhenEveryHitIsSelectedOrGone) {
  Stack("Far Mid Near Sel");
  Held<ZnTool> tool = Tool();
  EXPECT_TRUE(tool->OnMouse(ZnTool::m_LeftPressed, 32, 32));
  // Every remaining hit is now selected and Near is gone. The arrow keys are still taken, but
  // there is nothing left to move to.
  Select("Far Mid Sel");
  byName["Near"]->SetParentT(nullptr);
  EXPECT_TRUE(tool->OnKey(ZnTool::m_KeyPressed, 40));
  EXPECT_TRUE(tool->OnKey(ZnTool::m_KeyPressed, 38));
  // The target has gone: the release sorts nothing.
  const int32_t before = Steps();
  EXPECT_FALSE(tool->OnMouse(ZnTool::m_LeftReleased, 32, 32));
  EXPECT_EQ(Steps(), before);
}

// Four hundred squares stacked at depths 0 to 39.9 over the centre, with Aside off to the side and
// selected. The release must still find Q399, the nearest, and put Aside just before it.
TEST_F(SortTool, StackedQuadsThatOverflowTheHitBufferArePickedAgain) {
  std::string order;
  for (int i = 0; i < 400; ++i) {
    const std::string name = "Q" + std::to_string(i);
    Quad(name, 40, i * 0.1);
    order += name + " ";
  }
  Quad("Aside", 10, 0, 80, 80);
  SetOrder(order + "Aside");
  Select("Aside");
  Frame();
  Held<ZnTool> tool = Tool();
  EXPECT_TRUE(tool->OnMouse(ZnTool::m_LeftPressed, 32, 32));
  EXPECT_TRUE(tool->OnMouse(ZnTool::m_LeftReleased, 32, 32));
  const std::string result = Order();
  // 15 is the length of "Q398 Aside Q399".
  EXPECT_EQ(result.substr(result.size() - 15), "Q398 Aside Q399");
}

// Names holding a quote, a comma and a brace test how the tool writes its popup text. The right
// press returns false yet opens the sort menu, which offers the unselected hits nearest first.
TEST_F(SortTool, ARightPressOffersTheUnselectedNodesWhateverTheirNames) {
  Quad("Q\"uote", 40, -10);
  Quad("Com,ma", 40, 0);
  Quad("Br}ace", 40, 10);
  Quad("Sel", 40, 20);
  SetOrder("Q\"uote Com,ma Br}ace Sel");
  Select("Sel");
  Frame();
  Held<ZnTool> tool = Tool();
  std::vector<std::string> items;
  // Sel, selected, is the last hit.
  ASSERT_TRUE(WithPopup([&] { EXPECT_FALSE(tool->OnMouse(ZnTool::m_RightPressed, 32, 32)); },
                        [&](QMenu *menu) {
                          items = Items(menu);
                          // A missing item fails the test, not the program.
                          QAction *behind = Find(menu, {"Set behind", "Q\"uote"});
                          ASSERT_NE(behind, nullptr);
                          behind->trigger();
                        }));
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[4], "Set in front of: Br}ace Com,ma Q\"uote");
  // "Set behind" Q"uote puts Sel just before it, at the start of the order.
  EXPECT_EQ(Order(), "Sel Q\"uote Com,ma Br}ace");
  // A right press on empty space opens nothing.
  EXPECT_FALSE(WithPopup([&] { tool->OnMouse(ZnTool::m_RightPressed, 2, 62); }, [](QMenu *) {}));
}

} // namespace
