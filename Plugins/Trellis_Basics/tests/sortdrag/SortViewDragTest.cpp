// Lines of the sort view dragged with the display's pointer (a program of its
// own, run alone, since a drag grabs the pointer): each drop keys the drawing
// order at the current time as one undoable step, and the insertion line
// shows where the lines go.
#include "ViewsKit.h"

#include <Trellis.h>

#include "CUIFormLoader.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnHistoryItem.h"
#include "ZnSelectionMgr.h"
#include "ZnTimeMgr.h"
#include "pxwInput.h"
#include "pxwWindowTypes.h"
#include "kit/DropFinish.h"
#include "kit/WindowWait.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

bool g_CtrlHeld = false;
bool keyHeld(int key) { return g_CtrlHeld && (key == VK_CONTROL || key == VK_LCONTROL); }

class SortViewDrag : public ::testing::Test {
protected:
  void SetUp() override {
    ZnContext::GetTimeMgr()->SetAbs(0.0f);
    ZnContext::GetHistory()->Clear();
    m_pScene = std::make_unique<viewstest::SortScene>(std::initializer_list<const char *>{"N1", "-cam", "N2", "N3"});
    ASSERT_NE(m_pScene->sorting(), nullptr);
    CUIFormLoader loader;
    m_pView.reset(qobject_cast<QTreeWidget *>(loader.CreateWidget("ZnxSortView", nullptr, "Sort")));
    ASSERT_NE(m_pView, nullptr);
    m_pView->resize(200, 300);
    m_pView->show();
    ASSERT_TRUE(zntest::waitExposed(m_pView.get()));
    m_Previous = pxwKeyboardSetStateHook(&keyHeld);
  }
  void TearDown() override {
    pxwKeyboardSetStateHook(m_Previous);
    g_CtrlHeld = false;
    m_pView.reset();
    m_pScene.reset();
  }

  QTreeWidgetItem *line(const char *name) const {
    const QList<QTreeWidgetItem *> found = m_pView->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
  }
  // The point of a line at the given fraction of its height.
  QPoint at(const char *name, double fraction) const {
    const QRect rect = m_pView->visualItemRect(line(name));
    return {rect.center().x(), rect.top() + int(rect.height() * fraction)};
  }
  // Presses on the line of from, drags to to and releases there; during runs
  // while the pointer is over to. A drop has ended once the target's word of
  // it has come back: a next one before would crash (see DropFinish).
  void drag(const char *from, const QPoint &to, const std::function<void()> &during = {}) {
    zntest::DropFinish finish;
    QWidget *viewport = m_pView->viewport();
    const QPoint start = at(from, 0.5);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // The first move arms the view; the second one starts the drag, whose
    // own event loop then runs this.
    QTest::mouseMove(viewport, start + QPoint(1, 0));
    QTimer::singleShot(0, [viewport, to, during] {
      QTest::mouseMove(viewport, to);
      if (during)
        during();
      QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    });
    QTest::mouseMove(viewport, start + QPoint(QApplication::startDragDistance() + 2, 0));
    QApplication::processEvents();
    EXPECT_TRUE(finish.wait()) << "the drop never ended";
  }
  QStringList lines() const { return viewstest::topLevelTexts(*m_pView); }
  int steps() const { return ZnContext::GetHistory()->GetCurrentIndex() + 1; }

  std::unique_ptr<viewstest::SortScene> m_pScene;
  std::unique_ptr<QTreeWidget> m_pView;
  PXWKEYSTATEHOOK m_Previous = nullptr;
};

