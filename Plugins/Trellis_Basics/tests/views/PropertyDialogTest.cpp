// The property dialog built from its description: flags, title, tabs, the
// header rules, the components it refuses, the form it needs, and Apply as
// one undo step under the caption.
#include "ViewsKit.h"

#include "kit/LogCapture.h"
#include "kit/ModalAnswer.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"
#include "kit/WindowWait.h"

#include <Trellis.h>

#include "CEBNodeParser.h"
#include "CEBPathConverter.h"
#include "CEBStringStream.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnHistoryItem.h"
#include "ZnNode.h"
#include "ZnTimeMgr.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using viewstest::constantChannel;

std::string sheet(const std::string &node) {
  // Describes one record sheet with an empty name, showing the named node, e.g. sheet("Box").
  return "ZnxRecordSheet { Name { \"\" } Node { \"" + node + "\" } }";
}

std::string description(const std::string &flags, const std::string &components) {
  // Gives the headers in the order Name, Caption, Flags, UIComponents. The "flags before caption"
  // case shows that changing this order makes no dialog.
  return "Name { \"Configure dialog\" } Caption { \"Configure\" } Flags { " + flags + " } UIComponents { " +
         components + " }";
}

CUIComponent *createDialog(const std::string &text) {
  CEBStringStream stream(text.c_str(), true);
  CEBNodeParser parser(&stream, true, true);
  // The text is parsed and passed to CEBRepository::CreateInstance. The result is null when
  // nothing is made, and otherwise the test owns the dialog's widget and deletes it.
  return static_cast<CUIComponent *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(216, &parser, 0)));
}

bool visible(QWidget *window, const char *button) {
  auto *widget = window->findChild<QPushButton *>(QLatin1String(button));
  // This is false both when the button is missing and when it is hidden. isHidden is used, so the
  // answer does not depend on the window being shown.
  return widget && !widget->isHidden();
}

int topLevelWindows() {
  int count = 0;
  for (QWidget *widget : QApplication::topLevelWidgets())
    count += widget->isWindow() && !widget->objectName().isEmpty() ? 1 : 0;
  return count;
}

// The fixture makes a Box node with a constant Width of 4 and a Ball node with a Radius of 2. It
// records the component and window counts before each test.
class PropertyDialog : public ::testing::Test {
protected:
  void SetUp() override {
    ZnContext::GetHistory()->Clear();
    ZnContext::GetTimeMgr()->SetAbs(0);
    m_pBox = viewstest::newNode("Box", constantChannel("Width", "F64", 1, "4"));
    m_pBall = viewstest::newNode("Ball", constantChannel("Radius", "F64", 1, "2"));
    ASSERT_TRUE(m_pBox && m_pBall);
    m_Components = CUIComponent::GetArray()->GetSize();
    m_Windows = topLevelWindows();
  }
  void TearDown() override {
    // Every dialog a test leaves open goes with its window.
    for (QWidget *widget : QApplication::topLevelWidgets())
      if (widget->objectName() == QLatin1String("PropertyDialog"))
        delete widget;
    // Events are processed so that widgets already deleted also take their components along before
    // the count is compared with the baseline.
    QApplication::processEvents();
    EXPECT_EQ(CUIComponent::GetArray()->GetSize(), m_Components);
    if (m_pBox)
      m_pBox->Release();
    if (m_pBall)
      m_pBall->Release();
    ZnContext::GetHistory()->Clear();
  }

  ZnNode *m_pBox = nullptr;
  ZnNode *m_pBall = nullptr;
  int32_t m_Components = 0;
  int m_Windows = 0;
};

TEST_F(PropertyDialog, ButtonsFollowTheFlags) {
  struct Case {
    const char *flags;
    bool apply, help;
  };
  // Bit 1 shows Apply and bit 2 shows Help, so "3" shows both. "7" sets another bit as well and
  // shows the same buttons as "3".
  for (const Case &c : {Case{"0", false, false}, Case{"1", true, false}, Case{"2", false, true},
                        Case{"3", true, true}, Case{"7", true, true}}) {
    SCOPED_TRACE(c.flags);
    CUIComponent *dialog = createDialog(description(c.flags, sheet("Box")));
    ASSERT_NE(dialog, nullptr);
    QWidget *window = dialog->GetWidget();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(visible(window, "OkButton"));
    EXPECT_TRUE(visible(window, "CancelButton"));
    EXPECT_EQ(visible(window, "ApplyButton"), c.apply);
    EXPECT_EQ(visible(window, "HelpButton"), c.help);
    // Deleting the window disposes of the dialog. TearDown then checks that its components went
    // with it.
    delete window;
  }
}

