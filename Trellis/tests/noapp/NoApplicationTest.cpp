// The form loader in a program without a QApplication: widgets cannot be
// made, so it refuses cleanly. A program of its own, since every other test
// program has its application.
#include "kit/LogCapture.h"
#include "kit/TestPaths.h"

#include <CUIFormLoader.h>

#include <QBuffer>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

TEST(FormLoaderWithoutApplication, GivesNullAndSaysWhy) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  zntest::LogCapture log;
  CUIFormLoader loader;
  const QString path = QString::fromStdString((zntest::dataDir() / "ConnectorForm.ui").string());
  EXPECT_EQ(loader.Load(path, nullptr), nullptr);
  EXPECT_TRUE(log.contains("Could not load form [")) << log.all();
  EXPECT_TRUE(log.contains("ConnectorForm.ui")) << log.all();

  QByteArray text("<ui version=\"4.0\"><widget class=\"QWidget\" name=\"Form\"/></ui>");
  QBuffer buffer(&text);
  buffer.open(QIODevice::ReadOnly);
  EXPECT_EQ(loader.Load(&buffer, nullptr), nullptr);
  EXPECT_EQ(loader.CreateWidget("QLabel", nullptr, "Label"), nullptr);
  EXPECT_TRUE(log.contains("Could not create widget [QLabel]")) << log.all();
}

} // namespace
