// The sort view over a scene of the program's scene class: the new-order
// rule of a drop, the list in drawing order (last drawn on top, other classes
// left out), the selection both ways, a scene without the channel, drags
// that did not start in the list, and a switch from one scene to another.
#include "ViewsKit.h"

#include "internal/SortOrderRule.h"

#include <Trellis.h>

#include "CUIFormLoader.h"
#include "ZnContext.h"
#include "ZnInterpolator.h"
#include "ZnNode.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"
#include "kit/NodeKit.h"
#include "kit/WindowWait.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using znx::sortorder::Entry;

struct RuleCase {
  const char *what;
  std::string order;    // drawn first first; "-x": an unlisted node; "x*": selected
  const char *target;   // null: empty space
  bool below;
  std::string expected;
};

// The order of a case's text as entries; node identities are the names.
std::vector<Entry> entries(const std::string &text, std::map<std::string, std::string> &names) {
  std::vector<Entry> result;
  std::string word;
  std::istringstream in(text);
  while (in >> word) {
    const bool listed = word[0] != '-';
    const bool selected = word.back() == '*';
    std::string name = word.substr(listed ? 0 : 1, word.size() - (listed ? 0 : 1) - (selected ? 1 : 0));
    names[name] = name;
    result.push_back({names.find(name)->second.c_str(), listed, selected});
  }
  return result;
}

TEST(SortOrderRule, ADropMakesTheOrderOfTheTable) {
  const RuleCase cases[] = {
      // Drawn N1, N2, N3: the list shows N3, N2, N1.
      {"onto the upper half of N3", "N1* N2 N3", "N3", false, "N2 N3 N1"},
      {"onto the lower half of N3", "N1* N2 N3", "N3", true, "N2 N1 N3"},
      {"onto empty space: drawn first", "N1 N2* N3*", nullptr, false, "N2 N3 N1"},
      {"onto empty space with nothing selected", "N1 N2 N3", nullptr, false, "N1 N2 N3"},
      {"several keep their order", "N1* N2* N3 N4", "N4", false, "N3 N4 N1 N2"},
      {"the target itself selected stays", "N1* N2 N3*", "N3", false, "N2 N3 N1"},
      {"other classes keep their places", "N1* -cam N2 -dummy N3", "N3", false, "-cam N2 -dummy N3 N1"},
      {"an unlisted node marked selected is no line", "-cam* N1 N2*", "N1", true, "-cam N2 N1"},
      {"a target not in the order changes nothing", "N1* N2", "gone", false, "N1 N2"},
  };
  for (const RuleCase &c : cases) {
    std::map<std::string, std::string> names;
    const std::vector<Entry> order = entries(c.order, names);
    const void *target = nullptr;
    if (c.target)
      target = names.contains(c.target) ? names[c.target].c_str() : "gone";
    std::string result;
    for (const void *node : znx::sortorder::Drop(order, target, c.below)) {
      const auto *name = static_cast<const char *>(node);
      const bool listed = std::ranges::any_of(order, [node](const Entry &e) { return e.node == node && e.listed; });
      result += (result.empty() ? "" : " ") + std::string(listed ? "" : "-") + name;
    }
    EXPECT_EQ(result, c.expected) << c.what;
  }
}

class SortView : public ::testing::Test {
protected:
  void SetUp() override {
    ZnContext::GetTimeMgr()->SetAbs(0.0f);
    m_pScene = std::make_unique<viewstest::SortScene>(std::initializer_list<const char *>{"N1", "-cam", "N2", "N3"});
    ASSERT_NE(m_pScene->sorting(), nullptr);
    m_pView = makeView();
    ASSERT_NE(m_pView, nullptr);
  }
  void TearDown() override {
    m_pView.reset();
    m_pScene.reset();
  }
  static std::unique_ptr<QTreeWidget> makeView() {
    CUIFormLoader loader;
    std::unique_ptr<QTreeWidget> view(qobject_cast<QTreeWidget *>(loader.CreateWidget("ZnxSortView", nullptr, "Sort")));
    if (view) {
      view->resize(200, 300);
      view->show();
      if (!zntest::waitExposed(view.get()))
        view.reset();
    }
    return view;
  }
  QStringList lines() const { return viewstest::topLevelTexts(*m_pView); }

  std::unique_ptr<viewstest::SortScene> m_pScene;
  std::unique_ptr<QTreeWidget> m_pView;
};

