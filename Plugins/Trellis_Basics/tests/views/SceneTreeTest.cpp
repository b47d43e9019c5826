// The scene tree over a real scene: its items follow the hierarchy, the
// check box keys the "Visible" channel at time 0, renaming waits a second,
// the selection is mirrored both ways without echo, the context menu, the
// editing events, a class entry or a node dropped on an item, and a very
// deep chain.
#include "ViewsKit.h"

#include "kit/KernelKit.h"
#include "kit/NodeKit.h"
#include "kit/WindowWait.h"

#include <Trellis.h>

#include "CEBSignal.h"
#include "CUIFormLoader.h"
#include "CUIPixmapCache.h"
#include "ZnContext.h"
#include "ZnEventMgr.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnNode.h"
#include "ZnResourceMgr.h"
#include "ZnSceneNode.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"
#include "ZnxSceneTree.h"
#include "pxwInput.h"
#include "pxwWindowTypes.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kVisibleId = 1814;
// Copy chains run this deep.
constexpr int kDepth = 50000;

std::string visibleChannel(const char *on) {
  return "ZnxStaticInterpolator { Name { \"Visible\" } LogicalId { 1814 } Input { \"U8\", 1 } Output { \"U8\", 1 } "
         "Data { " +
         std::string(on) + " } KeyframeList { } }\n";
}

class SceneTree : public ::testing::Test {
protected:
  void SetUp() override {
    m_pScene = zntest::newKitObject<zntest::TestScene>(zntest::TestSceneId, "Scene");
    ASSERT_NE(m_pScene, nullptr);
    m_pA = add("A", m_pScene, visibleChannel("1"));
    m_pB = add("B", m_pScene, visibleChannel("0"));
    m_pC = add("C", m_pA, "");
    ZnContext::GetSelectionMgr()->UnSelectNodes();
    ZnContext::SetSceneNode(m_pScene);
    CUIFormLoader loader;
    m_pTree.reset(qobject_cast<QTreeWidget *>(loader.CreateWidget("ZnxSceneTree", nullptr, "Tree")));
    ASSERT_NE(m_pTree, nullptr);
    m_pTree->resize(300, 300);
    m_pTree->show();
    ASSERT_TRUE(zntest::waitExposed(m_pTree.get()));
  }
  void TearDown() override {
    m_pTree.reset();
    ZnContext::GetTimeMgr()->SetAbs(0);
    ZnContext::GetSelectionMgr()->UnSelectNodes();
    ZnContext::SetSceneNode(nullptr);
    if (m_pScene)
      m_pScene->Release();
  }

  // The parent keeps the node's reference.
  ZnNode *add(const char *name, ZnNode *parent, const std::string &record) {
    ZnNode *node = viewstest::newNode(name, record);
    if (node) {
      node->SetParentT(parent);
      node->Release();
    }
    return node;
  }
  QTreeWidgetItem *item(ZnNode *node) {
    for (QTreeWidgetItemIterator it(m_pTree.get()); *it; ++it)
      if ((*it)->text(0) == QString::fromUtf8(node->GetName().GetView().data(), node->GetName().GetLength()))
        return *it;
    return nullptr;
  }
  // The times of the node's visibility keys.
  std::string visibleKeys(ZnNode *node) { return zntest::keyTimes(node->GetRecord().Get(kVisibleId)); }
  // The box keys time 0 wherever the scene's time is.
  static void awayFromZero() {
    ZnTimeMgr *time = ZnContext::GetTimeMgr();
    time->SetAbs(time->FrameToMilliSecond(10));
  }

