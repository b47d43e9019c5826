/*
 * Tests that buttons announce pushed and disabled changes to their own listeners and, through
 * relays, to their managers' listeners. Also tests how Replace, Remove, copies and destruction add
 * and take out those relays.
 */
#include <ZnButton.h>
#include <ZnButtonMgr.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Listeners that write "<tag>(<button name>)" or "<tag>(<state>)" to a log;
// the events own them once connected.
class ButtonEventListener : public CEBBaseSignal<ZnButton *> {
public:
  ButtonEventListener(Log *log, std::string tag) : CEBBaseSignal<ZnButton *>(0), m_Log(log), m_Tag(std::move(tag)) {}
  void Emit(ZnButton *button) override {
    // A null button logs as "null", as Remove(nullptr) shows below.
    m_Log->push_back(m_Tag + "(" + (button ? button->GetResourceName().GetText() : "null") + ")");
  }

private:
  Log *m_Log;
  std::string m_Tag;
};

class StateListener : public CEBBaseSignal<bool> {
public:
  StateListener(Log *log, std::string tag) : CEBBaseSignal<bool>(0), m_Log(log), m_Tag(std::move(tag)) {}
  void Emit(bool state) override { m_Log->push_back(m_Tag + (state ? "(true)" : "(false)")); }

private:
  Log *m_Log;
  std::string m_Tag;
};

// The tag names the manager event; the button's name follows in brackets.
void ListenToManager(ZnButtonMgr &manager, Log *log) {
  manager.OnAddConnectSignal(new ButtonEventListener(log, "add"));
  manager.OnRemoveConnectSignal(new ButtonEventListener(log, "remove"));
  manager.OnSetDisabledConnectSignal(new ButtonEventListener(log, "disabled"));
  manager.OnSetPushedConnectSignal(new ButtonEventListener(log, "pushed"));
}

TEST(Button, AStateChangeIsAnnouncedOnceOnTheButtonAndThroughItsManager) {
  ZnButton button("B1");
  EXPECT_FALSE(button.IsDisabled());
  EXPECT_FALSE(button.IsPushed());
  Log log;
  button.OnSetPushedConnectSignal(new StateListener(&log, "button.pushed"));
  button.OnSetDisabledConnectSignal(new StateListener(&log, "button.disabled"));
  ZnButtonMgr manager;
  manager.Add(&button);
  ListenToManager(manager, &log);

  button.SetPushed(true);
  // Setting the state a button already has announces nothing. Each change reaches the button's
  // listener before the manager's relay.
  button.SetPushed(true);
  button.SetPushed(false);
  button.SetDisabled(true);
  EXPECT_EQ(log, (Log{"button.pushed(true)", "pushed(B1)", "button.pushed(false)", "pushed(B1)",
                      "button.disabled(true)", "disabled(B1)"}));
  EXPECT_TRUE(button.IsDisabled());
  EXPECT_FALSE(button.IsPushed());
}

TEST(ButtonMgr, ReplaceRemovesTheOldButtonsAndAddsTheNewInListOrder) {
  ZnButton b1("B1"), b2("B2");
  ZnButtonMgr manager;
  manager.Add(&b1);
  manager.Add(&b2);
  Log log;
  ListenToManager(manager, &log);

  CEBPtrArray<ZnButton> same;
  same.AddLast(&b1);
  same.AddLast(&b2);
  // Even a list equal to the held one removes every button first and then adds each back, in list
  // order.
  manager.Replace(&same);
  EXPECT_EQ(log, (Log{"remove(B1)", "remove(B2)", "add(B1)", "add(B2)"}));
  ASSERT_EQ(manager.GetButtons()->GetSize(), 2);
  EXPECT_EQ(manager.GetButtons()->GetAt(0), &b1);

  // Its own list as the argument.
  log.clear();
  // GetButtons gives a const pointer. Replace must work when its argument is the very list it
  // empties.
  manager.Replace(const_cast<CEBPtrArray<ZnButton> *>(manager.GetButtons()));
  EXPECT_EQ(log, (Log{"remove(B1)", "remove(B2)", "add(B1)", "add(B2)"}));

  // Every replacement left one relay per button, not one per Add.
  log.clear();
  b2.SetDisabled(true);
  EXPECT_EQ(log, (Log{"disabled(B2)"}));
  // Two replacements left one relay on b2, so the change is logged once.
  EXPECT_EQ(b2.OnSetDisabledSignalArray.GetSize(), 1);

  log.clear();
  // Null empties the manager and takes its relays off the buttons.
  manager.Replace(nullptr);
  EXPECT_EQ(log, (Log{"remove(B1)", "remove(B2)"}));
  EXPECT_EQ(b1.OnSetDisabledSignalArray.GetSize(), 0);
  EXPECT_EQ(b1.OnSetPushedSignalArray.GetSize(), 0);
}

