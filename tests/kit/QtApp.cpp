#include "QtApp.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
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

void keepGlDriverLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info *info, size_t, void *) {
        if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

} // namespace zntest