  ZnNode *node(const char *name) {
    if (m_pScene->GetName() == CEBString(name))
      return m_pScene;
    for (ZnNode *n : {m_pA, m_pB, m_pC})
      if (n->GetName() == CEBString(name))
        return n;
    return nullptr;
  }
  // The items as names with their children in brackets, e.g. "Scene(A(C) B)".
  std::string shape(QTreeWidgetItem *from = nullptr) {
    if (!from)
      return m_pTree->topLevelItemCount() == 1 ? shape(m_pTree->topLevelItem(0)) : "?";
    std::string text = from->text(0).toStdString();
    if (from->childCount() == 0)
      return text;
    text += "(";
    for (int i = 0; i < from->childCount(); ++i)
      text += (i ? " " : "") + shape(from->child(i));
    return text + ")";
  }
  // A node payload carried in over the target's item with the keys held, as
  // a drag's events carry them: whether the tree took it in and over the
  // item, and the action it shows there.
  struct Hover {
    bool entered, moved;
    Qt::DropAction shown;
  };
  Hover hover(ZnNode *dragged, ZnNode *target, Qt::KeyboardModifiers keys = {}) {
    CUIDragObject payload(static_cast<CEBFactoryObject *>(dragged));
    const QPoint at = m_pTree->visualItemRect(item(target)).center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &payload, Qt::LeftButton, keys);
    QApplication::sendEvent(m_pTree->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &payload, Qt::LeftButton, keys);
    QApplication::sendEvent(m_pTree->viewport(), &move);
    return {enter.isAccepted(), move.isAccepted(), move.dropAction()};
  }
  // Carried in with the keys of the moves, dropped with those of the drop:
  // whether the drop was taken.
  bool drop(ZnNode *dragged, ZnNode *target, Qt::KeyboardModifiers moving = {}, Qt::KeyboardModifiers dropping = {}) {
    if (!hover(dragged, target, moving).moved)
      return false;
    CUIDragObject payload(static_cast<CEBFactoryObject *>(dragged));
    const QPoint at = m_pTree->visualItemRect(item(target)).center();
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &payload, Qt::LeftButton, dropping);
    QApplication::sendEvent(m_pTree->viewport(), &drop);
    return drop.isAccepted();
  }
  // Ctrl held, as the keyboard's state tells the paste rules, while it
  // lives. A running drag holds the keyboard: the state misses a change of
  // the keys during the drag.
  class CtrlHeld {
  public:
    explicit CtrlHeld(bool held) : m_Previous(pxwKeyboardSetStateHook(held ? &ctrl : &none)) {}
    ~CtrlHeld() { pxwKeyboardSetStateHook(m_Previous); }
    CtrlHeld(const CtrlHeld &) = delete;
    CtrlHeld &operator=(const CtrlHeld &) = delete;

  private:
    static bool ctrl(int key) { return key == VK_CONTROL || key == VK_LCONTROL; }
    static bool none(int) { return false; }
    PXWKEYSTATEHOOK m_Previous;
  };

  zntest::TestScene *m_pScene = nullptr;
  ZnNode *m_pA = nullptr;
  ZnNode *m_pB = nullptr;
  ZnNode *m_pC = nullptr;
  std::unique_ptr<QTreeWidget> m_pTree;
};

TEST_F(SceneTree, ItemsFollowTheHierarchy) {
  ASSERT_EQ(m_pTree->topLevelItemCount(), 1);
  QTreeWidgetItem *scene = m_pTree->topLevelItem(0);
  EXPECT_EQ(scene->text(0), "Scene");
  ASSERT_EQ(scene->childCount(), 2);
  EXPECT_EQ(scene->child(0)->text(0), "A");
  EXPECT_EQ(scene->child(1)->text(0), "B");
  EXPECT_EQ(scene->child(0)->child(0)->text(0), "C");
  EXPECT_TRUE(scene->isExpanded());
  EXPECT_TRUE(m_pTree->header()->isHidden());

  // Re-parenting moves the item with its subtree; a node added later shows.
  m_pA->SetParentT(m_pB);
  ASSERT_EQ(scene->childCount(), 1);
  ASSERT_EQ(scene->child(0)->childCount(), 1);
  EXPECT_EQ(scene->child(0)->child(0)->text(0), "A");
  EXPECT_EQ(scene->child(0)->child(0)->child(0)->text(0), "C");
  add("D", m_pC, "");
  EXPECT_EQ(item(m_pC)->childCount(), 1);
  m_pC->AddRef();
  m_pC->SetParentT(nullptr);
  EXPECT_EQ(item(m_pC), nullptr);
  m_pC->Release();
  m_pC = nullptr;

  // Renaming the node renames the item; editing the item renames the node.
  m_pB->SetName(CEBString("Bee"));
  EXPECT_EQ(scene->child(0)->text(0), "Bee");
  scene->child(0)->setText(0, "Bo");
  EXPECT_EQ(m_pB->GetName(), CEBString("Bo"));

  // Another scene replaces every item.
  zntest::TestScene *other = zntest::newKitObject<zntest::TestScene>(zntest::TestSceneId, "Other");
  ZnContext::SetSceneNode(other);
  ASSERT_EQ(m_pTree->topLevelItemCount(), 1);
  EXPECT_EQ(m_pTree->topLevelItem(0)->text(0), "Other");
  EXPECT_EQ(m_pTree->topLevelItem(0)->childCount(), 0);
  ZnContext::SetSceneNode(m_pScene);
  other->Release();
}

