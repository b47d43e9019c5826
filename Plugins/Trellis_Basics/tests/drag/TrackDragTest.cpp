// Keys dragged in the track view with the display's real drag loop: the key
// under the pointer lands where the pointer is released, Ctrl copies, a drop
// outside the time range is refused and one pixel is no drag; a resource
// dragged from its shelf meanwhile is shifted by no grab offset. A program of
// its own, run alone, since a drag grabs the pointer.
#include "views/ViewsKit.h"

#include "ZnxTrackView.h"
#include "kit/DropFinish.h"
#include "kit/DropTarget.h"

#include <Trellis.h>

#include "CUIDragObject.h"
#include "CUIFormLoader.h"
#include "CUIPixmapCache.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnNode.h"
#include "ZnResource.h"
#include "ZnResourceLoader.h"
#include "ZnResourceMgr.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"
#include "pxwInput.h"
#include "pxwWindowTypes.h"
#include "kit/WindowWait.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr float kFrame = 40.0f;

std::set<int> g_Held;
bool keyHeld(int key) { return g_Held.count(key) != 0; }

using Keys = std::vector<std::pair<float, double>>;

class TrackDrag : public ::testing::Test {
protected:
  void SetUp() override {
    g_Held.clear();
    pxwKeyboardSetStateHook(&keyHeld);
    ZnContext::GetTimeMgr()->SetRange(0, 100 * kFrame);
    ZnContext::GetTimeMgr()->SetAbs(0);
    ZnContext::GetSelectionMgr()->UnSelectObjects();
    ZnContext::GetHistory()->Clear();
    m_pForm = std::make_unique<QWidget>();
    auto *grid = new QGridLayout(m_pForm.get());
    CUIFormLoader loader;
    m_pView = loader.CreateWidget("ZnxTrackView", m_pForm.get(), "TrackView");
    ASSERT_NE(m_pView, nullptr);
    auto *h = new QScrollBar(Qt::Horizontal, m_pForm.get());
    h->setObjectName("scrollBar1");
    grid->addWidget(m_pView, 0, 0);
    grid->addWidget(h, 1, 0);
    m_pView->setFixedSize(620, 120);
    m_pForm->show();
    ASSERT_TRUE(zntest::waitExposed(m_pForm.get()));
    m_RowHeight = QFontMetrics(m_pView->font()).ascent() + QFontMetrics(m_pView->font()).descent() + 2;
    m_pNode = viewstest::newNode("A", "ZnxBasicF64Interpolator { Name { \"X\" } LogicalId { 1 } Input { \"F64\", 1 } "
                                      "Output { \"F64\", 1 } Data { 0 } KeyframeList { } }\n");
    ASSERT_NE(m_pNode, nullptr);
    m_pX = m_pNode->GetRecord().Find(CEBString("X"));
    for (const auto &[frame, value] : Keys{{2, 1}, {3, 2}}) {
      double v = value;
      ASSERT_NE(m_pX->AddC(&v, frame * kFrame), nullptr);
    }
    ZnContext::GetSelectionMgr()->Select(static_cast<CEBFactoryObject *>(m_pNode));
  }
  void TearDown() override {
    ZnContext::GetSelectionMgr()->UnSelectObjects();
    m_pForm.reset();
    ZnContext::GetHistory()->Clear();
    if (m_pNode)
      m_pNode->Release();
    pxwKeyboardSetStateHook(nullptr);
  }

  Keys keys() const {
    Keys out;
    for (ZnKeyframeItem *item = m_pX->GetKeyframeList()->GetHeadItem(); item; item = item->GetNextItem())
      out.emplace_back(item->GetO()->GetFrame() / kFrame, *static_cast<const double *>(item->GetO()->GetData()));
    return out;
  }
  int channelY() const { return 15 + m_RowHeight + m_RowHeight / 2; }
  static int frameX(int f) { return 225 + 10 * f; }

  // Selects frames 2 and 3 of X, then drags from frame `from` to `to`; a
  // drop has ended once the target's word of it has come back (see
  // DropFinish).
  void drag(int from, QPoint to, int firstMove = 5) {
    zntest::DropFinish finish;
    QTest::mouseClick(m_pView, Qt::LeftButton, {}, {frameX(2), channelY()});
    QTest::mouseClick(m_pView, Qt::LeftButton, Qt::ShiftModifier, {frameX(3), channelY()});
    ASSERT_EQ(ZnContext::GetSelectionMgr()->GetBeginTime(), 2 * kFrame);
    ASSERT_EQ(ZnContext::GetSelectionMgr()->GetEndTime(), 4 * kFrame);
    const QPoint start(frameX(from), channelY());
    QTest::mousePress(m_pView, Qt::LeftButton, {}, start);
    QTimer::singleShot(0, [this, to] {
      QTest::mouseMove(m_pView, to);
      QTest::mouseMove(m_pView, to);
      QTest::mouseRelease(m_pView, Qt::LeftButton, {}, to);
    });
    QTest::mouseMove(m_pView, start + QPoint(firstMove, 0));
    QApplication::processEvents();
    EXPECT_TRUE(finish.wait()) << "the drop never ended";
  }

