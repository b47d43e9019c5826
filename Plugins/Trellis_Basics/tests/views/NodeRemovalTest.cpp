// A node deleted from the scene with the editing commands, as the scene
// tree's Delete and the main window's Cut do, and brought back by Undo: the
// sort view, the scene tree and the curve view follow both at once, and the
// node comes back under its parent at its old place among its siblings and
// in the drawing order, keyed or not. A node moved under another node, as a
// drop re-attaches it, comes back the same way when the move is undone.
#include "ViewsKit.h"
#include "kit/WindowWait.h"

#include <Trellis.h>

#include "CUIContext.h"
#include "CUIDragObject.h"
#include "CUIFormLoader.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnNode.h"
#include "ZnSceneNode.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

QStringList lines(QTreeWidget *view) { return viewstest::topLevelTexts(*view); }

// The names under the tree's top item (the scene), in their order.
QStringList treeChildren(QTreeWidget *tree) {
  QStringList texts;
  if (QTreeWidgetItem *scene = tree->topLevelItem(0))
    for (int i = 0; i < scene->childCount(); ++i)
      texts << scene->child(i)->text(0);
  return texts;
}

std::vector<std::string> sceneChildren(ZnSceneNode *scene) {
  std::vector<std::string> names;
  for (ZnNode *child = scene->GetFirstChild(); child; child = child->GetNext())
    names.emplace_back(child->GetName().GetView());
  return names;
}

template <class Widget> std::unique_ptr<Widget> make(const char *className, QWidget *parent = nullptr) {
  CUIFormLoader loader;
  return std::unique_ptr<Widget>(qobject_cast<Widget *>(loader.CreateWidget(className, parent, className)));
}

TEST(NodeRemoval, ViewsFollowADeleteAndItsUndoThatPutsTheNodeBackInPlace) {
  struct Case {
    const char *node;
    bool keyed; // the drawing order keyed at 0 in the order of the children
  };
  const Case cases[] = {{"Title", false}, {"Back", false}, {"Middle", true}, {"Title", true}, {"Back", true}};
  const std::vector<std::string> all{"Back", "cam", "Middle", "Title"};
  ZnTimeMgr *time = ZnContext::GetTimeMgr();
  time->SetAbs(0.0f);
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.node) + (c.keyed ? ", keyed" : ", not keyed"));
    viewstest::SortScene scene({"Back", "-cam", "Middle", "Title"});
    ZnInterpolator *sorting = scene.sorting();
    ASSERT_NE(sorting, nullptr);
    if (c.keyed) {
      // The reverse of the order of making, so that a node put back last in
      // the list of live nodes would show out of place.
      CEBPtrArray<ZnNode> order;
      for (const char *name : {"Title", "Middle", "cam", "Back"})
        order.AddLast(scene.node(name));
      sorting->Add(sorting->NewC(&order, 0.0f));
      sorting->SetOutputDataE(0.0f);
    }
    const std::vector<std::string> drawn = scene.orderAt(0.0f);

    auto sort = make<QTreeWidget>("ZnxSortView");
    auto tree = make<QTreeWidget>("ZnxSceneTree");
    QWidget curves;
    auto *layout = new QVBoxLayout(&curves);
    auto *label = new QLabel(&curves);
    label->setObjectName("NameLabel");
    auto *property = new QComboBox(&curves);
    property->setObjectName("Property");
    layout->addWidget(label);
    layout->addWidget(property);
    std::unique_ptr<QWidget> spline = make<QWidget>("ZnxSplineView", &curves);
    ASSERT_TRUE(sort && tree && spline);
    layout->addWidget(spline.get());
    for (QWidget *w : {static_cast<QWidget *>(sort.get()), static_cast<QWidget *>(tree.get()), &curves}) {
      w->show();
      ASSERT_TRUE(zntest::waitExposed(w));
    }
    const QStringList listed = lines(sort.get()), children = treeChildren(tree.get());
    ASSERT_TRUE(listed.contains(c.node));

    ZnNode *node = scene.node(c.node);
    ZnContext::GetSelectionMgr()->ReplaceNodes(node);
    ASSERT_EQ(label->text(), QString(c.node));
    CUIContext::DeleteNodeSelection();
    CUIContext::Commit("Delete multiple nodes");
    ASSERT_EQ(scene.node(c.node), nullptr);
    EXPECT_FALSE(lines(sort.get()).contains(c.node)) << "still listed in the sort view";
    EXPECT_FALSE(treeChildren(tree.get()).contains(c.node));
    EXPECT_TRUE(label->text().isEmpty()) << "the curve view still names it";
    EXPECT_EQ(property->count(), 0);

    // The view's repaint after every Undo evaluates the drawing order.
    ZnContext::GetHistory()->Undo();
    sorting->SetOutputDataE(time->GetAbs());
    EXPECT_EQ(sceneChildren(scene.scene()), all) << "among its siblings";
    EXPECT_EQ(scene.orderAt(0.0f), drawn) << "in the drawing order";
    EXPECT_EQ(lines(sort.get()), listed);
    EXPECT_EQ(treeChildren(tree.get()), children);
    ZnContext::GetHistory()->Clear();
  }
}

