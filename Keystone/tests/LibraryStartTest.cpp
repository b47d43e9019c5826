#include "CEBFactoryPluginMgr.h"
#include "CEBLog.h"
#include "CEBPathConverter.h"
#include "CEBRepository.h"
#include "KeystoneStart.h"
#include "RepositoryTestKit.h"
#include "kit/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Other tests of this program start the library: the state before the first
// start is seen in a process of its own, which runs this test alone.
TEST(LibraryStartTest, BeforeTheFirstStartComputerPathsFail) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CEBString path("f.txt");
        const bool unset = ebGetComputerPath().GetBaseDirectory().IsEmpty();
        std::exit(unset && !ebGetComputerPath().RelToAbs(&path) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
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
  static struct Printer : CEBLogSignal {
    Printer() : CEBLogSignal(0) {}
    void Emit(CEBString text, uint32_t, uintptr_t) override { std::fprintf(stderr, "%s\n", text.GetText()); }
  } printer;
  CEBLog::OnLogConnectSignal(&printer);
}

// In a process of its own that runs this test alone: a plug-in loaded earlier
// in this one would stay mapped and say nothing at the exit.
TEST(LibraryStartTest, AStartLeftOpenIsStoppedWhenTheProcessEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        PrintTheLog();
        keystoneInitialize();
        CEBFactoryPluginMgr::Load(KS_TEST_PLUGIN_DIR "KsTestPluginA.znx");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "factory destroyed\n\\[KsTestPluginA\\] unloaded");
}

// A listener destroyed while connected leaves the log (as the printer above
// does at the exit, before a plug-in's objects log): what is logged after it
// reaches the others only.
TEST(LibraryStartTest, AListenerDestroyedWhileConnectedHearsNothingMore) {
  zntest::LogCapture log;
  int heard = 0;
  {
    struct Counter : CEBLogSignal {
      explicit Counter(int *count) : CEBLogSignal(0), m_pCount(count) {}
      void Emit(CEBString, uint32_t, uintptr_t) override { ++*m_pCount; }
      int *m_pCount;
    } counter(&heard);
    CEBLog::OnLogConnectSignal(&counter);
    CEBLog::OnLogConnectSignal(&counter);
    CEBLog::Info("twice");
  }
  CEBLog::Info("after");
  EXPECT_EQ(heard, 2);
  EXPECT_TRUE(log.hasMessage("after", EB_LOG_INFO));
}

} // namespace
