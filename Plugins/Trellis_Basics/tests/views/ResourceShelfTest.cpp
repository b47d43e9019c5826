// The resource shelves on the kernel's two resource managers, built by the
// form loader: what they show, renames, the selection both ways, the menu,
// double clicks, and nodes and clips dropped on them.
#include "ViewsKit.h"

#include "kit/NodeKit.h"

#include <Trellis.h>

#include "CEBSignal.h"
#include "ZnContext.h"
#include "ZnEventMgr.h"
#include "ZnHistory.h"
#include "ZnHistoryItem.h"
#include "ZnInterpolator.h"
#include "ZnKeyframeInstance.h"
#include "ZnNode.h"
#include "ZnResource.h"
#include "ZnResourceLoader.h"
#include "ZnResourceMgr.h"
#include "ZnSceneNode.h"
#include "ZnSelectionMgr.h"
#include "kit/WindowWait.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The named events the kernel announces.
struct EventNames {
  // Connects a member callback to the trigger signal, tagged with this object's address. The
  // destructor uses that tag to disconnect only this connection.
  EventNames() {
    ZnContext::GetEventMgr()->OnTriggerConnectSignal(
        new CEBSignalM<EventNames, CEBString, uintptr_t>(this, &EventNames::On, reinterpret_cast<uintptr_t>(this)));
  }
  // Disconnecting by the address tag takes a stack instance out of the event manager before it
  // goes.
  ~EventNames() { ZnContext::GetEventMgr()->OnTriggerDisconnectSignalByData(reinterpret_cast<uintptr_t>(this)); }
  // Stores each triggered event's name in order. The two number arguments are ignored.
  void On(CEBString name, uintptr_t, uintptr_t) { names.emplace_back(name.GetView()); }
  std::vector<std::string> names;
};

// The kernel's resource-selection announcements.
struct SelectionCount {
  // Uses the same address-tagged connect and disconnect as EventNames, and counts each resource
  // selection announcement.
  SelectionCount() {
    ZnContext::GetSelectionMgr()->OnResourceSelectionChangedConnectSignal(
        new CEBSignalM<SelectionCount>(this, &SelectionCount::On, reinterpret_cast<uintptr_t>(this)));
  }
  ~SelectionCount() {
    ZnContext::GetSelectionMgr()->OnResourceSelectionChangedDisconnectSignalByData(reinterpret_cast<uintptr_t>(this));
  }
  void On(uintptr_t) { ++count; }
  int count = 0;
};

class ResourceShelves : public ::testing::Test {
protected:
  void SetUp() override {
    // The kit scene is made current so a double-click instantiate has a scene to put the node in.
    m_pScene = zntest::newKitObject<zntest::TestScene>(zntest::TestSceneId, "Scene");
    ASSERT_NE(m_pScene, nullptr);
    ZnContext::SetSceneNode(m_pScene);
    ZnContext::GetHistory()->Clear();
  }
  void TearDown() override {
    // Shelves are destroyed first, while the managers and the scene still exist. Then the
    // selection, both managers and the history are emptied, and the scene is unset before it is
    // released.
    m_Shelves.clear();
    ZnContext::GetSelectionMgr()->UnSelectResources();
    ZnContext::GetResourceMgr()->DeleteAll();
    ZnContext::GetClipboard()->DeleteAll();
    ZnContext::GetHistory()->Clear();
    ZnContext::SetSceneNode(nullptr);
    m_pScene->Release();
  }

  // The fixture owns each shelf in m_Shelves. The resourcetype property, set after creation,
  // chooses the manager the shelf shows. The shelf is shown and waited for until exposed, so item
  // rectangles, clicks and grabs work.
  QListWidget *Shelf(const char *type) {
    CUIFormLoader loader;
    auto *shelf = qobject_cast<QListWidget *>(loader.CreateWidget("ZnxResourceShelf", nullptr, "Shelf"));
    EXPECT_NE(shelf, nullptr);
    if (!shelf)
      return nullptr;
    m_Shelves.emplace_back(shelf);
    shelf->setProperty("resourcetype", QString::fromLatin1(type));
    shelf->resize(320, 240);
    shelf->show();
    EXPECT_TRUE(zntest::waitExposed(shelf));
    return shelf;
  }
  // A node resource of a new kit node.
  static ZnResource *NodeResource(const char *name) {
    // The node is released right after saving. The resource is only named and is not added to a
    // manager, so callers add it themselves.
    ZnNode *node = viewstest::newNode(name, "");
    ZnResource *resource = ZnContext::GetResourceLoader()->SaveNode(node, true, 0, 0);
    resource->SetName(name);
    node->Release();
    return resource;
  }
  static QStringList Texts(QListWidget *shelf) {
    QStringList texts;
    for (int row = 0; row < shelf->count(); ++row)
      texts << shelf->item(row)->text();
    return texts;
  }
  // The centre of a row's rectangle, used to click or open the menu on that item.
  static QPoint At(QListWidget *shelf, int row) { return shelf->visualItemRect(shelf->item(row)).center(); }
  // A drag of the payload entering, moving over and dropped on the view;
  // whether the move was accepted.
  static bool Drop(QListWidget *view, QMimeData *payload) {
    // All three events go to one point with the copy action. The result is whether the move was
    // accepted, which is where a shelf accepts or refuses a payload.
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, payload, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, payload, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction, payload, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &drop);
    return move.isAccepted();
  }

  zntest::TestScene *m_pScene = nullptr;
  std::vector<std::unique_ptr<QListWidget>> m_Shelves;
};

