#pragma once

// The kernel started once for a whole test program, as the program starts
// it: a GL context (64 x 64 pbuffer) and a toolkit context made current, the
// kernel, the built plug-ins, then what the test folder adds. A folder adds
// it once:
//   zntest::KernelEnvironment *const environment = static_cast<zntest::KernelEnvironment *>(
//       ::testing::AddGlobalTestEnvironment(new zntest::KernelEnvironment("Name", {"ZnKernel_Basics"})));
// The kernel and plug-ins stay until the process ends, as in the program.
#include "GlxContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct PXWCONTEXT;

namespace zntest {

class KernelEnvironment : public ::testing::Environment {
public:
  // tests names the test program in the message of a failed start; ready
  // (may be empty) is the folder's own set-up, refused when it gives false.
  KernelEnvironment(std::string tests, std::vector<std::string> plugins, std::function<bool()> ready = {});

  // A failure here would only skip every test: it stops the program instead.
  void SetUp() override;

  GlxContext &context() { return *m_pContext; }

private:
  [[noreturn]] void stop(const std::string &why) const;

  std::string m_Tests;
  std::vector<std::string> m_Plugins;
  std::function<bool()> m_Ready;
  std::unique_ptr<GlxContext> m_pContext;
  // The kernel keeps using it until the process ends, so it is held by the
  // class, not by the environment that Google Test deletes at exit.
  static PXWCONTEXT *m_pToolkit;
};

} // namespace zntest
