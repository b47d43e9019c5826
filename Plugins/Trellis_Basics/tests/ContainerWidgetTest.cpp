// The dialog, main window and dock areas that the program's forms are built
// from.
#include "BasicsKit.h"
#include "kit/WindowWait.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

using basicstest::formWidget;

TEST(Dialog, BelongsToTheMainWindowWhateverItsParent) {
  QMainWindow main;
  main.setObjectName("Main");
  QWidget other;
  // The parent passed is `other`, yet the next checks expect the existing QMainWindow to become
  // the dialog's parent.
  QPointer<QWidget> dialog = formWidget("ZnxDialog", &other, "Settings");
  ASSERT_FALSE(dialog.isNull());
  EXPECT_EQ(dialog->parentWidget(), &main);
  EXPECT_EQ(dialog->objectName(), "Settings");
  EXPECT_EQ(dialog->windowType(), Qt::Dialog);
  EXPECT_TRUE(qobject_cast<QDialog *>(dialog.data())->isModal());
  // Because of WA_DeleteOnClose, close() posts a deferred delete; flushing DeferredDelete events
  // destroys the dialog, and the QPointer becomes null.
  EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));

  dialog->show();
  EXPECT_EQ(QApplication::activeModalWidget(), dialog.data());
  dialog->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
}

TEST(Dialog, WithoutMainWindowHasNoParent) {
  QWidget other;
  QPointer<QWidget> dialog = formWidget("ZnxDialog", &other, "Alone");
  ASSERT_FALSE(dialog.isNull());
  // With no main window present, the parent passed in is not used either.
  EXPECT_EQ(dialog->parentWidget(), nullptr);
  // Nothing owns the dialog, so the test deletes it.
  delete dialog;
}

// Answers the main window's closing() as the program's file handling does.
class CloseAnswer : public QObject {
  Q_OBJECT
public:
  // Decides whether the slot accepts the close event; asked counts how many times the slot ran.
  bool accept = false;
  int asked = 0;

public slots:
  void answer(QCloseEvent *event) {
    ++asked;
    if (accept)
      event->accept();
  }
};

TEST(MainWindow, ClosingOnlyAsks) {
  const std::unique_ptr<QWidget> window(formWidget("ZnxMainWindow", nullptr, "Window"));
  ASSERT_NE(window, nullptr);
  window->show();
  ASSERT_TRUE(zntest::waitExposed(window.get()));

  // Nobody answers: the window stays open.
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());

  CloseAnswer answer;
  ASSERT_TRUE(QObject::connect(window.get(), SIGNAL(closing(QCloseEvent *)), &answer, SLOT(answer(QCloseEvent *))));
  // A connected slot that leaves the event unaccepted still keeps the window open.
  EXPECT_FALSE(window->close());
  EXPECT_EQ(answer.asked, 1);
  EXPECT_TRUE(window->isVisible());

  answer.accept = true;
  // Only an accepting answer lets close() succeed and hide the window.
  EXPECT_TRUE(window->close());
  EXPECT_EQ(answer.asked, 2);
  EXPECT_FALSE(window->isVisible());
}

// Dock areas take their pages through addWidget, as forms call it.
TEST(DockArea, PagesFollowEachOtherInTheAreasDirection) {
  struct Case {
    const char *className;
    QBoxLayout::Direction direction;
  } cases[] = {{"ZnxHDockArea", QBoxLayout::LeftToRight}, {"ZnxVDockArea", QBoxLayout::TopToBottom}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.className);
    QWidget parent;
    QWidget *area = formWidget(c.className, &parent, "Area");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->parentWidget(), &parent);
    EXPECT_FALSE(area->isWindow());
    auto *layout = qobject_cast<QBoxLayout *>(area->layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->direction(), c.direction);

    auto *first = new QLabel("first");
    auto *second = new QLabel("second");
    for (QWidget *page : std::initializer_list<QWidget *>{first, second, nullptr})
      ASSERT_TRUE(QMetaObject::invokeMethod(area, "addWidget", Qt::DirectConnection, Q_ARG(QWidget *, page)));
    ASSERT_EQ(layout->count(), 2);
    EXPECT_EQ(layout->itemAt(0)->widget(), first);
    EXPECT_EQ(layout->itemAt(1)->widget(), second);
    // addWidget reparents each page to the area, so destroying `parent` at the end of the
    // iteration also deletes the area and its pages.
    EXPECT_EQ(first->parentWidget(), area);
  }
}

TEST(DockArea, VerticalAreaReportsItsResizes) {
  const std::unique_ptr<QWidget> area(formWidget("ZnxVDockArea", nullptr, "Area"));
  ASSERT_NE(area, nullptr);
  QSignalSpy resized(area.get(), SIGNAL(resized(QResizeEvent *)));
  // Confirms the resized(QResizeEvent *) signal exists before the spy is relied on.
  ASSERT_TRUE(resized.isValid());
  area->resize(120, 80);
  area->show();
  ASSERT_TRUE(zntest::waitExposed(area.get()));
  area->resize(140, 90);
  // Waits up to 2000 ms for the window system to apply the new size, then processes events so any
  // queued resize signal is delivered.
  QTRY_VERIFY_WITH_TIMEOUT(area->size() == QSize(140, 90), 2000);
  QCoreApplication::processEvents();
  EXPECT_GE(resized.count(), 1);
  // The widget's own handling has run before the signal.
  EXPECT_EQ(area->size(), QSize(140, 90));
}

} // namespace

#include "ContainerWidgetTest.moc"