TEST_F(SortViewDrag, ALineDroppedOnTheUpperOrLowerHalfOfAnother) {
  ASSERT_EQ(lines(), QStringList({"N3", "N2", "N1"}));
  // Upper half of N3: drawn after it, so on top.
  drag("N1", at("N3", 0.25));
  EXPECT_EQ(m_pScene->orderAt(0.0f), Names({"cam", "N2", "N3", "N1"}));
  EXPECT_EQ(lines(), QStringList({"N1", "N3", "N2"}));
  EXPECT_EQ(m_pScene->keys(), 1);
  ASSERT_EQ(steps(), 1);
  EXPECT_EQ(ZnContext::GetHistory()->GetAt(0)->GetDescription().GetView(), "Sort");

  // Lower half of N2: drawn before it; the key at this time is replaced.
  drag("N1", at("N2", 0.75));
  EXPECT_EQ(m_pScene->orderAt(0.0f), Names({"cam", "N1", "N2", "N3"}));
  EXPECT_EQ(lines(), QStringList({"N3", "N2", "N1"}));
  EXPECT_EQ(m_pScene->keys(), 1);
  EXPECT_EQ(steps(), 2);

  // Two selected lines dropped into the empty space below the list go to
  // the start of the order, in their order.
  CEBPtrArray<ZnNode> both;
  both.AddLast(m_pScene->node("N3"));
  both.AddLast(m_pScene->node("N2"));
  ZnContext::GetSelectionMgr()->ReplaceNodes(&both);
  const QRect last = m_pView->visualItemRect(line("N1"));
  drag("N3", QPoint(last.center().x(), last.bottom() + 40));
  EXPECT_EQ(m_pScene->orderAt(0.0f), Names({"N2", "N3", "cam", "N1"}));
  EXPECT_EQ(lines(), QStringList({"N1", "N3", "N2"}));
}

TEST_F(SortViewDrag, KeysAtTwoTimesScrubAndUndo) {
  ZnContext::GetTimeMgr()->SetAbs(40.0f);
  drag("N1", at("N3", 0.25));
  ZnContext::GetTimeMgr()->SetAbs(80.0f);
  drag("N3", at("N1", 0.25));
  EXPECT_EQ(m_pScene->keys(), 2);
  EXPECT_EQ(m_pScene->orderAt(40.0f), Names({"cam", "N2", "N3", "N1"}));
  EXPECT_EQ(m_pScene->orderAt(80.0f), Names({"cam", "N2", "N1", "N3"}));
  // The scene's evaluation while scrubbing shows each key's order.
  m_pScene->sorting()->SetOutputDataE(40.0f);
  EXPECT_EQ(lines(), QStringList({"N1", "N3", "N2"}));
  m_pScene->sorting()->SetOutputDataE(80.0f);
  EXPECT_EQ(lines(), QStringList({"N3", "N1", "N2"}));

  // Undo takes the key at 80 away again; redo puts it back.
  ZnContext::GetHistory()->Undo();
  EXPECT_EQ(m_pScene->keys(), 1);
  EXPECT_EQ(m_pScene->orderAt(80.0f), Names({"cam", "N2", "N3", "N1"}));
  EXPECT_EQ(lines(), QStringList({"N1", "N3", "N2"}));
  ZnContext::GetHistory()->Redo();
  EXPECT_EQ(m_pScene->orderAt(80.0f), Names({"cam", "N2", "N1", "N3"}));
}

TEST_F(SortViewDrag, TheInsertionLineShowsAndCtrlRefusesTheDrop) {
  QImage during;
  const QPoint target = at("N3", 0.75);
  const int y = m_pView->visualItemRect(line("N3")).bottom();
  drag("N1", target, [&] {
    QApplication::processEvents();
    during = m_pView->viewport()->grab().toImage();
  });
  ASSERT_FALSE(during.isNull());
  const QImage after = m_pView->viewport()->grab().toImage();
  // Exclusive-or over the list's background, from x = 3 to width - 6.
  const int mid = during.width() / 2;
  EXPECT_NE(during.pixel(mid, y), after.pixel(mid, y)) << "the line is drawn";
  EXPECT_EQ(during.pixel(mid, y) & 0xFFFFFF, ~after.pixel(mid, y) & 0xFFFFFF) << "and inverts what is under it";
  EXPECT_EQ(during.pixel(1, y), after.pixel(1, y)) << "left of x = 3";
  EXPECT_EQ(during.pixel(during.width() - 3, y), after.pixel(during.width() - 3, y)) << "right of width - 6";
  EXPECT_EQ(m_pScene->keys(), 1);

  // With Ctrl held no drop is taken.
  g_CtrlHeld = true;
  const QStringList before = lines();
  drag("N3", at("N2", 0.75));
  EXPECT_EQ(lines(), before);
  EXPECT_EQ(m_pScene->keys(), 1);
  EXPECT_EQ(steps(), 1);
}

} // namespace