  std::unique_ptr<QWidget> m_pForm;
  QWidget *m_pView = nullptr;
  int m_RowHeight = 0;
  ZnNode *m_pNode = nullptr;
  ZnInterpolator *m_pX = nullptr;
};

TEST_F(TrackDrag, TheKeyUnderThePointerLandsWhereItIsReleased) {
  // Grabbed at frame 3, a frame into the selection: released at 9 on the
  // channel, the object or the ruler, the selection starts at 8.
  for (const int y : {channelY(), 15 + m_RowHeight / 2, 7}) {
    drag(3, {frameX(9), y});
    EXPECT_EQ(keys(), (Keys{{8, 1}, {9, 2}})) << y;
    EXPECT_EQ(ZnContext::GetSelectionMgr()->GetBeginTime(), 8 * kFrame) << y;
    ZnContext::GetHistory()->Undo();
    EXPECT_EQ(keys(), (Keys{{2, 1}, {3, 2}})) << y;
  }
}

TEST_F(TrackDrag, CtrlCopies) {
  g_Held = {VK_CONTROL, VK_LCONTROL};
  drag(2, {frameX(6), channelY()});
  EXPECT_EQ(keys(), (Keys{{2, 1}, {3, 2}, {6, 1}, {7, 2}}));
}

TEST_F(TrackDrag, ADropBeforeTheRangeIsRefused) {
  // The pointer at frame 0 less a grab offset of one frame: before the range.
  drag(3, {frameX(0), channelY()});
  EXPECT_EQ(keys(), (Keys{{2, 1}, {3, 2}}));
}

TEST_F(TrackDrag, OnePixelIsAClick) {
  drag(3, {frameX(3) + 1, channelY()}, 1);
  EXPECT_EQ(keys(), (Keys{{2, 1}, {3, 2}}));
  EXPECT_EQ(ZnContext::GetSelectionMgr()->GetBeginTime(), 3 * kFrame);
  EXPECT_EQ(ZnContext::GetSelectionMgr()->GetEndTime(), 4 * kFrame);
  EXPECT_EQ(ZnContext::GetTimeMgr()->GetAbs(), 3 * kFrame);
}

TEST_F(TrackDrag, AShelfDragCarriesItsResourceAndClearsTheGrabOffset) {
  // A key drag grabbed a frame into the selection leaves its grab offset.
  drag(3, {frameX(9), channelY()});
  auto *view = static_cast<ZnxTrackView *>(m_pView);
  ASSERT_EQ(view->GetGrabOffset(), int(kFrame));

  CUIPixmapCache::Initialize();
  {
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    CUIFormLoader loader;
    auto *shelf = qobject_cast<QListWidget *>(loader.CreateWidget("ZnxResourceShelf", &window, "Shelf"));
    ASSERT_NE(shelf, nullptr);
    shelf->setProperty("resourcetype", "High Level Resources");
    ZnResource *dropped = nullptr;
    auto *target = new zntest::DropTarget(CUIDragObject::m_ResourceFormat, [&](const QMimeData *payload) {
      dropped = CUIDragObject::Decode2ZnResource(payload);
    });
    target->setMinimumSize(200, 200);
    layout->addWidget(shelf);
    layout->addWidget(target);
    // The shelf shows what its manager adds from now on.
    ZnResource *resource = ZnContext::GetResourceLoader()->SaveNode(m_pNode, true, 0, 0);
    ASSERT_NE(resource, nullptr);
    ZnContext::GetResourceMgr()->Add(resource);
    window.show();
    ASSERT_TRUE(zntest::waitExposed(&window));
    ASSERT_EQ(shelf->count(), 1);

    // Pressed on the item; the second move starts the shelf's drag, whose
    // own loop then moves onto the target and releases there.
    QWidget *viewport = shelf->viewport();
    const QPoint from = shelf->visualItemRect(shelf->item(0)).center();
    bool done = false;
    int offsetDuringDrag = -1;
    QTimer::singleShot(50, [&] {
      offsetDuringDrag = view->GetGrabOffset();
      QTest::mouseMove(target, target->rect().center());
      QTest::mouseRelease(target, Qt::LeftButton, {}, target->rect().center());
      done = true;
    });
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, from + QPoint(0, 3));
    QTest::mouseMove(viewport, from + QPoint(0, 25));
    QDeadlineTimer deadline(5000);
    while (!done && !deadline.hasExpired())
      QTest::qWait(10);
    ASSERT_TRUE(done);
    EXPECT_EQ(offsetDuringDrag, 0);
    EXPECT_EQ(target->drops, 1);
    EXPECT_EQ(dropped, resource);
  }
  ZnContext::GetResourceMgr()->DeleteAll();
  CUIPixmapCache::UnInitialize();
}

} // namespace