TEST_F(PropertyDialog, OneSheetIsPlacedDirectlyAndSeveralAsTabs) {
  CUIComponent *one = createDialog(description("1", sheet("Box")));
  ASSERT_NE(one, nullptr);
  QWidget *window = one->GetWidget();
  // With one sheet the title is the caption followed by the node's name, and the record sits
  // directly in the window.
  EXPECT_EQ(window->windowTitle(), "Configure Box");
  EXPECT_EQ(window->findChild<QTabWidget *>(), nullptr);
  auto *record = window->findChild<QTreeWidget *>("Record");
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->isVisible());
  delete window;

  CUIComponent *two = createDialog(description("1", sheet("Ball") + " " + sheet("Box")));
  ASSERT_NE(two, nullptr);
  window = two->GetWidget();
  // With several sheets the title is the caption alone, and the tabs are named after the nodes in
  // the order given.
  EXPECT_EQ(window->windowTitle(), "Configure");
  auto *tabs = window->findChild<QTabWidget *>();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(0), "Ball");
  EXPECT_EQ(tabs->tabText(1), "Box");
  delete window;
}

TEST_F(PropertyDialog, DescriptionsThatMakeNoDialog) {
  zntest::LogCapture log;
  const std::string kinds[][2] = {
      {"empty component list", description("1", "")},
      {"flags before caption",
       "Name { \"\" } Flags { 1 } Caption { \"Configure\" } UIComponents { " + sheet("Box") + " }"},
      {"unknown class", description("1", "ZnxNoSuchSheet { Name { \"\" } }")},
      // A kernel class: its chain begins with 100 too.
      {"node class", description("1", "ZnxMaskNode { Name { \"Mask\" } }")},
      {"sheet of no node", description("1", sheet("Nobody"))},
      {"later child fails", description("1", sheet("Box") + " " + sheet("Nobody"))},
  };
  // A baseline of ZnUnknown objects, so a refused description is seen to leave none behind.
  const int32_t unknowns = ZnUnknown::GetArray()->GetSize();
  for (const auto &[why, text] : kinds) {
    SCOPED_TRACE(why);
    // Each description fails, leaving no component, no unknown object and no extra window.
    EXPECT_EQ(createDialog(text), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(CUIComponent::GetArray()->GetSize(), m_Components);
    EXPECT_EQ(ZnUnknown::GetArray()->GetSize(), unknowns);
    EXPECT_EQ(topLevelWindows(), m_Windows);
  }
  // Without a description the default text lists no component.
  EXPECT_EQ(CEBRepository::CreateInstance(216, nullptr, 0), nullptr);
}

TEST_F(PropertyDialog, HeadersIgnoreCaseAndChildrenEndAtTheirOwnBrace) {
  // The first sheet carries nodes it does not read, one of them nested.
  const std::string text = "name { \"Configure dialog\" } caption { \"Configure\" } FLAGS { 1 } uicomponents { "
                           "ZnxRecordSheet { Name { \"\" } Node { \"Box\" } Extra { Deep { 1 } } More { 2 } } " +
                           sheet("Ball") + " }";
  CUIComponent *dialog = createDialog(text);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetName(), CEBString("Configure dialog"));
  auto *tabs = dialog->GetWidget()->findChild<QTabWidget *>();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 2);
  EXPECT_EQ(tabs->tabText(1), "Ball");
  delete dialog->GetWidget();
}

using viewstest::FormFolder;

TEST_F(PropertyDialog, FormsOfTheProgramFolder) {
  {
    FormFolder folder;
    folder.copy("RecordSheet.ui");
    zntest::LogCapture log;
    // With no PropertyDialog.ui present no dialog is made, and the log names the missing form.
    EXPECT_EQ(createDialog(description("3", sheet("Box"))), nullptr);
    EXPECT_TRUE(log.contains("PropertyDialog.ui")) << log.all();
    QApplication::processEvents();
    // The sheet made before the form failed goes with its widget.
    EXPECT_EQ(CUIComponent::GetArray()->GetSize(), m_Components);
    EXPECT_EQ(topLevelWindows(), m_Windows);
  }
  {
    FormFolder folder;
    folder.copy("RecordSheet.ui");
    // With this form and flags 3 the dialog opens, Apply shows and Help does not.
    folder.copy("PropertyDialog.ui", "HelpButton");
    CUIComponent *dialog = createDialog(description("3", sheet("Box")));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(visible(dialog->GetWidget(), "ApplyButton"));
    EXPECT_FALSE(visible(dialog->GetWidget(), "HelpButton"));
    delete dialog->GetWidget();
  }
}

