// Finding a form's widgets by name, at any depth and of any class.
#include "kit/LogCapture.h"

#include <Trellis.h>

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

class FormAccess : public ::testing::Test {
protected:
  // Builds Form > Frame > Deep for a nested lookup. The QAction is a direct non-widget child, to
  // show that lookups are not limited to widgets.
  void SetUp() override {
    m_Form.setObjectName("Form");
    m_pFrame = new QFrame(&m_Form);
    m_pFrame->setObjectName("Frame");
    m_pLabel = new QLabel(m_pFrame);
    m_pLabel->setObjectName("Deep");
    m_pAction = new QAction(&m_Form);
    m_pAction->setObjectName("Action");
  }

  QWidget m_Form;
  QFrame *m_pFrame = nullptr;
  QLabel *m_pLabel = nullptr;
  QAction *m_pAction = nullptr;
  // Catches the log messages during the test, so a lookup can be checked for logging nothing or
  // exactly the expected warning.
  zntest::LogCapture m_Log;
};

// A name is found at any depth and for any requested class it belongs to, and a successful lookup
// logs nothing.
TEST_F(FormAccess, FindsNamedChildrenAtAnyDepth) {
  EXPECT_EQ(CUIFormAccess::FindChild(&m_Form, "Deep"), m_pLabel);
  EXPECT_EQ(CUIFormAccess::FindChild<QLabel>(&m_Form, "Deep"), m_pLabel);
  EXPECT_EQ(CUIFormAccess::FindChild<QFrame>(&m_Form, "Deep"), m_pLabel); // a QLabel is a QFrame
  EXPECT_EQ(CUIFormAccess::FindChild(&m_Form, "Action"), m_pAction);
  EXPECT_EQ(m_Log.count(), 0) << m_Log.all();
}

// A failed lookup returns null and logs a warning with the name.
TEST_F(FormAccess, AMissingChildIsLoggedAndNull) {
  EXPECT_EQ(CUIFormAccess::FindChild(&m_Form, "Nothing"), nullptr);
  EXPECT_TRUE(m_Log.hasMessage("Could not find widget [Nothing]", EB_LOG_WARNING)) << m_Log.all();
  // The form itself is no child of its own.
  EXPECT_EQ(CUIFormAccess::FindChild(&m_Form, "Form"), nullptr);
  // A null parent gives null and is logged under the same message. That is the only "Deep" miss in
  // this test, so the count is 1.
  EXPECT_EQ(CUIFormAccess::FindChild<QLabel>(nullptr, "Deep"), nullptr);
  EXPECT_EQ(m_Log.count(0, "Could not find widget [Deep]"), 1);
}

// A name that exists, but under another class, is a miss, and the warning names the requested
// class.
TEST_F(FormAccess, AChildOfAnotherClassCountsAsMissing) {
  EXPECT_EQ(CUIFormAccess::FindChild<QPushButton>(&m_Form, "Deep"), nullptr);
  EXPECT_TRUE(m_Log.hasMessage("Could not find widget [Deep] of class [QPushButton]", EB_LOG_WARNING))
      << m_Log.all();
}

} // namespace

namespace {

// The property names the forms' code was written with reach Qt 6's.
TEST(FormAccessProperties, MapTheFormsNamesToQtsProperties) {
  // The form owns the three widgets as children, so they are deleted with it at scope end.
  QWidget form;
  auto *combo = new QComboBox(&form);
  combo->addItems({"a", "b", "c"});
  auto *bar = new QProgressBar(&form);
  auto *edit = new QLineEdit(&form);

  // "currentItem" reaches QComboBox::currentIndex, and the value reads back through the same name.
  EXPECT_TRUE(CUIFormAccess::SetProperty(combo, "currentItem", 2));
  EXPECT_EQ(combo->currentIndex(), 2);
  EXPECT_EQ(CUIFormAccess::GetProperty(combo, "currentItem").toInt(), 2);
  // "progress" reaches QProgressBar::value.
  EXPECT_TRUE(CUIFormAccess::SetProperty(bar, "progress", 40));
  EXPECT_EQ(bar->value(), 40);
  EXPECT_EQ(CUIFormAccess::GetProperty(bar, "progress").toInt(), 40);
  // A name Qt 6 already has passes through unchanged.
  EXPECT_TRUE(CUIFormAccess::SetProperty(edit, "text", QString("Frm")));
  EXPECT_EQ(CUIFormAccess::GetProperty(edit, "text").toString(), "Frm");

  // Unknown names and a null object fail. Set returns false and Get returns an invalid QVariant.
  EXPECT_FALSE(CUIFormAccess::SetProperty(edit, "noSuchProperty", 1));
  EXPECT_FALSE(CUIFormAccess::GetProperty(edit, "noSuchProperty").isValid());
  EXPECT_FALSE(CUIFormAccess::SetProperty(nullptr, "text", 1));
  EXPECT_FALSE(CUIFormAccess::GetProperty(nullptr, "text").isValid());
}

// A group's buttons are numbered by their "buttonId", whatever order they
// joined it in; "selectedId" checks and reads by that number.
TEST(FormAccessProperties, AGroupsSelectedIdFollowsItsButtonsIds) {
  QWidget form;
  auto *group = new QButtonGroup(&form);
  auto *range = new QRadioButton(&form);
  auto *whole = new QRadioButton(&form);
  // The buttons join in the opposite order to their ids, so the ids can only come from "buttonId",
  // not from join order.
  range->setProperty("buttonId", 1);
  whole->setProperty("buttonId", 0);
  group->addButton(range);
  group->addButton(whole);

  // With no button checked, the id reads -1.
  EXPECT_EQ(CUIFormAccess::GetProperty(group, "selectedId").toInt(), -1);
  EXPECT_TRUE(CUIFormAccess::SetProperty(group, "selectedId", 1));
  EXPECT_TRUE(range->isChecked());
  EXPECT_EQ(CUIFormAccess::GetProperty(group, "selectedId").toInt(), 1);
  // Checking a button directly is reflected in the read, here as id 0.
  whole->setChecked(true);
  EXPECT_EQ(CUIFormAccess::GetProperty(group, "selectedId").toInt(), 0);
  // No button has id 5, so the set fails and the checked button stays as it was.
  EXPECT_FALSE(CUIFormAccess::SetProperty(group, "selectedId", 5));
  EXPECT_TRUE(whole->isChecked());
}

} // namespace
