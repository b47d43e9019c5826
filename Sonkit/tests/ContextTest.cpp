/*
 * Tests the sound context's life cycle on SDL's dummy driver. They cover start and stop of the
 * library, opening, closing and reopening the device, and failures that must log. A separate test
 * checks that starting sound leaves the SIGINT and SIGTERM handlers as they were. The fixture's
 * TearDown stops the library, so each fixture test starts from a stopped library. The callback
 * counter serves as the sign that the device is really pulling buffers.
 */
#include "kit/LogCapture.h"
#include "Sonkit.h"
#include "SonkitTestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

class ContextTest : public ::testing::Test {
protected:
  void SetUp() override { useDummyAudio(); }
  void TearDown() override { sonkitUnInitialize(); }

  // The device runs when its callback keeps asking for buffers.
  static bool deviceRuns() {
    // The count must grow by at least two past the snapshot, so a callback already under way when
    // sampled is not enough; polls every 5 ms for up to 5 s.
    const uint64_t before = CSoContext::GetCallbackCount();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      if (CSoContext::GetCallbackCount() > before + 1)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
};

TEST_F(ContextTest, OpensStopsAndRestartsTheDevice) {
  ASSERT_TRUE(sonkitInitialize(nullptr, nullptr));
  // A second start of a started library also reports success.
  EXPECT_TRUE(sonkitInitialize(nullptr, nullptr));
  EXPECT_FALSE(CSoContext::IsLaunched());
  // The rate reads 0 until a device is launched.
  EXPECT_EQ(CSoContext::GetRate(), 0u);

  ASSERT_TRUE(CSoContext::Launch(0));
  EXPECT_TRUE(CSoContext::IsLaunched());
  EXPECT_GT(CSoContext::GetRate(), 0u);
  EXPECT_GT(CSoContext::GetChannels(), 0u);
  EXPECT_TRUE(deviceRuns());
  // A second launch keeps the one device.
  EXPECT_TRUE(CSoContext::Launch(0));

  CSoContext::Abort();
  EXPECT_FALSE(CSoContext::IsLaunched());
  EXPECT_EQ(CSoContext::GetChannels(), 0u);
  // After Abort no callback may arrive: the count must not move over 100 ms.
  const uint64_t closed = CSoContext::GetCallbackCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(CSoContext::GetCallbackCount(), closed);
  // Aborting an already closed device must go through before the relaunch.
  CSoContext::Abort();

  ASSERT_TRUE(CSoContext::Launch(0));
  EXPECT_TRUE(deviceRuns());

  // Stopping the library closes the device; it starts again afterwards.
  sonkitUnInitialize();
  EXPECT_FALSE(sonkitIsInitialized());
  EXPECT_FALSE(CSoContext::IsLaunched());
  // Stopping a stopped library must go through before the restart.
  sonkitUnInitialize();
  ASSERT_TRUE(sonkitInitialize(nullptr, nullptr));
  ASSERT_TRUE(CSoContext::Launch(0));
  EXPECT_TRUE(deviceRuns());
}

TEST_F(ContextTest, LaunchBeforeTheStartFailsWithAMessage) {
  zntest::LogCapture log;
  EXPECT_FALSE(CSoContext::Launch(0));
  EXPECT_FALSE(CSoContext::IsLaunched());
  EXPECT_TRUE(log.contains("[CSoContext]", EB_LOG_ERROR)) << log.all();
}

TEST_F(ContextTest, AnUnknownDriverFailsTheStartWithAMessage) {
  // The caller's driver choice is kept so it can be put back for later tests.
  const char *previous = getenv("SDL_AUDIODRIVER");
  const std::string kept = previous ? previous : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  zntest::LogCapture log;
  EXPECT_FALSE(sonkitInitialize(nullptr, nullptr));
  EXPECT_FALSE(sonkitIsInitialized());
  EXPECT_TRUE(log.contains("[Sonkit]", EB_LOG_WARNING)) << log.all();
  EXPECT_FALSE(CSoContext::Launch(0));
  // With no earlier value, "dummy" is restored, the same driver useDummyAudio would have chosen.
  setenv("SDL_AUDIODRIVER", kept.empty() ? "dummy" : kept.c_str(), 1);
  EXPECT_TRUE(sonkitInitialize(nullptr, nullptr));
}

} // namespace

namespace {

// Whatever handles the signal, or a marker when it is the default action.
void *signalHandler(int signal) {
  // A null new action makes sigaction only read the current disposition.
  struct sigaction action {};
  sigaction(signal, nullptr, &action);
  return reinterpret_cast<void *>(action.sa_handler);
}

} // namespace

TEST(SonkitSignals, StartingSoundLeavesInterruptAndTerminateAlone) {
  useDummyAudio();
  for (const int signal : {SIGINT, SIGTERM}) {
    // Both signals are first reset to the default, so the checks see only what start and launch
    // change.
    struct sigaction original {};
    original.sa_handler = SIG_DFL;
    sigaction(signal, &original, nullptr);
  }
  ASSERT_TRUE(sonkitInitialize(nullptr, nullptr));
  ASSERT_TRUE(CSoContext::Launch(0));
  EXPECT_EQ(signalHandler(SIGINT), reinterpret_cast<void *>(SIG_DFL));
  EXPECT_EQ(signalHandler(SIGTERM), reinterpret_cast<void *>(SIG_DFL));
  sonkitUnInitialize();
}