// Configure sheets and the preferences open over the main window wherever
// it stands, not at the screen's corner.
TEST_F(PropertyDialog, OpensOverTheMainWindow) {
  QMainWindow main;
  main.setObjectName(QStringLiteral("Main"));
  // The check runs with the main window in two places. The dialog's centre must lie inside the
  // main window's frame in each.
  for (const QRect &place : {QRect(420, 300, 520, 400), QRect(60, 520, 480, 360)}) {
    main.setGeometry(place);
    main.show();
    ASSERT_TRUE(zntest::waitExposed(&main));
    CUIComponent *dialog = createDialog(description("1", sheet("Box")));
    ASSERT_NE(dialog, nullptr);
    QWidget *window = dialog->GetWidget();
    ASSERT_TRUE(zntest::waitExposed(window));
    EXPECT_TRUE(main.frameGeometry().contains(window->frameGeometry().center()))
        << "the dialog at " << window->frameGeometry().x() << ", " << window->frameGeometry().y()
        << "; the main window at " << main.frameGeometry().x() << ", " << main.frameGeometry().y();
    // A sheet's picture is chosen in the file dialog of its chooser.
    QWidget *chooser = CUIFormLoader().CreateWidget(QStringLiteral("ZnxFileChooser"), window, QStringLiteral("chooser"));
    ASSERT_NE(chooser, nullptr);
    QRect picker;
    zntest::ModalAnswer answer;
    // The answer records where the file dialog opened and then rejects it, so nothing is chosen.
    answer.then([&](QWidget *dialog) {
      picker = dialog->frameGeometry();
      zntest::rejectDialog()(dialog);
    });
    // invokeMethod returns false when the chooser has no invokable chooseFile.
    ASSERT_TRUE(QMetaObject::invokeMethod(chooser, "chooseFile"));
    EXPECT_EQ(answer.pending(), 0);
    EXPECT_TRUE(main.frameGeometry().contains(picker.center()))
        << "the picture's dialog at " << picker.x() << ", " << picker.y();
    delete window;
  }
}

TEST_F(PropertyDialog, ApplyIsOneStepUnderTheCaption) {
  ZnHistory *history = ZnContext::GetHistory();
  CUIComponent *dialog = createDialog(description("1", sheet("Box") + " " + sheet("Ball")));
  ASSERT_NE(dialog, nullptr);
  QWidget *window = dialog->GetWidget();
  const auto records = window->findChildren<QTreeWidget *>("Record");
  ASSERT_EQ(records.size(), 2);
  for (QTreeWidget *record : records)
    record->topLevelItem(0)->child(0)->setText(1, "9");

  window->findChild<QPushButton *>("ApplyButton")->click();
  // Apply adds one history step named by the caption, holding 2 items, one for each sheet.
  ASSERT_EQ(history->GetSize(), 1);
  EXPECT_EQ(history->GetAt(0)->GetDescription(), CEBString("Configure"));
  EXPECT_EQ(history->GetAt(0)->GetSize(), 2);

  // Nothing new to write: no second step, and Cancel keeps what Apply wrote.
  window->findChild<QPushButton *>("ApplyButton")->click();
  // A second Apply with nothing new to write adds no step.
  EXPECT_EQ(history->GetSize(), 1);
  window->findChild<QPushButton *>("CancelButton")->click();
  QApplication::processEvents();
  // Deferred deletions are sent explicitly, so the closed dialog's components are gone before the
  // count is checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(CUIComponent::GetArray()->GetSize(), m_Components);
  double width = 0;
  m_pBox->GetRecord().Find(CEBString("Width"))->EvaluateInput(0, &width);
  // Cancel after Apply keeps the written 9, and Undo returns Width to 4.
  EXPECT_EQ(width, 9.0);

  history->Undo();
  m_pBox->GetRecord().Find(CEBString("Width"))->EvaluateInput(0, &width);
  EXPECT_EQ(width, 4.0);
}

TEST_F(PropertyDialog, OkWithNothingChangedAddsNoStep) {
  CUIComponent *dialog = createDialog(description("1", sheet("Box")));
  ASSERT_NE(dialog, nullptr);
  dialog->GetWidget()->findChild<QPushButton *>("OkButton")->click();
  // OK closes the dialog. Once deferred deletions are sent, no step has been added and the
  // component count is back at its baseline.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(ZnContext::GetHistory()->GetSize(), 0);
  EXPECT_EQ(CUIComponent::GetArray()->GetSize(), m_Components);
}

} // namespace