TEST_F(SceneTree, CheckBoxKeysTheVisibilityAtZeroOnce) {
  QTreeWidgetItem *a = item(m_pA);
  QTreeWidgetItem *b = item(m_pB);
  QTreeWidgetItem *c = item(m_pC);
  EXPECT_EQ(a->checkState(0), Qt::Checked);
  EXPECT_EQ(b->checkState(0), Qt::Unchecked);
  EXPECT_EQ(c->checkState(0), Qt::Checked) << "no channel: always shown";

  awayFromZero();
  a->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(visibleKeys(m_pA), "0");
  EXPECT_EQ(a->checkState(0), Qt::Unchecked);
  a->setCheckState(0, Qt::Checked);
  EXPECT_EQ(visibleKeys(m_pA), "0") << "the key at 0 changes, no second one";
  EXPECT_EQ(a->checkState(0), Qt::Checked);

  c->setCheckState(0, Qt::Unchecked);
  EXPECT_EQ(c->checkState(0), Qt::Checked);
  EXPECT_EQ(m_pC->GetRecord().GetSize(), 0);
}

// The same through the mouse: the delegate hands the box's new state to the
// item as the toolkit does, and the click makes no undo entry.
TEST_F(SceneTree, AClickOnTheCheckIndicatorKeysTheVisibility) {
  QTreeWidgetItem *a = item(m_pA);
  QStyleOptionViewItem option;
  option.initFrom(m_pTree->viewport());
  option.rect = m_pTree->visualItemRect(a);
  option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  const QPoint box =
      m_pTree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, m_pTree.get()).center();
  ZnHistory *history = ZnContext::GetHistory();
  history->Clear();
  ZnInterpolator *visible = m_pA->GetRecord().Get(kVisibleId);
  ASSERT_NE(visible, nullptr);

  awayFromZero();
  QTest::mouseClick(m_pTree->viewport(), Qt::LeftButton, {}, box);
  EXPECT_EQ(a->checkState(0), Qt::Unchecked);
  ASSERT_EQ(visibleKeys(m_pA), "0");
  visible->SetOutputDataE(0.0f);
  EXPECT_EQ(*static_cast<uint8_t *>(visible->GetOutputData()), 0);
  // Apart from a double click.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  QTest::mouseClick(m_pTree->viewport(), Qt::LeftButton, {}, box);
  EXPECT_EQ(a->checkState(0), Qt::Checked);
  EXPECT_EQ(visibleKeys(m_pA), "0") << "the key at 0 changes, no second one";
  visible->SetOutputDataE(0.0f);
  EXPECT_EQ(*static_cast<uint8_t *>(visible->GetOutputData()), 1);
  EXPECT_EQ(history->GetCurrentIndex(), -1);
  EXPECT_EQ(item(m_pB)->checkState(0), Qt::Unchecked) << "only the clicked box";
}

TEST_F(SceneTree, ItemsShowTheNodesPicture) {
  // A mask node has an icon of its class; the kit's nodes have none.
  auto *mask = zntest::newKitObject<ZnNode>(1851, "Mask");
  ASSERT_NE(mask, nullptr);
  mask->SetParentT(m_pScene);
  mask->Release();
  const QPixmap picture = item(mask)->data(0, Qt::DecorationRole).value<QPixmap>();
  ASSERT_EQ(picture.size(), QSize(16, 16));
  const QPixmap *cached = CUIPixmapCache::Create(mask, 0.0f, 16, 16, 5);
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(picture.toImage(), cached->toImage()) << "the cache's picture of the node at time 0";
  const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
  int opaque = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      opaque += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
  EXPECT_GT(opaque, 0) << "the class's icon is drawn";
}

