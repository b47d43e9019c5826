/*
 * Checks that the kernel context's time and play managers exist once the kernel starts, are torn
 * down by znkernelUnInitialize, and are rebuilt from scratch by znkernelInitialize. It also checks
 * that the event manager, a static member, keeps its listeners across a stop, and that the sound
 * library starts and stops with the kernel. The first test loops twice, so its second pass and its
 * closing checks run against managers built by a restart. The sound test runs without the fixture
 * and brings up its own GL context before it starts the kernel.
 */
#include "KernelFixture.h"

#include "SonkitStart.h"

namespace {

// Records each new range maximum in a float the test owns, so the test can see that the play
// manager announced the change.
struct RangeSeen : ZnPlayRangeChangedSignal {
  explicit RangeSeen(float *max) : ZnPlayRangeChangedSignal(0), m_pMax(max) {}
  void Emit(float, float max) override { *m_pMax = max; }
  float *m_pMax;
};

// The managers the context holds from the library's load on, and again after
// every stop and start.
TEST_F(KernelTest, ARestartHasWorkingTimeAndPlayManagers) {
  EXPECT_EQ(ZnContext::GetEventMgr(), &ZnContext::m_EventMgr);
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    ZnTimeMgr *time = ZnContext::GetTimeMgr();
    ZnPlayMgr *play = ZnContext::GetPlayMgr();
    ASSERT_NE(time, nullptr);
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(time, ZnContext::m_pTimeMgr);
    EXPECT_FLOAT_EQ(time->FrameToMilliSecond(3), 120.0f);
    EXPECT_TRUE(play->IsStopped());

    // The context's play manager follows its time manager.
    float heard = 0;
    // Setting the time to 900 and then narrowing the range to 0..400 shows two things: the current
    // time is clamped into the new range, and the play manager learns the range and fires its
    // listener, all three reading 400.
    play->OnRangeChangedConnectSignal(new RangeSeen(&heard));
    time->SetAbs(900);
    time->SetRange(0, 400);
    EXPECT_FLOAT_EQ(time->GetAbs(), 400);
    EXPECT_FLOAT_EQ(play->GetRangeMax(), 400);
    EXPECT_FLOAT_EQ(heard, 400);

    // The stop comes inside the loop, so the next pass and the checks after the loop see only
    // managers made by the restart.
    znkernelUnInitialize();
    EXPECT_EQ(ZnContext::GetTimeMgr(), nullptr);
    EXPECT_EQ(ZnContext::GetPlayMgr(), nullptr);
    ASSERT_TRUE(znkernelInitialize(nullptr, nullptr));
  }
  // Made anew: nothing of the former time is left.
  EXPECT_FLOAT_EQ(ZnContext::GetTimeMgr()->GetAbs(), 0);
  EXPECT_FLOAT_EQ(ZnContext::GetPlayMgr()->GetRangeMax(), 0);
}

TEST_F(KernelTest, TheNamedEventsOutliveAStop) {
  std::vector<std::string> heard;
  struct Listener : ZnEventSignal {
    explicit Listener(std::vector<std::string> *heard) : ZnEventSignal(0x51), m_pHeard(heard) {}
    void Emit(CEBString name, uintptr_t) override { m_pHeard->emplace_back(name.GetView()); }
    std::vector<std::string> *m_pHeard;
  };
  // Connected with data 0x51 so the same value can disconnect it at the end; it is connected
  // before the stop and must still hear the trigger sent while the kernel is down.
  ZnContext::GetEventMgr()->OnTriggerConnectSignal(new Listener(&heard));
  znkernelUnInitialize();
  ZnContext::GetEventMgr()->Trigger("Scene_Open", 0);
  ASSERT_TRUE(znkernelInitialize(nullptr, nullptr));
  ZnContext::GetEventMgr()->Trigger("Play", 0);
  ZnContext::GetEventMgr()->OnTriggerDisconnectSignalByData(0x51);
  EXPECT_EQ(heard, (std::vector<std::string>{"Scene_Open", "Play"}));
}

// The kernel starts and stops the sound library with itself.
TEST(KernelSoundTest, StartsAndStopsSonkit) {
  // The last argument 0 keeps any driver already set in the environment; the dummy driver lets the
  // sound library start without an audio device.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // The kernel is started with a GL context in place; gl.error() explains why that context could
  // not be made.
  zntest::GlxContext gl;
  ASSERT_TRUE(gl.ok()) << gl.error();
  ASSERT_TRUE(znkernelInitialize(nullptr, nullptr));
  EXPECT_TRUE(sonkitIsInitialized());
  znkernelUnInitialize();
  EXPECT_FALSE(sonkitIsInitialized());
  ASSERT_TRUE(znkernelInitialize(nullptr, nullptr));
  EXPECT_TRUE(sonkitIsInitialized());
  znkernelUnInitialize();
}

} // namespace
