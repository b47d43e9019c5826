/*
 * Tests ZnHistory's undo stack, using states that log their undo, redo and destruction and
 * listeners that log commit, undo and redo events. Insert without a description adds a state to a
 * pending step that Commit closes and announces. Insert with a description commits a one-state
 * step at once. The tests follow the step list, the current index, trimming by undo depth, the
 * clean mark set by ClearDirty, rollback of the pending step, and the clearing done on a scene
 * change.
 */
#include <ZnContext.h>
#include <ZnHistory.h>
#include <ZnHistoryItem.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A state that writes what happens to it.
class LoggingState : public ZnState {
public:
  LoggingState(Log *log, std::string name) : m_Log(log), m_Name(std::move(name)) {}
  ~LoggingState() override { m_Log->push_back("gone " + m_Name); }
  void OnUndo() override { m_Log->push_back("undo " + m_Name); }
  void OnRedo() override { m_Log->push_back("redo " + m_Name); }

private:
  Log *m_Log;
  std::string m_Name;
};

// Logs its tag with the step's description, so the events read like "commit Move" or "undo Move".
class StepListener : public CEBBaseSignal<ZnHistoryItem *> {
public:
  StepListener(Log *log, std::string tag) : CEBBaseSignal<ZnHistoryItem *>(0), m_Log(log), m_Tag(std::move(tag)) {}
  void Emit(ZnHistoryItem *step) override { m_Log->push_back(m_Tag + " " + step->GetDescription().GetText()); }

private:
  Log *m_Log;
  std::string m_Tag;
};

class HistoryTest : public ::testing::Test {
protected:
  HistoryTest() {
    // Connected in the constructor, so every test sees events from its first call onward.
    history.OnCommitConnectSignal(new StepListener(&events, "commit"));
    history.OnUndoConnectSignal(new StepListener(&events, "undo"));
    history.OnRedoConnectSignal(new StepListener(&events, "redo"));
  }

  // Commits one step of one state per label.
  void CommitSteps(std::initializer_list<const char *> labels) {
    for (const char *label : labels)
      history.Insert(new LoggingState(&states, label), label);
  }

  Log states, events;
  ZnHistory history;
};

TEST_F(HistoryTest, UndoCallsTheStatesBackwardsAndRedoForwards) {
  history.Insert(new LoggingState(&states, "a"));
  history.Insert(new LoggingState(&states, "b"));
  EXPECT_TRUE(events.empty());
  history.Commit("Move");
  EXPECT_EQ(events, (Log{"commit Move"}));
  ASSERT_EQ(history.GetSize(), 1);
  EXPECT_EQ(history.GetAt(0)->GetSize(), 2);

  history.Undo();
  history.Redo();
  // Undo runs the step's states last to first, and redo runs them first to last.
  EXPECT_EQ(states, (Log{"undo b", "undo a", "redo a", "redo b"}));
  EXPECT_EQ(events, (Log{"commit Move", "undo Move", "redo Move"}));
}