TEST_F(SceneTree, RenameWaitsASecondAfterTheBox) {
  QTreeWidgetItem *a = item(m_pA);
  m_pTree->setCurrentItem(a);
  a->setCheckState(0, Qt::Unchecked);
  QTest::keyClick(m_pTree.get(), Qt::Key_F2);
  EXPECT_EQ(m_pTree->findChild<QLineEdit *>(), nullptr);
  QThread::msleep(1100);
  QTest::keyClick(m_pTree.get(), Qt::Key_F2);
  EXPECT_NE(m_pTree->findChild<QLineEdit *>(), nullptr);
}

TEST_F(SceneTree, SelectionIsMirroredBothWaysWithoutEcho) {
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  int kernelChanges = 0;
  struct Counter : CEBBaseSignal<> {
    explicit Counter(int *count) : CEBBaseSignal<>(0x5e1ec7), m_pCount(count) {}
    void Emit() override { ++*m_pCount; }
    int *m_pCount;
  };
  selection->OnNodeSelectionChangedConnectSignal(new Counter(&kernelChanges));
  QSignalSpy treeChanges(m_pTree.get(), &QTreeWidget::itemSelectionChanged);

  selection->ReplaceNodes(m_pB);
  EXPECT_TRUE(item(m_pB)->isSelected());
  EXPECT_FALSE(item(m_pA)->isSelected());
  EXPECT_EQ(kernelChanges, 1) << "the tree sent nothing back";

  kernelChanges = 0;
  QTest::mouseClick(m_pTree->viewport(), Qt::LeftButton, {}, m_pTree->visualItemRect(item(m_pC)).center());
  ASSERT_EQ(selection->GetMultipleNodes()->GetSize(), 1);
  EXPECT_EQ(selection->GetSingleNode(), m_pC);
  EXPECT_FALSE(item(m_pB)->isSelected());
  EXPECT_GE(treeChanges.count(), 1);
  selection->OnNodeSelectionChangedDisconnectSignalByData(0x5e1ec7);
}

// Many changes at once are applied as a whole new selection of the view.
TEST_F(SceneTree, SelectionOfManyNodesAtOnceIsMirrored) {
  CEBPtrArray<ZnNode> all, some;
  for (int i = 0; i < 100; ++i) {
    ZnNode *node = add(("N" + std::to_string(i)).c_str(), m_pScene, "");
    ASSERT_NE(node, nullptr);
    all.AddLast(node);
    if (i % 10 == 0)
      some.AddLast(node);
  }
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
  const auto names = [](const auto &nodes) {
    std::set<std::string> found;
    for (ZnNode *node : nodes)
      found.insert(std::string(node->GetName().GetView()));
    return found;
  };
  const auto inTree = [&] {
    std::vector<ZnNode *> nodes;
    for (QTreeWidgetItem *selected : m_pTree->selectedItems())
      nodes.push_back(static_cast<ZnxSceneTreeItem *>(selected)->GetNode());
    return names(nodes);
  };
  const auto mirrored = [&] { return inTree() == names(*selection->GetMultipleNodes()); };

  selection->ReplaceNodes(&some);
  ASSERT_TRUE(QTest::qWaitFor(mirrored)) << inTree().size() << " items selected";
  ASSERT_EQ(inTree().size(), 10u);
  selection->SelectNodes(&all);
  EXPECT_TRUE(QTest::qWaitFor(mirrored)) << inTree().size() << " items selected";
  EXPECT_EQ(inTree().size(), 100u);
  selection->UnSelectNodes();
  EXPECT_TRUE(QTest::qWaitFor(mirrored)) << inTree().size() << " items selected";
  EXPECT_TRUE(inTree().empty());
}

