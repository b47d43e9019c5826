#include "QtApp.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace zntest {

namespace {

// QApplication keeps references to both for its whole life.
int g_Argc = 1;
char g_Name[] = "ZinkraftTests";
char *g_Argv[] = {g_Name, nullptr};

std::unique_ptr<QApplication> g_pApp;

class QtEnvironment : public ::testing::Environment {
public:
  void SetUp() override { qtApp(); }
  // Widgets still alive would outlive their application otherwise.
  void TearDown() override { destroyQtApp(); }
};

[[maybe_unused]] ::testing::Environment *const g_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

QApplication &qtApp() {
  if (!g_pApp) {
    g_pApp = std::make_unique<QApplication>(g_Argc, g_Argv);
    // Exit handlers run in reverse order of registration: this one runs
    // before the destructors of Qt's statics made by the line above.
    static const bool registered = std::atexit(destroyQtApp) == 0;
    (void)registered;
  }
  return *g_pApp;
}

void destroyQtApp() { g_pApp.reset(); }

} // namespace zntest
