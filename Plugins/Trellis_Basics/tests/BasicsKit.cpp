/*
 * Test helpers that reach the plug-in the way the designer does. They load its file from the
 * binaries folder once through QPluginLoader and call its "keys" and "create" by name. formWidget
 * instead goes through a new CUIFormLoader on each call. A global test environment starts the Qt
 * application and the kernel, then loads the plug-ins, and ends the process when the log does not
 * show this plug-in. TearDown shuts the kernel down after all tests.
 */
#include "BasicsKit.h"

#include "kit/LogCapture.h"
#include "kit/QtApp.h"
#include "kit/TestPaths.h"

#include <Trellis.h>

#include "CEBFactoryPluginMgr.h"
#include "CUIFormLoader.h"

#include <QPluginLoader>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace basicstest {

std::filesystem::path pluginFile() { return zntest::binDir() / "Plugins" / "designer" / "Trellis_Basics.so"; }

QObject *qtFactory() {
  // Static, so the plug-in is loaded once and stays loaded for the whole run. A failure is
  // recorded on each call without ending the test.
  static QPluginLoader loader(QString::fromStdString(pluginFile().string()));
  QObject *factory = loader.instance();
  if (!factory)
    ADD_FAILURE() << "Qt does not load the plug-in: " << loader.errorString().toStdString();
  return factory;
}

QStringList keys() {
  QStringList keys;
  if (QObject *factory = qtFactory()) {
    // The call is made directly and at once. If it fails, keys stays empty, and create below
    // returns null.
    EXPECT_TRUE(QMetaObject::invokeMethod(factory, "keys", Qt::DirectConnection, Q_RETURN_ARG(QStringList, keys)));
  }
  return keys;
}

QWidget *create(const QString &key, QWidget *parent, const QString &name) {
  QWidget *widget = nullptr;
  if (QObject *factory = qtFactory()) {
    EXPECT_TRUE(QMetaObject::invokeMethod(factory, "create", Qt::DirectConnection, Q_RETURN_ARG(QWidget *, widget),
                                          Q_ARG(QString, key), Q_ARG(QWidget *, parent), Q_ARG(QString, name)));
  }
  return widget;
}

QWidget *formWidget(const QString &className, QWidget *parent, const QString &name) {
  CUIFormLoader loader;
  return loader.CreateWidget(className, parent, name);
}

namespace {

// The program's road: the UI kernel starts, then every "*.so" of the form
// loader's folder is loaded as a plug-in.
class Environment : public ::testing::Environment {
public:
  void SetUp() override {
    zntest::qtApp();
    zntest::LogCapture log;
    const auto folder = pluginFile().parent_path().string() + "/";
    // The kernel must start before the plug-ins load. The plug-in's name in the log is the proof
    // that it loaded.
    if (!trellisInitialize(nullptr, nullptr) || !CEBFactoryPluginMgr::LoadAll(folder.c_str(), "*.so") ||
        !log.contains("Trellis_Basics.so")) {
      // The captured log explains the failure, and no test could run without the plug-in, so the
      // process ends here.
      std::fprintf(stderr, "Trellis_Basics tests cannot start:\n%s", log.all().c_str());
      std::exit(1);
    }
  }
  void TearDown() override { trellisUnInitialize(); }
};

// Registered during static initialization, before main runs the tests; gtest takes ownership of
// the environment.
[[maybe_unused]] ::testing::Environment *const g_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new Environment);

} // namespace

} // namespace basicstest