TEST_F(SceneTree, ContextMenuOffersShowAndHideOverAMixedSelection) {
  CEBPtrArray<ZnNode> both;
  both.AddLast(m_pA);
  both.AddLast(m_pB);
  ZnContext::GetSelectionMgr()->ReplaceNodes(&both);
  QStringList texts;
  QTimer::singleShot(0, [&texts] {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
      return;
    for (QAction *action : menu->actions())
      if (!action->isSeparator())
        texts << action->text();
    // Hide both.
    for (QAction *action : menu->actions())
      if (action->text() == "Hide")
        action->trigger();
    menu->close();
  });
  emit m_pTree->customContextMenuRequested(m_pTree->visualItemRect(item(m_pA)).center());
  EXPECT_EQ(texts, QStringList({"Configure ...", "Show", "Hide", "Cut", "Copy", "Paste", "Delete"}));
  EXPECT_EQ(item(m_pA)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(item(m_pB)->checkState(0), Qt::Unchecked);
}

TEST_F(SceneTree, EditingEventsNeedTheFocusAndOneNode) {
  ZnResourceMgr *clipboard = ZnContext::GetClipboard();
  clipboard->DeleteAll();
  ZnContext::GetSelectionMgr()->ReplaceNodes(m_pB);
  m_pTree->clearFocus();
  ZnContext::GetEventMgr()->Trigger(CEBString("Copy"), 0);
  EXPECT_EQ(clipboard->GetArray()->GetSize(), 0);

  m_pTree->activateWindow();
  m_pTree->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_pTree->hasFocus(); }));
  ZnContext::GetEventMgr()->Trigger(CEBString("copy"), 0);
  ASSERT_EQ(clipboard->GetArray()->GetSize(), 1);
  EXPECT_EQ(clipboard->GetLast()->GetName(), CEBString("Copy of [B]"));

  CEBPtrArray<ZnNode> both;
  both.AddLast(m_pA);
  both.AddLast(m_pB);
  ZnContext::GetSelectionMgr()->ReplaceNodes(&both);
  ZnContext::GetEventMgr()->Trigger(CEBString("Delete"), 0);
  EXPECT_EQ(m_pScene->GetFirstChild(), m_pA) << "two nodes selected: nothing deleted";
  clipboard->DeleteAll();
}

TEST_F(SceneTree, AClassEntryDroppedOnAnItemMakesAChildThere) {
  CUIDragObject payload(CEBRepository::GetEntry(zntest::TestNodeId));
  QTreeWidgetItem *b = item(m_pB);
  const QPoint at = m_pTree->visualItemRect(b).center();
  QDragEnterEvent enter(at, Qt::CopyAction, &payload, Qt::LeftButton, {});
  QApplication::sendEvent(m_pTree->viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDragMoveEvent move(at, Qt::CopyAction, &payload, Qt::LeftButton, {});
  QApplication::sendEvent(m_pTree->viewport(), &move);
  EXPECT_TRUE(move.isAccepted());
  EXPECT_TRUE(b->isSelected()) << "the drop target shows as the selection";
  QDropEvent drop(at, Qt::CopyAction, &payload, Qt::LeftButton, {});
  QApplication::sendEvent(m_pTree->viewport(), &drop);
  EXPECT_NE(m_pB->GetFirstChild(), nullptr);
  EXPECT_EQ(b->childCount(), 1);
}

// Nodes dragged in the tree (or from another view) over an item: the paste
// rules decide, Ctrl copies.
TEST_F(SceneTree, ANodeDraggedOverAnItemIsTakenAsThePasteRulesDecide) {
  struct Case {
    const char *dragged;
    const char *over;
    bool ctrl;
    bool taken;
  } const cases[] = {
      {"A", "B", false, true},      {"A", "B", true, true},      {"A", "A", false, false},
      {"A", "A", true, false},      {"A", "C", false, false},    {"A", "C", true, false},
      {"A", "Scene", false, false}, {"A", "Scene", true, true},  {"Scene", "B", false, false},
      {"Scene", "B", true, false},  {"Scene", "Scene", true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.dragged) + " over " + c.over + (c.ctrl ? " with Ctrl" : ""));
    const Hover h = hover(node(c.dragged), node(c.over), c.ctrl ? Qt::ControlModifier : Qt::NoModifier);
    EXPECT_TRUE(h.entered);
    EXPECT_EQ(h.moved, c.taken);
    if (h.moved)
      EXPECT_EQ(h.shown, c.ctrl ? Qt::CopyAction : Qt::MoveAction) << "the cursor tells a copy from a move";
  }
}

