/*
 * Checks a play manager built on a time manager. The fixture connects a listener to each of five
 * signals, and each listener appends a line to one shared journal, so a test can compare the
 * journal with what a call should announce. A state table drives Play, Pause and Stop in turn and
 * expects a journal line only where the state changes. The loop and range setters are checked the
 * same way. The last test shows the manager following the time manager's range until it is
 * destroyed.
 */
#include "ZnKernel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

// Appends its fixed name to the journal on each emit, so a step's journal shows which signals
// fired and in what order.
struct Heard : CEBBaseSignal<> {
  Heard(Journal *journal, const char *name, uintptr_t data = 0)
      : CEBBaseSignal<>(data), m_pJournal(journal), m_Name(name) {}
  void Emit() override { m_pJournal->push_back(m_Name); }
  Journal *m_pJournal;
  const char *m_Name;
};

// Journals the loop flag as "loop on" or "loop off".
struct HeardLoop : CEBBaseSignal<bool> {
  explicit HeardLoop(Journal *journal) : CEBBaseSignal<bool>(0), m_pJournal(journal) {}
  void Emit(bool loop) override { m_pJournal->push_back(loop ? "loop on" : "loop off"); }
  Journal *m_pJournal;
};

// Journals both ends cut to ints, so (100.5, 400) is logged as "range 100 400".
struct HeardRange : CEBBaseSignal<float, float> {
  explicit HeardRange(Journal *journal) : CEBBaseSignal<float, float>(0), m_pJournal(journal) {}
  void Emit(float min, float max) override {
    m_pJournal->push_back("range " + std::to_string(int(min)) + " " + std::to_string(int(max)));
  }
  Journal *m_pJournal;
};

class PlayMgrTest : public ::testing::Test {
protected:
  // The manager is built on time, which is declared before play and so is constructed first.
  PlayMgrTest() : play(&time) {
    play.OnPlayConnectSignal(new Heard(&journal, "play"));
    play.OnPauseConnectSignal(new Heard(&journal, "pause"));
    play.OnStopConnectSignal(new Heard(&journal, "stop"));
    play.OnSetLoopConnectSignal(new HeardLoop(&journal));
    play.OnRangeChangedConnectSignal(new HeardRange(&journal));
  }

  ZnTimeMgr time;
  ZnPlayMgr play;
  Journal journal;
};

TEST_F(PlayMgrTest, MovesThroughItsStatesAnnouncingOnlyChanges) {
  EXPECT_TRUE(play.IsStopped());
  EXPECT_FALSE(play.IsLooping());
  struct Step {
    void (ZnPlayMgr::*call)();
    const char *heard; // null: nothing
    bool playing, paused, stopped;
  };
  // Starting stopped, Pause and Stop announce nothing. A second Play or Pause keeps the state and
  // stays silent. Stop announces from playing and from paused alike.
  const Step steps[] = {
      {&ZnPlayMgr::Pause, nullptr, false, false, true}, {&ZnPlayMgr::Stop, nullptr, false, false, true},
      {&ZnPlayMgr::Play, "play", true, false, false},   {&ZnPlayMgr::Play, nullptr, true, false, false},
      {&ZnPlayMgr::Pause, "pause", false, true, false}, {&ZnPlayMgr::Pause, nullptr, false, true, false},
      {&ZnPlayMgr::Play, "play", true, false, false},   {&ZnPlayMgr::Stop, "stop", false, false, true},
      {&ZnPlayMgr::Play, "play", true, false, false},   {&ZnPlayMgr::Pause, "pause", false, true, false},
      {&ZnPlayMgr::Stop, "stop", false, false, true},
  };
  int i = 0;
  for (const Step &step : steps) {
    // Tags each failure with the index of its step.
    SCOPED_TRACE(i++);
    // Cleared before each call so the journal holds only what that one call announced.
    journal.clear();
    (play.*step.call)();
    EXPECT_EQ(journal, step.heard ? Journal{step.heard} : Journal{});
    EXPECT_EQ(play.IsPlaying(), step.playing);
    EXPECT_EQ(play.IsPaused(), step.paused);
    EXPECT_EQ(play.IsStopped(), step.stopped);
  }
}

TEST_F(PlayMgrTest, LoopAndRangeAnnounceOnlyChanges) {
  // False matches the initial loop state and the second true repeats it, so only one "loop on" is
  // logged. SetRange(0, 0) and SetRangeMax(400) likewise repeat values already set.
  play.SetLoop(false);
  play.SetLoop(true);
  play.SetLoop(true);
  play.SetRange(0, 0);
  play.SetRange(0, 400);
  play.SetRangeMin(100);
  play.SetRangeMax(400);
  EXPECT_EQ(journal, (Journal{"loop on", "range 0 400", "range 100 400"}));
  EXPECT_TRUE(play.IsLooping());
  EXPECT_TRUE(play.IsValid(100));
  EXPECT_FALSE(play.IsValid(99.5f));
  // 400 minus 100.
  EXPECT_FLOAT_EQ(play.GetRange(), 300);
  // Neither the time nor the time range follows the play range.
  EXPECT_FLOAT_EQ(time.GetRangeMax(), 0);
  EXPECT_FLOAT_EQ(time.GetAbs(), 0);
}

TEST_F(PlayMgrTest, FollowsTheTimeRangeUntilItGoes) {
  time.SetRange(0, 1000);
  // Setting the time range moves the play range with it.
  EXPECT_FLOAT_EQ(play.GetRangeMax(), 1000);
  {
    ZnPlayMgr other(&time);
    time.SetRange(0, 2000);
    EXPECT_FLOAT_EQ(other.GetRangeMax(), 2000);
  }
  // The manager that went took its listener along; the first one still follows.
  EXPECT_EQ(time.OnRangeChangedSignalArray.GetSize(), 1);
  time.SetRange(0, 500);
  EXPECT_FLOAT_EQ(play.GetRangeMax(), 500);
  // Built on no time manager, it can still play.
  ZnPlayMgr alone(nullptr);
  alone.Play();
  EXPECT_TRUE(alone.IsPlaying());
}

} // namespace
