// The key state that the program gives the toolkit: tracked from Qt's events,
// and taken from the X server again once a modal dialog, a popup menu,
// another active window or a drag may have kept a release from them. Qt's events are
// sent here as Qt delivers them; the server holds nothing but what xdotool
// presses.

#include "platform/CKeyStateFilter.h"

#include "kit/ModalAnswer.h"
#include "kit/ProgramScreen.h"
#include "kit/WindowWait.h"

#include "pxwInput.h"

#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr uint32_t kLeftCtrl = PXW_KEY_LEFT_CTRL;
constexpr uint32_t kAnyCtrl = PXW_KEY_LEFT_CTRL | PXW_KEY_RIGHT_CTRL;
// X's key symbol of the left Ctrl, as Qt reports it.
constexpr quint32 kControlL = 0xffe3;

void pressCtrlAndLeftButton(QWidget &target) {
  QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 0, kControlL, 0);
  QApplication::sendEvent(&target, &ctrl);
  QMouseEvent button(QEvent::MouseButtonPress, QPointF(5, 5), target.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                     Qt::LeftButton, Qt::ControlModifier);
  QApplication::sendEvent(&target, &button);
}

// Something that takes the program's events elsewhere for a while.
struct Interruption {
  const char *name;
  std::function<void(QWidget &target)> run;
};

void PrintTo(const Interruption &interruption, std::ostream *out) { *out << interruption.name; }

const Interruption kInterruptions[] = {
    {"ModalDialog",
     [](QWidget &target) {
       zntest::ModalAnswer answer;
       answer.then(zntest::rejectDialog());
       QDialog dialog(&target);
       dialog.exec();
     }},
    {"PopupMenu",
     [](QWidget &target) {
       QMenu menu(&target);
       menu.addAction(QStringLiteral("Item"));
       menu.popup(target.mapToGlobal(QPoint(10, 10)));
       ASSERT_TRUE(zntest::waitExposed(&menu));
       menu.hide();
     }},
    {"AnotherActiveWindow",
     [](QWidget &) {
       QWidget other;
       other.show();
       other.activateWindow();
       ASSERT_TRUE(zntest::waitActive(&other));
     }},
    // A running drag takes the key events: one passes over the window.
    {"Drag",
     [](QWidget &target) {
       target.setAcceptDrops(true);
       QMimeData payload;
       QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &payload, Qt::NoButton, Qt::NoModifier);
       QApplication::sendEvent(&target, &enter);
       QDragLeaveEvent leave;
       QApplication::sendEvent(&target, &leave);
     }},
};

class KeyState : public ::testing::Test {
protected:
  void SetUp() override {
    target.resize(200, 100);
    target.show();
    target.activateWindow();
    ASSERT_TRUE(zntest::waitActive(&target));
    QApplication::processEvents();
    // Read once after the window's own activation: from here on, Qt's
    // events tell.
    ASSERT_EQ(pxwKeyboardGetFlags(), 0u);
  }

  CKeyStateFilter keys;
  QWidget target;
};

class KeyStateAfter : public KeyState, public ::testing::WithParamInterface<Interruption> {};

// Ctrl and the left button reported pressed by Qt, whose releases went
// elsewhere: once the events come back, they are not held, as the server says.
TEST_P(KeyStateAfter, TheHeldKeysAndButtonsAreTheServers) {
  pressCtrlAndLeftButton(target);
  ASSERT_EQ(pxwKeyboardGetFlags(), kLeftCtrl);
  ASSERT_TRUE(keys.IsHeld(VK_LBUTTON));
  GetParam().run(target);
  EXPECT_EQ(pxwKeyboardGetFlags(), 0u);
  EXPECT_FALSE(CKeyStateFilter::AnyHeld());
}

INSTANTIATE_TEST_SUITE_P(Each, KeyStateAfter, ::testing::ValuesIn(kInterruptions),
                         [](const auto &info) { return std::string(info.param.name); });

// Ctrl still held on the server after a dialog stays held.
TEST_F(KeyState, ACtrlTheServerStillHoldsStaysHeldAfterADialog) {
  if (!zntest::haveScreenTools())
    GTEST_SKIP() << "xdotool is not installed";
  ASSERT_TRUE(zntest::xdotool({"keydown", "ctrl"}));
  kInterruptions[0].run(target);
  const uint32_t held = pxwKeyboardGetFlags();
  zntest::xdotool({"keyup", "ctrl"});
  EXPECT_NE(held & kAnyCtrl, 0u);
  kInterruptions[0].run(target);
  EXPECT_EQ(pxwKeyboardGetFlags(), 0u);
}

} // namespace