// A plain drop re-attaches the node, one Undo puts it back in its place
// among its siblings; Ctrl drops a copy, which Undo takes away again.
TEST_F(SceneTree, ANodeDroppedOnAnItemMovesThereCtrlCopiesAndUndoPutsItBack) {
  ZnHistory *history = ZnContext::GetHistory();
  history->Clear();
  ASSERT_EQ(shape(), "Scene(A(C) B)");
  EXPECT_TRUE(drop(m_pA, m_pB));
  EXPECT_EQ(shape(), "Scene(B(A(C)))");
  EXPECT_EQ(m_pA->GetParent(), m_pB);
  history->Undo();
  EXPECT_EQ(shape(), "Scene(A(C) B)");
  EXPECT_EQ(m_pScene->GetFirstChild(), m_pA);

  EXPECT_TRUE(drop(m_pB, m_pA, Qt::ControlModifier, Qt::ControlModifier));
  EXPECT_EQ(shape(), "Scene(A(C B (2)) B)");
  EXPECT_EQ(m_pB->GetParent(), m_pScene);
  history->Undo();
  EXPECT_EQ(shape(), "Scene(A(C) B)");
  EXPECT_EQ(history->GetCurrentIndex(), -1) << "each drop was one step";
}

// The keys held at the drop decide, as in a file manager: Ctrl pressed after
// the drag began copies, Ctrl let go before the drop moves, whatever the
// keyboard's state (which a running drag keeps from the program) or the
// drag's moves said. The cursor follows the keys from move to move.
TEST_F(SceneTree, TheKeysHeldAtTheDropDecideBetweenCopyAndMove) {
  struct Case {
    const char *what;
    bool ctrlAtPress; // the keyboard's state, from before the drag
    Qt::KeyboardModifiers moving, dropping;
    const char *shape;
  } const cases[] = {
      {"Ctrl pressed during the drag", false, Qt::NoModifier, Qt::ControlModifier, "Scene(A(C B (2)) B)"},
      {"Ctrl let go during the drag", true, Qt::ControlModifier, Qt::NoModifier, "Scene(A(C B))"},
  };
  ZnHistory *history = ZnContext::GetHistory();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    history->Clear();
    const CtrlHeld ctrl(c.ctrlAtPress);
    EXPECT_EQ(hover(m_pB, m_pA, c.moving).shown, c.moving ? Qt::CopyAction : Qt::MoveAction);
    EXPECT_EQ(hover(m_pB, m_pA, c.dropping).shown, c.dropping ? Qt::CopyAction : Qt::MoveAction);
    EXPECT_TRUE(drop(m_pB, m_pA, c.moving, c.dropping));
    EXPECT_EQ(shape(), c.shape);
    history->Undo();
    EXPECT_EQ(shape(), "Scene(A(C) B)");
  }
}

TEST_F(SceneTree, AVeryDeepChainBuildsOpensItsTopAndGoes) {
  ZnNode *parent = m_pC;
  for (int i = 0; i < kDepth; ++i) {
    ZnNode *node = zntest::newKitObject<ZnNode>(zntest::TestNodeId);
    ASSERT_NE(node, nullptr);
    node->SetParentT(parent);
    node->Release();
    parent = node;
  }
  // Grown link by link, then made again as a scene that becomes current.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "grown" : "made again");
    QTreeWidgetItem *last = item(m_pC);
    int depth = 2;
    for (; last->childCount() > 0; ++depth) {
      EXPECT_EQ(last->isExpanded(), depth < 1000) << "depth " << depth;
      if (last->isExpanded() != (depth < 1000))
        break;
      last = last->child(0);
    }
    EXPECT_EQ(static_cast<ZnxSceneTreeItem *>(last)->GetNode(), parent);
    // Laid out and painted: the open levels fit the stack.
    m_pTree->viewport()->repaint();
    QApplication::processEvents();
    EXPECT_TRUE(m_pTree->visualItemRect(item(m_pC)).isValid());
    if (pass == 0) {
      zntest::TestScene *other = zntest::newKitObject<zntest::TestScene>(zntest::TestSceneId, "Other");
      ZnContext::SetSceneNode(other);
      QApplication::processEvents();
      ZnContext::SetSceneNode(m_pScene);
      other->Release();
    }
  }
  ZnContext::SetSceneNode(nullptr);
  EXPECT_EQ(m_pTree->topLevelItemCount(), 0);
  // The chain goes from its bottom, so that no release runs 50,000 deep.
  while (parent != m_pC) {
    ZnNode *up = parent->GetParent();
    parent->SetParentT(nullptr);
    parent = up;
  }
}

} // namespace