TEST_F(ResourceShelves, EachShelfShowsWhatItsManagerAddsFromNowOnWithNamesAndThumbnails) {
  ZnResourceMgr *resources = ZnContext::GetResourceMgr();
  // Added before any shelf exists, so it never appears on one.
  resources->Add(NodeResource("Before"));
  QListWidget *high = Shelf("High Level Resources");
  QListWidget *clipboard = Shelf("Clipboard");
  ASSERT_TRUE(high && clipboard);
  EXPECT_EQ(high->count(), 0) << "resources held before the shelf connected are not shown";

  resources->Add(NodeResource("Tree"));
  ZnContext::GetClipboard()->Add(NodeResource("Copied"));
  EXPECT_EQ(Texts(high), QStringList{"Tree"});
  EXPECT_EQ(Texts(clipboard), QStringList{"Copied"});
  // The grid is 64 wide and thumbnails are 64 by 64.
  EXPECT_EQ(high->gridSize().width(), 64);
  const QPixmap thumbnail = high->item(0)->data(Qt::DecorationRole).value<QPixmap>();
  EXPECT_EQ(thumbnail.size(), QSize(64, 64));

  // Another type leaves the manager; a known one switches and forgets the items.
  high->setProperty("resourcetype", "Something else");
  // "Something else" reads back as set, but the shelf keeps the high-level manager, so Bush still
  // arrives. Switching to Clipboard clears the items, and Rock, added to the high-level manager,
  // no longer shows.
  EXPECT_EQ(high->property("resourcetype").toString(), "Something else");
  resources->Add(NodeResource("Bush"));
  EXPECT_EQ(Texts(high), QStringList({"Tree", "Bush"}));
  high->setProperty("resourcetype", "Clipboard");
  EXPECT_EQ(high->count(), 0);
  resources->Add(NodeResource("Rock"));
  EXPECT_EQ(high->count(), 0);

  // Removal takes the item away.
  ZnContext::GetClipboard()->Delete(ZnContext::GetClipboard()->GetLast());
  EXPECT_EQ(clipboard->count(), 0);
}

// A name shows whole below its 64 x 64 thumbnail, inside its item, on both
// shelves.
TEST_F(ResourceShelves, NamesShowWholeBelowTheirThumbnails) {
  QListWidget *high = Shelf("High Level Resources");
  QListWidget *clipboard = Shelf("Clipboard");
  ASSERT_TRUE(high && clipboard);
  ZnContext::GetResourceMgr()->Add(NodeResource("Tree"));
  ZnContext::GetClipboard()->Add(NodeResource("Copied"));
  for (QListWidget *shelf : {high, clipboard}) {
    SCOPED_TRACE(shelf->property("resourcetype").toString().toStdString());
    // Lets the layout settle before the viewport is grabbed.
    QCoreApplication::processEvents();
    const QRect cell = shelf->visualItemRect(shelf->item(0));
    const QImage shown = shelf->viewport()->grab().toImage();
    // Below the thumbnail, the dark pixels are the name's.
    QRect text;
    // Scans from 64 pixels below the cell top, under the thumbnail, gathering pixels darker than
    // gray 100 into one bounding rectangle. The name must end inside the cell and be at least a
    // capital letter high.
    for (int y = cell.top() + 64; y < shown.height(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x)
        if (qGray(shown.pixel(x, y)) < 100)
          text |= QRect(x, y, 1, 1);
    ASSERT_FALSE(text.isEmpty()) << "no name below the thumbnail";
    EXPECT_LE(text.bottom(), cell.bottom());
    EXPECT_GE(text.height(), shelf->fontMetrics().capHeight());
  }
}

TEST_F(ResourceShelves, RenamesFollowBothWaysAndATakenNameBecomesUnique) {
  QListWidget *shelf = Shelf("High Level Resources");
  ASSERT_NE(shelf, nullptr);
  ZnResourceMgr *resources = ZnContext::GetResourceMgr();
  resources->Add(NodeResource("Tree"));
  resources->Add(NodeResource("Bush"));
  // A rename in the kernel shows on the shelf at once.
  resources->GetLast()->SetName("Shrub");
  EXPECT_EQ(Texts(shelf), QStringList({"Tree", "Shrub"}));

  // In place, to the name of the other resource.
  shelf->activateWindow();
  ASSERT_TRUE(zntest::waitActive(shelf));
  shelf->setFocus();
  shelf->setCurrentItem(shelf->item(1));
  QTest::keyClick(shelf, Qt::Key_F2);
  auto *editor = shelf->findChild<QLineEdit *>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "Tree");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  // Typing Tree, which the other resource already has, gives a different name that starts with
  // Tree. The item shows that name, not the typed text.
  const std::string name(resources->GetLast()->GetName().GetView());
  EXPECT_NE(name, "Tree");
  EXPECT_EQ(name.rfind("Tree", 0), 0u) << name;
  EXPECT_EQ(shelf->item(1)->text().toStdString(), name);
}

