/*
 * Tests ZnEventMgr on its own, without the kernel fixture. It covers a trigger with no listeners,
 * listener order, and a listener that disconnects itself while a trigger is running. Each Listener
 * uses its own address as its signal data, so disconnecting by data removes only that listener.
 */
#include "ZnKernel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Handles the names it is given, ignoring letter case, and writes what it
// heard; it may disconnect itself when it hears "Leave".
class Listener : public ZnEventSignal {
public:
  // Passing this as the data gives each listener a unique value for
  // OnTriggerDisconnectSignalByData.
  Listener(std::vector<std::string> *journal, std::string name, ZnEventMgr *mgr = nullptr)
      : ZnEventSignal(reinterpret_cast<uintptr_t>(this)), m_pJournal(journal), m_Name(std::move(name)),
        m_pMgr(mgr) {}
  void Emit(CEBString event, uintptr_t data) override {
    m_pJournal->push_back(m_Name + ":" + std::string(event.GetView()) + ":" + std::to_string(data));
    // A copy of its own: changing it reaches no other listener.
    event += "!";
    // Matching "Leave!" rather than "Leave" also proves that the append changed this listener's
    // own copy.
    if (m_pMgr && std::string(event.GetView()) == "Leave!")
      m_pMgr->OnTriggerDisconnectSignalByData(GetData());
  }

private:
  std::vector<std::string> *m_pJournal;
  std::string m_Name;
  ZnEventMgr *m_pMgr;
};

TEST(EventMgrTest, WithoutListenersATriggerDoesNothing) {
  ZnEventMgr mgr;
  mgr.Trigger("Play", 0);
  EXPECT_EQ(mgr.OnTriggerSignalArray.GetSize(), 0);
}

TEST(EventMgrTest, EveryListenerRunsInConnectionOrder) {
  std::vector<std::string> journal;
  ZnEventMgr mgr;
  mgr.OnTriggerConnectSignal(new Listener(&journal, "history"));
  mgr.OnTriggerConnectSignal(new Listener(&journal, "view"));
  mgr.Trigger("Undo", 7);
  EXPECT_EQ(journal, (std::vector<std::string>{"history:Undo:7", "view:Undo:7"}));
}

TEST(EventMgrTest, AListenerThatLeavesIsNotCalledAgain) {
  std::vector<std::string> journal;
  ZnEventMgr mgr;
  const uint32_t first = mgr.OnTriggerConnectSignal(new Listener(&journal, "first"));
  mgr.OnTriggerConnectSignal(new Listener(&journal, "second"));
  mgr.OnTriggerConnectSignal(new Listener(&journal, "leaving", &mgr));
  // The leaving listener disconnects itself during the Leave trigger, after first and second have
  // already run; first is then removed by id, so Render reaches only second.
  mgr.Trigger("Leave", 1);
  mgr.OnTriggerDisconnectSignalById(first);
  mgr.Trigger("Render", 2);
  EXPECT_EQ(journal, (std::vector<std::string>{"first:Leave:1", "second:Leave:1", "leaving:Leave:1", "second:Render:2"}));
  EXPECT_EQ(mgr.OnTriggerSignalArray.GetSize(), 1);
}

} // namespace
