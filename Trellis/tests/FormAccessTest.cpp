// Finding a form's widgets by name, at any depth and of any class.
#include "kit/LogCapture.h"

#include <Trellis.h>

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

class FormAccess : public ::testing::Test {
protected:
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
  zntest::LogCapture m_Log;
};

TEST_F(FormAccess, FindsNamedChildrenAtAnyDepth) {
  EXPECT_EQ(CUIFormAccess::FindChild(&m_Form, "Deep"), m_pLabel);
  EXPECT_EQ(CUIFormAccess::FindChild<QLabel>(&m_Form, "Deep"), m_pLabel);
  EXPECT_EQ(CUIFormAccess::FindChild<QFrame>(&m_Form, "Deep"), m_pLabel); // a QLabel is a QFrame
  EXPECT_EQ(CUIFormAccess::FindChild(&m_Form, "Action"), m_pAction);
  EXPECT_EQ(m_Log.count(), 0) << m_Log.all();
}

TEST_F(FormAccess, AMissingChildIsLoggedAndNull) {
  EXPECT_EQ(CUIFormAccess::FindChild(&m_Form, "Nothing"), nullptr);
  EXPECT_TRUE(m_Log.hasMessage("Could not find widget [Nothing]", EB_LOG_WARNING)) << m_Log.all();
  // The form itself is no child of its own.
  EXPECT_EQ(CUIFormAccess::FindChild(&m_Form, "Form"), nullptr);
  EXPECT_EQ(CUIFormAccess::FindChild<QLabel>(nullptr, "Deep"), nullptr);
  EXPECT_EQ(m_Log.count(0, "Could not find widget [Deep]"), 1);
}

TEST_F(FormAccess, AChildOfAnotherClassCountsAsMissing) {
  EXPECT_EQ(CUIFormAccess::FindChild<QPushButton>(&m_Form, "Deep"), nullptr);
  EXPECT_TRUE(m_Log.hasMessage("Could not find widget [Deep] of class [QPushButton]", EB_LOG_WARNING))
      << m_Log.all();
}

} // namespace