TEST_F(ResourceShelves, SelectionIsMirroredBothWaysWithoutEcho) {
  QListWidget *shelf = Shelf("High Level Resources");
  ASSERT_NE(shelf, nullptr);
  ZnResourceMgr *resources = ZnContext::GetResourceMgr();
  resources->Add(NodeResource("A"));
  ZnResource *b = NodeResource("B");
  resources->Add(b);
  ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();

  // Counts the widget's own selection signal.
  QSignalSpy itemSignals(shelf, &QListWidget::itemSelectionChanged);
  // Selecting in the kernel selects item 1 without firing itemSelectionChanged.
  selection->Select(b);
  EXPECT_FALSE(shelf->item(0)->isSelected());
  EXPECT_TRUE(shelf->item(1)->isSelected());
  EXPECT_EQ(itemSignals.count(), 0) << "the kernel's selection is not echoed back";

  SelectionCount announcements;
  // A click on A replaces the kernel selection with A and gives a single announcement.
  QTest::mouseClick(shelf->viewport(), Qt::LeftButton, {}, At(shelf, 0));
  EXPECT_TRUE(selection->IsSelected(resources->GetArray()->GetFirst()));
  EXPECT_FALSE(selection->IsSelected(b));
  EXPECT_EQ(announcements.count, 1) << "one announcement per click";
  EXPECT_TRUE(shelf->item(0)->isSelected());
}

TEST_F(ResourceShelves, MenuEntriesNeedExactlyOneSelectedResource) {
  QListWidget *shelf = Shelf("High Level Resources");
  ASSERT_NE(shelf, nullptr);
  ZnResourceMgr *resources = ZnContext::GetResourceMgr();
  resources->Add(NodeResource("A"));
  resources->Add(NodeResource("B"));
  const QStringList texts{"Delete", "Delete all", "-", "Instantiate", "-", "Load resource ...", "Save resource as ..."};
  const QStringList needOne{"Delete", "Instantiate", "Save resource as ..."};
  // For 0, 1 and 2 selected resources the menu lists the same seven entries. The three that act on
  // one resource are disabled unless exactly one is selected.
  for (int selected : {0, 1, 2}) {
    ZnContext::GetSelectionMgr()->UnSelectResources();
    for (int i = 0; i < selected; ++i)
      ZnContext::GetSelectionMgr()->Select(resources->GetArray()->GetAt(i));
    QStringList disabled;
    EXPECT_EQ(viewstest::runContextMenu(shelf->viewport(), At(shelf, 0), QString(), &disabled), texts);
    EXPECT_EQ(disabled, selected == 1 ? QStringList() : needOne) << selected << " selected";
  }

  EventNames events;
  // Load resource only triggers Resource_Open. Delete all empties the manager and the shelf and
  // triggers no named event.
  viewstest::runContextMenu(shelf->viewport(), At(shelf, 0), "Load resource ...");
  viewstest::runContextMenu(shelf->viewport(), At(shelf, 0), "Delete all");
  EXPECT_EQ(events.names, std::vector<std::string>{"Resource_Open"});
  EXPECT_EQ(resources->GetArray()->GetSize(), 0);
  EXPECT_EQ(shelf->count(), 0);
}