TEST(ButtonMgr, RemovingAButtonNotHeldAnnouncesItAndChangesNothing) {
  ZnButton held("held"), stranger("stranger");
  ZnButtonMgr manager;
  manager.Add(&held);
  Log log;
  ListenToManager(manager, &log);
  // Neither button is held, yet both removals are announced, and the held button stays.
  manager.Remove(&stranger);
  manager.Remove(nullptr);
  EXPECT_EQ(log, (Log{"remove(stranger)", "remove(null)"}));
  ASSERT_EQ(manager.GetButtons()->GetSize(), 1);
  EXPECT_EQ(manager.GetButtons()->GetAt(0), &held);
}

TEST(ButtonMgr, AButtonAddedTwiceStandsTwiceAndLeavesOneAtATime) {
  ZnButton button("B");
  ZnButtonMgr manager;
  manager.Add(&button);
  // Added twice, the button holds two relays, so one change is announced twice; Remove takes out
  // one.
  manager.Add(&button);
  Log log;
  ListenToManager(manager, &log);
  button.SetPushed(true);
  EXPECT_EQ(log, (Log{"pushed(B)", "pushed(B)"}));
  manager.Remove(&button);
  log.clear();
  button.SetPushed(false);
  EXPECT_EQ(log, (Log{"pushed(B)"}));
  EXPECT_EQ(manager.GetButtons()->GetSize(), 1);
}

// Two managers share a button: each takes out only its own relay, and a
// manager that goes takes its relays with it.
TEST(ButtonMgr, EachManagerRemovesOnlyTheCallbackItConnected) {
  ZnButton button("shared");
  Log first, second;
  {
    ZnButtonMgr a;
    ListenToManager(a, &first);
    auto b = std::make_unique<ZnButtonMgr>();
    ListenToManager(*b, &second);
    // b connects first, so "the first callback whose data word is the
    // button" would be b's.
    b->Add(&button);
    a.Add(&button);
    first.clear();
    second.clear();

    // Takes out a's relay, so only b relays the change.
    a.Remove(&button);
    button.SetPushed(true);
    EXPECT_EQ(first, (Log{"remove(shared)"}));
    EXPECT_EQ(second, (Log{"pushed(shared)"}));

    a.Add(&button);
    // Destroying b takes its relays; a's are left, one per signal.
    b.reset();
    EXPECT_EQ(button.OnSetPushedSignalArray.GetSize(), 1);
    EXPECT_EQ(button.OnSetDisabledSignalArray.GetSize(), 1);
    first.clear();
    button.SetDisabled(true);
    EXPECT_EQ(first, (Log{"disabled(shared)"}));
  }
  // Leaving the scope destroyed a, so the button has no relay left and the last SetPushed reaches
  // no manager.
  EXPECT_EQ(button.OnSetPushedSignalArray.GetSize(), 0);
  button.SetPushed(false);
}

// Copies must not share callback objects with their source: each destructor
// frees its own.
TEST(ButtonMgr, CopiesHaveListenersOfTheirOwn) {
  Log log;
  auto original = std::make_unique<ZnButton>("B");
  original->SetPushed(true);
  original->OnSetPushedConnectSignal(new StateListener(&log, "original"));
  // The copy takes the name and pushed state but none of the original's listeners.
  auto copy = std::make_unique<ZnButton>(*original);
  EXPECT_EQ(std::string(copy->GetResourceName().GetText()), "B");
  EXPECT_TRUE(copy->IsPushed());
  EXPECT_EQ(copy->OnSetPushedSignalArray.GetSize(), 0);
  copy->SetPushed(false);
  EXPECT_TRUE(log.empty());

  // Assignment takes name and states, announcing the change to its own
  // listeners.
  ZnButton other("other");
  *original = other;
  EXPECT_EQ(std::string(original->GetResourceName().GetText()), "other");
  // Assignment turned pushed from true to false, which the original's own listener logged once.
  EXPECT_EQ(log, (Log{"original(false)"}));
  original.reset();
  copy.reset();

  ZnButton button("B1");
  Log managerLog, copyLog;
  auto manager = std::make_unique<ZnButtonMgr>();
  ListenToManager(*manager, &managerLog);
  manager->Add(&button);
  // The manager copy holds the same button with no manager listeners of its own, but it relays the
  // button's changes.
  auto managerCopy = std::make_unique<ZnButtonMgr>(*manager);
  ASSERT_EQ(managerCopy->GetButtons()->GetSize(), 1);
  EXPECT_EQ(managerCopy->OnAddSignalArray.GetSize(), 0);
  ListenToManager(*managerCopy, &copyLog);
  managerLog.clear();
  button.SetPushed(true);
  EXPECT_EQ(managerLog, (Log{"pushed(B1)"}));
  // Each manager has its own relay, so both logs get the change.
  EXPECT_EQ(copyLog, (Log{"pushed(B1)"}));
  manager.reset();
  copyLog.clear();
  button.SetPushed(false);
  // The copy's relay survives its source's destruction.
  EXPECT_EQ(copyLog, (Log{"pushed(B1)"}));
  managerCopy.reset();
  // With both managers gone, the button keeps no relay.
  EXPECT_EQ(button.OnSetPushedSignalArray.GetSize(), 0);
}

} // namespace
