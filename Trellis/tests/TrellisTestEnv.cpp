/*
 * Brings up the UI kernel once for the whole test program. A global test environment, registered
 * while statics are initialized, makes the Qt application and runs StartAll in SetUp, then
 * uninitializes the kernel in TearDown.
 */
#include "TrellisTestEnv.h"

#include "kit/KernelKit.h"
#include "kit/LogCapture.h"
#include "kit/PluginKit.h"
#include "kit/QtApp.h"
#include "kit/UIKit.h"

#include <Trellis.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace trellistest {

bool StartAll() {
  zntest::LogCapture log;
  // The chain stops at the first step that fails, so later steps never run on a kernel that did
  // not start.
  const bool ok = trellisInitialize(nullptr, nullptr) && zntest::registerKernelTestClasses() &&
                  zntest::registerUITestClasses() && zntest::loadPlugin("ZnKernel_Basics");
  if (!ok)
    ADD_FAILURE() << "the UI kernel's test set-up failed:\n" << log.all();
  return ok;
}

namespace {

class Environment : public ::testing::Environment {
public:
  // A failure here would only skip every test: stop the program instead.
  void SetUp() override {
    zntest::qtApp();
    if (!StartAll()) {
      std::fprintf(stderr, "Trellis tests cannot start\n");
      std::exit(1);
    }
  }
  void TearDown() override { trellisUnInitialize(); }
};

[[maybe_unused]] ::testing::Environment *const g_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new Environment);

} // namespace

} // namespace trellistest