TEST_F(SortView, ListsTheDrawableNodesLastDrawnOnTop) {
  EXPECT_EQ(lines(), QStringList({"N3", "N2", "N1"})) << "the kit node and the scene are not listed";
  EXPECT_TRUE(m_pView->header()->isHidden());
  EXPECT_FALSE(m_pView->isSortingEnabled());
  EXPECT_EQ(m_pView->selectionMode(), QAbstractItemView::ExtendedSelection);

  // A new order at the current time rebuilds the list; the current line
  // stays.
  m_pView->setCurrentItem(m_pView->topLevelItem(1));
  ZnInterpolator *sorting = m_pScene->sorting();
  CEBPtrArray<ZnNode> order;
  for (const char *name : {"N3", "cam", "N2", "N1"})
    order.AddLast(m_pScene->node(name));
  sorting->Add(sorting->NewC(&order, 0.0f));
  sorting->SetOutputDataE(0.0f);
  EXPECT_EQ(lines(), QStringList({"N1", "N2", "N3"}));
  ASSERT_NE(m_pView->currentItem(), nullptr);
  EXPECT_EQ(m_pView->currentItem()->text(0), "N2");

  // Hidden, it waits; shown again, it lists the order of then.
  m_pView->hide();
  order.RemoveAll();
  for (const char *name : {"N2", "N1", "N3"})
    order.AddLast(m_pScene->node(name));
  sorting->GetItem(0.0f)->GetO()->SetDataC(&order);
  sorting->OnChanged(sorting->GetItem(0.0f));
  sorting->SetOutputDataE(0.0f);
  m_pView->show();
  EXPECT_EQ(lines(), QStringList({"N3", "N1", "N2"}));
}

TEST_F(SortView, SelectionIsMirroredBothWays) {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  selection->ReplaceNodes(m_pScene->node("N2"));
  EXPECT_TRUE(m_pView->topLevelItem(1)->isSelected());
  EXPECT_FALSE(m_pView->topLevelItem(0)->isSelected());
  selection->UnSelectNodes();
  EXPECT_FALSE(m_pView->topLevelItem(1)->isSelected());

  QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, {}, m_pView->visualItemRect(m_pView->topLevelItem(0)).center());
  QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    m_pView->visualItemRect(m_pView->topLevelItem(2)).center());
  CEBPtrArray<ZnNode> *nodes = selection->GetMultipleNodes();
  ASSERT_EQ(nodes->GetSize(), 2);
  EXPECT_EQ(nodes->GetAt(0), m_pScene->node("N3")) << "in list order";
  EXPECT_EQ(nodes->GetAt(1), m_pScene->node("N1"));

  // A rebuild selects the lines of the selected nodes again.
  m_pScene->sorting()->AddE(0.0f);
  CEBPtrArray<ZnNode> order;
  for (const char *name : {"N3", "N1", "N2"})
    order.AddLast(m_pScene->node(name));
  m_pScene->sorting()->GetItem(0.0f)->GetO()->SetDataC(&order);
  m_pScene->sorting()->SetOutputDataE(0.0f);
  ASSERT_EQ(lines(), QStringList({"N2", "N1", "N3"}));
  EXPECT_FALSE(m_pView->topLevelItem(0)->isSelected());
  EXPECT_TRUE(m_pView->topLevelItem(1)->isSelected());
  EXPECT_TRUE(m_pView->topLevelItem(2)->isSelected());
  EXPECT_EQ(selection->GetMultipleNodes()->GetSize(), 2) << "the rebuild sent nothing back";
}

TEST_F(SortView, RefusesDragsThatDidNotStartInIt) {
  // Synthesized events carry no source: as a drag from the scene tree, a
  // shelf or another program.
  QMimeData text;
  text.setText("Zinkraft/SortView/Selection");
  const QPoint at = m_pView->visualItemRect(m_pView->topLevelItem(0)).center();
  QDragEnterEvent enter(at, Qt::MoveAction, &text, Qt::LeftButton, {});
  QApplication::sendEvent(m_pView->viewport(), &enter);
  EXPECT_FALSE(enter.isAccepted());
  QDropEvent drop(at, Qt::MoveAction, &text, Qt::LeftButton, {});
  QApplication::sendEvent(m_pView->viewport(), &drop);
  EXPECT_FALSE(drop.isAccepted());
  EXPECT_EQ(m_pScene->keys(), 0);
}

TEST_F(SortView, FollowsOnlyTheCurrentScene) {
  // A scene without a drawing order lists nothing.
  zntest::TestScene *plain = zntest::newKitObject<zntest::TestScene>(zntest::TestSceneId, "Plain");
  ZnContext::SetSceneNode(plain);
  EXPECT_EQ(m_pView->topLevelItemCount(), 0);

  // Straight from one scene to another: the first one's order no longer
  // reaches the view, also once the view is gone.
  viewstest::SortScene other({"M1", "M2"});
  EXPECT_EQ(lines(), QStringList({"M2", "M1", "N3", "N2", "N1"})) << "nodes without keys: every live node";
  ZnInterpolator *first = m_pScene->sorting();
  CEBPtrArray<ZnNode> order;
  order.AddLast(m_pScene->node("N2"));
  first->Add(first->NewC(&order, 0.0f));
  ZnContext::SetSceneNode(m_pScene->scene());
  EXPECT_EQ(lines(), QStringList({"N2"}));
  ZnContext::SetSceneNode(other.scene());
  QSignalSpy rebuilds(m_pView->model(), &QAbstractItemModel::modelReset);
  order.AddFirst(m_pScene->node("N3"));
  first->GetItem(0.0f)->GetO()->SetDataC(&order);
  first->SetOutputDataE(0.0f);
  EXPECT_EQ(rebuilds.count(), 0);
  // Once the view is gone, a change of the first order calls nobody.
  m_pView.reset();
  order.AddFirst(m_pScene->node("N1"));
  first->GetItem(0.0f)->GetO()->SetDataC(&order);
  first->SetOutputDataE(0.0f);
  plain->Release();
}

} // namespace
