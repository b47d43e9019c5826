// A form of the program's kind built by the form loader with the plug-in's
// widget classes: a main window, a dock area filled through its add-page
// method, a file chooser set from the form, and a class still to come
// standing in as its Qt base.
#include "BasicsKit.h"

#include "kit/LogCapture.h"
#include "kit/TestPaths.h"

#include <Trellis.h>

#include "CUIFormLoader.h"

#include <QBoxLayout>
#include <QDockWidget>
#include <QFrame>
#include <QMainWindow>
#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(Form, BuildsWithThePluginsClasses) {
  zntest::LogCapture log;
  CUIFormLoader loader;
  const std::unique_ptr<QWidget> top(
      loader.Load(QString::fromStdString((zntest::dataDir() / "MainForm.ui").string()), nullptr));
  ASSERT_NE(top, nullptr) << log.all();

  EXPECT_STREQ(top->metaObject()->className(), "ZnxMainWindow");
  auto *window = qobject_cast<QMainWindow *>(top.get());
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->centralWidget(), nullptr);
  EXPECT_EQ(window->centralWidget()->objectName(), "centralwidget");
  EXPECT_EQ(window->findChild<QWidget *>("qt_central_widget"), nullptr);

  auto *area = window->findChild<QWidget *>("DockArea");
  ASSERT_NE(area, nullptr);
  EXPECT_STREQ(area->metaObject()->className(), "ZnxVDockArea");
  auto *layout = qobject_cast<QBoxLayout *>(area->layout());
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(layout->count(), 2);
  EXPECT_EQ(layout->itemAt(0)->widget()->objectName(), "Dock1");
  EXPECT_EQ(layout->itemAt(1)->widget()->objectName(), "Dock2");

  auto *chooser = window->findChild<QWidget *>("Chooser");
  ASSERT_NE(chooser, nullptr);
  EXPECT_STREQ(chooser->metaObject()->className(), "ZnxFileChooser");
  EXPECT_EQ(chooser->property("mode").toInt(), 1);
  EXPECT_EQ(chooser->property("filter").toString(), "Scenes (*.zn2)");

  auto *stand = window->findChild<QWidget *>("Future");
  ASSERT_NE(stand, nullptr);
  EXPECT_STREQ(stand->metaObject()->className(), "QFrame");
  EXPECT_TRUE(log.contains("Unknown widget class [ZnxFutureView]")) << log.all();
}

} // namespace
