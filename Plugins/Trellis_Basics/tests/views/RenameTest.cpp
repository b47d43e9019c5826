// Renaming a node through the scene tree's item editor: one undo step
// "Rename" that undo and redo swap, blank names refused, and the views that
// show names (the sort view) following a rename at once.
#include "ViewsKit.h"

#include <Trellis.h>

#include "CUIFormLoader.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnHistoryItem.h"
#include "ZnNameState.h"
#include "ZnNode.h"
#include "ZnSceneNode.h"
#include "ZnTimeMgr.h"
#include "kit/WindowWait.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string nameOf(ZnNode *node) { return std::string(node->GetName().GetView()); }

class Rename : public ::testing::Test {
protected:
  void SetUp() override {
    ZnContext::GetTimeMgr()->SetAbs(0.0f);
    m_pScene = std::make_unique<viewstest::SortScene>(std::initializer_list<const char *>{"N1", "N2"});
    ASSERT_NE(m_pScene->sorting(), nullptr);
    m_pTree = make("ZnxSceneTree", "Tree");
    m_pSort = make("ZnxSortView", "Sort");
    ASSERT_TRUE(m_pTree && m_pSort);
    ZnContext::GetHistory()->Clear();
  }
  void TearDown() override {
    m_pSort.reset();
    m_pTree.reset();
    m_pScene.reset();
    ZnContext::GetHistory()->Clear();
  }
  static std::unique_ptr<QTreeWidget> make(const char *className, const char *name) {
    CUIFormLoader loader;
    std::unique_ptr<QTreeWidget> view(qobject_cast<QTreeWidget *>(loader.CreateWidget(className, nullptr, name)));
    if (view) {
      view->resize(200, 300);
      view->show();
      if (!zntest::waitExposed(view.get()))
        view.reset();
    }
    return view;
  }
  static QTreeWidgetItem *find(QTreeWidget *view, const QString &text) {
    for (QTreeWidgetItemIterator it(view); *it; ++it)
      if ((*it)->text(0) == text)
        return *it;
    return nullptr;
  }
  // As the user does: the item's editor, the text, Enter.
  void typeName(QTreeWidgetItem *item, const QString &text) {
    m_pTree->editItem(item, 0);
    auto *editor = m_pTree->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(zntest::waitFor([&] {
      auto *open = m_pTree->findChild<QLineEdit *>();
      return !open || !open->isVisible();
    }));
  }
  static std::string lastLabel() {
    ZnHistory *history = ZnContext::GetHistory();
    const int32_t current = history->GetCurrentIndex();
    return current >= 0 ? std::string(history->GetAt(current)->GetDescription().GetView()) : "";
  }
  QStringList sortLines() const { return viewstest::topLevelTexts(*m_pSort); }

  std::unique_ptr<viewstest::SortScene> m_pScene;
  std::unique_ptr<QTreeWidget> m_pTree;
  std::unique_ptr<QTreeWidget> m_pSort;
};

TEST_F(Rename, ATreeRenameIsOneUndoStepThatRedoRepeats) {
  ZnNode *n1 = m_pScene->node("N1");
  ZnNode *n2 = m_pScene->node("N2");
  ASSERT_TRUE(n1 && n2);
  ZnHistory *history = ZnContext::GetHistory();
  // An earlier step, which the undo of the rename must leave alone.
  ZnSceneNode *scene = m_pScene->scene();
  history->Insert(new ZnNameState(scene));
  scene->SetName(CEBString("Stage"));
  history->Commit(CEBString("Earlier"));

  typeName(find(m_pTree.get(), "N1"), "Front");
  EXPECT_EQ(nameOf(n1), "Front");
  EXPECT_EQ(history->GetSize(), 2);
  EXPECT_EQ(lastLabel(), "Rename");
  history->Undo();
  EXPECT_EQ(nameOf(n1), "N1");
  EXPECT_EQ(nameOf(scene), "Stage") << "the undo went past the rename";
  EXPECT_NE(find(m_pTree.get(), "N1"), nullptr);
  history->Redo();
  EXPECT_EQ(nameOf(n1), "Front");
  EXPECT_NE(find(m_pTree.get(), "Front"), nullptr);

  // A taken name is numbered by the name space; undo gives the old one.
  typeName(find(m_pTree.get(), "N2"), "Front");
  EXPECT_EQ(nameOf(n2), "Front (2)");
  history->Undo();
  EXPECT_EQ(nameOf(n2), "N2");

  // The same name records nothing.
  const int32_t size = history->GetSize();
  typeName(find(m_pTree.get(), "Front"), "Front");
  EXPECT_EQ(history->GetSize(), size);
  EXPECT_EQ(history->GetCurrentIndex(), 1);
}

TEST_F(Rename, BlankNamesAreRefusedAndTheOldNameStays) {
  ZnNode *n1 = m_pScene->node("N1");
  ASSERT_NE(n1, nullptr);
  for (const char *blank : {"", "  ", "\t", " \t \n"}) {
    QTreeWidgetItem *item = find(m_pTree.get(), "N1");
    ASSERT_NE(item, nullptr) << "[" << blank << "]";
    typeName(item, QString::fromLatin1(blank));
    EXPECT_EQ(nameOf(n1), "N1") << "[" << blank << "]";
    EXPECT_NE(find(m_pTree.get(), "N1"), nullptr) << "[" << blank << "]";
    EXPECT_EQ(ZnContext::GetHistory()->GetSize(), 0) << "[" << blank << "]";
  }
  // Spaces inside or around a name are part of it.
  typeName(find(m_pTree.get(), "N1"), " N 1 ");
  EXPECT_EQ(nameOf(n1), " N 1 ");
}

TEST_F(Rename, TheSortViewShowsANewNameAtOnce) {
  ASSERT_EQ(sortLines(), (QStringList{"N2", "N1"}));
  m_pScene->node("N1")->SetName(CEBString("Back"));
  EXPECT_EQ(sortLines(), (QStringList{"N2", "Back"}));
  // Also through a frame step, which re-evaluates the same order.
  ZnTimeMgr *time = ZnContext::GetTimeMgr();
  time->SetAbs(time->FrameToMilliSecond(1));
  QApplication::processEvents();
  EXPECT_EQ(sortLines(), (QStringList{"N2", "Back"}));
  typeName(find(m_pTree.get(), "N2"), "Top");
  EXPECT_EQ(sortLines(), (QStringList{"Top", "Back"}));
  ZnContext::GetHistory()->Undo();
  EXPECT_EQ(sortLines(), (QStringList{"N2", "Back"}));
}

} // namespace