TEST_F(HistoryTest, UndoAndRedoPastTheEndsDoNothing) {
  // On an empty history neither call logs anything.
  history.Undo();
  history.Redo();
  CommitSteps({"one"});
  // Redo at the top and the second Undo below the bottom both do nothing.
  history.Redo();
  history.Undo();
  history.Undo();
  EXPECT_EQ(events, (Log{"commit one", "undo one"}));
  EXPECT_EQ(states, (Log{"undo one"}));
  // A commit without a pending step announces nothing.
  history.Commit("empty");
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(HistoryTest, ACommitAfterUndosDeletesTheUndoneSteps) {
  // After two of the three steps are undone, the current index is 0. Committing "4" deletes the
  // undone steps newest first, as "gone 3", "gone 2" shows, and "4" takes index 1.
  CommitSteps({"1", "2", "3"});
  history.Undo();
  history.Undo();
  states.clear();
  CommitSteps({"4"});
  EXPECT_EQ(states, (Log{"gone 3", "gone 2"}));
  ASSERT_EQ(history.GetSize(), 2);
  EXPECT_EQ(history.GetCurrentIndex(), 1);
  EXPECT_EQ(std::string(history.GetAt(1)->GetDescription().GetText()), "4");
}

// Trace: 100 steps fill the depth with the index at 99. Two undos reach 97, which ClearDirty marks
// clean, and two redos return to 99. "over" makes 101 steps, so the oldest is trimmed and every
// index drops by one. The clean step is now 96, which three undos from 99 reach.
TEST_F(HistoryTest, TheDepthTrimsTheOldestStepsAndKeepsTheCleanStep) {
  ASSERT_EQ(history.GetUndoDepth(), 100);
  for (int i = 0; i < 100; ++i)
    CommitSteps({"step"});
  history.Undo();
  history.Undo();
  history.ClearDirty(); // clean at index 97
  history.Redo();
  history.Redo();
  CommitSteps({"over"});
  EXPECT_EQ(history.GetSize(), 100);
  EXPECT_EQ(history.GetCurrentIndex(), 99);
  history.Undo();
  history.Undo();
  history.Undo();
  EXPECT_FALSE(history.IsDirty()) << "the same step, now index 96";

  // A negative depth clamps to 0, and 0 trims nothing. The first commit deletes the three undone
  // steps, leaving 97, and ten more make 107.
  history.SetUndoDepth(-5);
  EXPECT_EQ(history.GetUndoDepth(), 0);
  for (int i = 0; i < 10; ++i)
    CommitSteps({"more"});
  EXPECT_EQ(history.GetSize(), 107);
}

TEST_F(HistoryTest, TheCleanMarkFollowsUndoAndRedo) {
  CommitSteps({"a", "b"});
  EXPECT_TRUE(history.IsDirty());
  history.ClearDirty();
  EXPECT_FALSE(history.IsDirty());
  history.Undo();
  EXPECT_TRUE(history.IsDirty());
  history.Redo();
  EXPECT_FALSE(history.IsDirty());
}

// The commit deletes the clean step with the redo steps: no later step may
// take its index and claim to be saved.
TEST_F(HistoryTest, ACommitThatDeletesTheCleanStepLeavesTheHistoryDirty) {
  // Saving at index 0, undoing, then committing "edit" deletes the saved step. No index matches
  // the clean mark any more, so undo and redo stay dirty.
  CommitSteps({"saved"});
  history.ClearDirty();
  history.Undo();
  CommitSteps({"edit"});
  EXPECT_TRUE(history.IsDirty());
  history.Undo();
  EXPECT_TRUE(history.IsDirty());
  history.Redo();
  EXPECT_TRUE(history.IsDirty());
  // Until the next save.
  history.ClearDirty();
  EXPECT_FALSE(history.IsDirty());

  // Trimming the step before the clean state makes it unreachable too.
  ZnHistory trimmed;
  // Depth 1 with the clean mark set before any step. Inserting y trims x, so undoing y reaches a
  // state that is not the clean empty one.
  trimmed.SetUndoDepth(1);
  trimmed.ClearDirty(); // clean with nothing done
  trimmed.Insert(new LoggingState(&states, "x"), "x");
  trimmed.Insert(new LoggingState(&states, "y"), "y");
  trimmed.Undo();
  EXPECT_TRUE(trimmed.IsDirty());
}

// With steps undone, trimming must not reach the undone steps, or the current
// index falls below -1 and undo and redo read outside the steps.
TEST_F(HistoryTest, TrimmingLeavesUndoneStepsAlone) {
  // Trace: all three steps are undone, so the index is -1. With the depth lowered to 1, a commit
  // with nothing pending still trims but must not touch undone steps, so the size stays 3 and undo
  // at -1 does nothing.
  history.SetUndoDepth(3);
  CommitSteps({"1", "2", "3"});
  history.Undo();
  history.Undo();
  history.Undo();
  history.SetUndoDepth(1);
  history.Commit("nothing pending");
  EXPECT_EQ(history.GetSize(), 3);
  EXPECT_EQ(history.GetCurrentIndex(), -1);
  states.clear();
  history.Undo();
  EXPECT_TRUE(states.empty());

  // Redo makes step 1 done, at index 0. The commit trims that step, leaving size 2 and index -1,
  // and the next redo runs "2".
  history.Redo();
  history.Commit("nothing pending");
  // The one done step went; the two undone ones wait to be redone.
  EXPECT_EQ(history.GetSize(), 2);
  EXPECT_EQ(history.GetCurrentIndex(), -1);
  states.clear();
  history.Redo();
  EXPECT_EQ(states, (Log{"redo 2"}));
}

TEST_F(HistoryTest, RollbackUndoesThePendingStepSilently) {
  CommitSteps({"kept"});
  history.Insert(new LoggingState(&states, "a"));
  history.Insert(new LoggingState(&states, "b"));
  events.clear();
  // Undoes the pending states in reverse, then deletes them, with no event; the committed step
  // stays. The second Rollback, with nothing pending, does nothing.
  history.Rollback();
  EXPECT_EQ(states, (Log{"undo b", "undo a", "gone b", "gone a"}));
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(history.GetPending(), nullptr);
  EXPECT_EQ(history.GetSize(), 1);
  history.Rollback();
}

TEST_F(HistoryTest, UndoLeavesThePendingStepAlone) {
  CommitSteps({"done"});
  history.Insert(new LoggingState(&states, "pending"));
  // Undo acts only on committed steps, and the pending step is kept.
  history.Undo();
  EXPECT_EQ(states, (Log{"undo done"}));
  ASSERT_NE(history.GetPending(), nullptr);
  EXPECT_EQ(history.GetPending()->GetSize(), 1);
}

TEST_F(HistoryTest, ASceneChangeClearsEverything) {
  CommitSteps({"1", "2"});
  history.Insert(new LoggingState(&states, "pending"));
  history.ClearDirty();
  states.clear();
  // Firing the scene-changed signal by hand makes the history delete its committed steps newest
  // first and then the pending step. It resets the index to -1 and leaves the emptied history
  // clean.
  ZnContext::OnSceneChangedEmitSignal(nullptr, nullptr);
  EXPECT_EQ(states, (Log{"gone 2", "gone 1", "gone pending"}));
  EXPECT_EQ(history.GetSize(), 0);
  EXPECT_EQ(history.GetCurrentIndex(), -1);
  EXPECT_FALSE(history.IsDirty());
  states.clear();
  history.Undo();
  EXPECT_TRUE(states.empty());
}

} // namespace