TEST_F(ResourceShelves, DeleteActsOnlyWithTheFocusAndDoubleClicksInstantiateOrOpen) {
  QListWidget *shelf = Shelf("High Level Resources");
  ASSERT_NE(shelf, nullptr);
  ZnResourceMgr *resources = ZnContext::GetResourceMgr();
  ZnResource *tree = NodeResource("Tree");
  resources->Add(tree);
  resources->Add(NodeResource("Bush"));
  ZnContext::GetSelectionMgr()->Select(tree);

  // Double click on the icon: the node comes into the scene.
  QTest::mouseDClick(shelf->viewport(), Qt::LeftButton, {}, At(shelf, 0));
  ASSERT_NE(m_pScene->GetFirstChild(), nullptr);
  EXPECT_EQ(std::string(m_pScene->GetFirstChild()->GetName().GetView()), "Tree");
  // On empty space: a resource file is asked for.
  EventNames events;
  // The point 300, 220 is empty space inside the 320 by 240 shelf.
  QTest::mouseDClick(shelf->viewport(), Qt::LeftButton, {}, QPoint(300, 220));
  EXPECT_EQ(events.names, std::vector<std::string>{"Resource_Open"});

  // The Delete event does nothing while the shelf lacks focus. Once it has focus and Tree is
  // selected, the lowercase "delete" removes Tree.
  ZnContext::GetEventMgr()->Trigger(CEBString("Delete"), 0);
  EXPECT_EQ(resources->GetArray()->GetSize(), 2) << "without the focus the shelf does nothing";
  shelf->activateWindow();
  ASSERT_TRUE(zntest::waitActive(shelf));
  shelf->setFocus();
  ZnContext::GetSelectionMgr()->Select(tree);
  ZnContext::GetEventMgr()->Trigger(CEBString("delete"), 0);
  EXPECT_EQ(Texts(shelf), QStringList{"Bush"});
}

TEST_F(ResourceShelves, DroppedNodesAndClipsBecomeNamedResourcesOnTheShownManager) {
  QListWidget *shelf = Shelf("Clipboard");
  ASSERT_NE(shelf, nullptr);
  ZnNode *node = viewstest::newNode("Oak", viewstest::staticChannel("Position", "F64", 1, "0.0"));
  ASSERT_NE(node, nullptr);
  // A node payload becomes a node-type resource on the clipboard, named after the node.
  CUIDragObject nodePayload(static_cast<CEBFactoryObject *>(node));
  EXPECT_TRUE(Drop(shelf, &nodePayload));
  EXPECT_EQ(Texts(shelf), QStringList{"Oak"});
  EXPECT_EQ(ZnContext::GetClipboard()->GetLast()->GetType(), ZnResource::m_NodeType);

  // Frames 10 to 20 at the default 25 frames a second, then frames 12.5 to 20.
  const struct {
    float begin, end;
    const char *name;
  } clips[] = {{400.0f, 800.0f, "Position: 10 to 19"}, {500.0f, 800.0f, "Position: 12.5 to 19"}};
  for (const auto &c : clips) {
    auto clip = std::make_unique<ZnKeyframeInstance>(c.begin, c.end);
    clip->AddInterpolator(node->GetRecord().Find(CEBString("Position")));
    clip->AddGroup();
    CUIDragObject clipPayload(std::move(clip));
    EXPECT_TRUE(Drop(shelf, &clipPayload));
    EXPECT_EQ(shelf->item(shelf->count() - 1)->text().toStdString(), c.name);
    EXPECT_EQ(ZnContext::GetClipboard()->GetLast()->GetType(), ZnResource::m_KeyframeType);
  }

  // Resources themselves, and everything on a shelf without manager, are refused.
  CUIDragObject resourcePayload(ZnContext::GetClipboard()->GetLast());
  EXPECT_FALSE(Drop(shelf, &resourcePayload));
  // Neither the switched shelf nor the shelf with an empty type takes anything, so the high-level
  // manager stays empty and the clipboard keeps its three resources.
  shelf->setProperty("resourcetype", "High Level Resources");
  QListWidget *none = Shelf("");
  ASSERT_NE(none, nullptr);
  EXPECT_FALSE(Drop(none, &nodePayload));
  EXPECT_EQ(ZnContext::GetResourceMgr()->GetArray()->GetSize(), 0);
  EXPECT_EQ(ZnContext::GetClipboard()->GetArray()->GetSize(), 3);
  node->Release();
}

} // namespace