TEST(NodeRemoval, UndoOfAMovePutsTheNodeBackInPlaceInEveryView) {
  struct Case {
    const char *moved;
    const char *target;
    bool keyed; // the drawing order keyed at 0 in the reverse order of making
  };
  const Case cases[] = {{"Middle", "Back", false}, {"Back", "Title", false}, {"Middle", "Title", true}};
  ZnTimeMgr *time = ZnContext::GetTimeMgr();
  time->SetAbs(0.0f);
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.moved) + " onto " + c.target + (c.keyed ? ", keyed" : ""));
    viewstest::SortScene scene({"Back", "-cam", "Middle", "Title"});
    ZnInterpolator *sorting = scene.sorting();
    ASSERT_NE(sorting, nullptr);
    if (c.keyed) {
      CEBPtrArray<ZnNode> order;
      for (const char *name : {"Title", "Middle", "cam", "Back"})
        order.AddLast(scene.node(name));
      sorting->Add(sorting->NewC(&order, 0.0f));
      sorting->SetOutputDataE(0.0f);
    }
    const std::vector<std::string> all = sceneChildren(scene.scene()), drawn = scene.orderAt(0.0f);

    auto sort = make<QTreeWidget>("ZnxSortView");
    auto tree = make<QTreeWidget>("ZnxSceneTree");
    ASSERT_TRUE(sort && tree);
    for (QWidget *w : {static_cast<QWidget *>(sort.get()), static_cast<QWidget *>(tree.get())}) {
      w->show();
      ASSERT_TRUE(zntest::waitExposed(w));
    }
    const QStringList listed = lines(sort.get()), shown = treeChildren(tree.get());

    ZnNode *node = scene.node(c.moved);
    ZnNode *target = scene.node(c.target);
    ASSERT_TRUE(CUIDragObject::Paste(node, target, CUIDragObject::m_MoveMode, nullptr));
    ASSERT_EQ(node->GetParent(), target);

    ZnHistory *history = ZnContext::GetHistory();
    history->Undo();
    sorting->SetOutputDataE(time->GetAbs());
    EXPECT_EQ(sceneChildren(scene.scene()), all) << "among its siblings";
    EXPECT_EQ(scene.orderAt(0.0f), drawn) << "in the drawing order";
    EXPECT_EQ(lines(sort.get()), listed);
    EXPECT_EQ(treeChildren(tree.get()), shown);

    history->Redo();
    EXPECT_EQ(target->GetLastChild(), node);
    QTreeWidgetItem *targetItem = nullptr;
    if (QTreeWidgetItem *top = tree->topLevelItem(0))
      for (int i = 0; i < top->childCount(); ++i)
        if (top->child(i)->text(0) == QString(c.target))
          targetItem = top->child(i);
    ASSERT_TRUE(targetItem && targetItem->childCount() > 0);
    EXPECT_EQ(targetItem->child(targetItem->childCount() - 1)->text(0), QString(c.moved))
        << "shown under its new parent";
    history->Clear();
  }
}

} // namespace
