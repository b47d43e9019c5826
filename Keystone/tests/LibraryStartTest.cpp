#include "CEBFactoryPluginMgr.h"
#include "CEBLog.h"
#include "CEBPathConverter.h"
#include "CEBRepository.h"
#include "KeystoneStart.h"
#include "RepositoryTestKit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(LibraryStartTest, BeforeTheFirstStartComputerPathsFail) {
  if (!ebGetComputerPath().GetBaseDirectory().IsEmpty())
    GTEST_SKIP() << "the library was started earlier in this process";
  CEBString path("f.txt");
  EXPECT_FALSE(ebGetComputerPath().RelToAbs(&path));
}

TEST(LibraryStartTest, TheFirstStartPointsThePathsAtTheLibrary) {
  EXPECT_TRUE(keystoneInitialize(nullptr, nullptr));
  const CEBString folder =
      CEBPathConverter::GetModuleDirectoryByAddress(reinterpret_cast<const void *>(&keystoneInitialize));
  ASSERT_FALSE(folder.IsEmpty());
  EXPECT_EQ(ebGetComputerPath().GetBaseDirectory(), folder);
  EXPECT_EQ(ebGetFragmentPath().GetBaseDirectory(), folder);
  EXPECT_EQ(ebGetUserPath().GetBaseDirectory(), CEBPathConverter::GetUserConfigDirectory());
  EXPECT_TRUE(std::filesystem::exists(std::string(folder.GetView()) + "libKeystone.so"));

  CEBString computerFile("computer.znp");
  EXPECT_TRUE(ebGetComputerPath().RelToAbs(&computerFile));
  EXPECT_EQ(computerFile, folder + "computer.znp");
  keystoneUnInitialize();
}

TEST(LibraryStartTest, OnlyTheLastStopUnloadsThePlugins) {
  ASSERT_TRUE(keystoneInitialize());
  ASSERT_TRUE(keystoneInitialize());
  ASSERT_TRUE(CEBFactoryPluginMgr::Load(KS_TEST_PLUGIN_DIR "KsTestPluginA.znx"));
  CEBRepository::Register(nullptr, new CEBRepositoryEntry(0x6100, "Base", "Base", "", nullptr));
  ASSERT_EQ(CEBRepository::GetEntries()->GetSize(), 3);

  keystoneUnInitialize();
  EXPECT_EQ(CEBRepository::GetEntries()->GetSize(), 3);
  EXPECT_EQ(CEBFactoryPluginMgr::GetPlugins()->GetSize(), 1);

  keystoneUnInitialize();
  EXPECT_EQ(CEBRepository::GetEntries()->GetSize(), 0);
  EXPECT_EQ(CEBFactoryPluginMgr::GetPlugins()->GetSize(), 0);
}

TEST(LibraryStartTest, ARestartActsAgain) {
  keystoneInitialize();
  keystoneUnInitialize();
  ebGetFragmentPath().SetBaseDirectory("/elsewhere/");
  keystoneInitialize();
  EXPECT_NE(ebGetFragmentPath().GetBaseDirectory(), CEBString("/elsewhere/"));
  keystoneInitialize(); // nested: does not act
  ebGetFragmentPath().SetBaseDirectory("/scene/");
  keystoneInitialize();
  EXPECT_EQ(ebGetFragmentPath().GetBaseDirectory(), CEBString("/scene/"));
  for (int i = 0; i < 3; ++i)
    keystoneUnInitialize();
}

// Prints the log where the parent of a death test reads it. Static, not
// leaked: made before the start, it goes only after the stop at the end of the
// process, and a leak checker does not fail the exit.
void PrintTheLog() {
  static CEBSignalF<CEBString, uint32_t, uintptr_t> printer(
      +[](CEBString text, uint32_t, uintptr_t, uintptr_t) { std::fprintf(stderr, "%s\n", text.GetText()); }, 0);
  CEBLog::OnLogConnectSignal(&printer);
}

TEST(LibraryStartTest, AStartLeftOpenIsStoppedWhenTheProcessEnds) {
  EXPECT_EXIT(
      {
        PrintTheLog();
        keystoneInitialize();
        CEBFactoryPluginMgr::Load(KS_TEST_PLUGIN_DIR "KsTestPluginA.znx");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "factory destroyed\n\\[KsTestPluginA\\] unloaded");
}

} // namespace
