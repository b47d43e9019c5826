/*
 * Checks when the kernel's shared update manager announces a change. A listener connected in SetUp
 * records every announced mask, and the tests drive the manager through ZnUpdateLocker scopes and
 * direct Lock/Unlock calls. TearDown disconnects the listener and requires the lock count back at
 * 0 with no pending mask, so every fixture test must leave its locks balanced.
 */
#include "ZnContext.h"
#include "ZnUpdateLocker.h"
#include "ZnUpdateMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Records every announcement of the kernel's update manager.
class UpdateMgrTest : public ::testing::Test {
protected:
  class Listener : public ZnUpdateMgrSignal {
  public:
    // The listener's id is built from the fixture's address. Emit forwards each mask back into the
    // fixture.
    explicit Listener(UpdateMgrTest *test) : ZnUpdateMgrSignal(reinterpret_cast<uintptr_t>(test)), m_pTest(test) {}
    void Emit(uint32_t mask) override {
      m_pTest->m_Masks.push_back(mask);
      // m_OnChanged is empty unless a test sets it, so most tests only record masks.
      if (m_pTest->m_OnChanged)
        m_pTest->m_OnChanged(mask);
    }

  private:
    UpdateMgrTest *m_pTest;
  };

  // A new Listener is handed to the manager. The returned id is the only handle TearDown uses to
  // disconnect it.
  void SetUp() override { m_Id = Mgr()->OnChangedConnectSignal(new Listener(this)); }
  void TearDown() override {
    Mgr()->OnChangedDisconnectSignalById(m_Id);
    EXPECT_EQ(Mgr()->GetLockCount(), 0);
    EXPECT_EQ(Mgr()->GetMask(), 0u);
  }
  static ZnUpdateMgr *Mgr() { return ZnContext::GetUpdateMgr(); }

  std::vector<uint32_t> m_Masks;
  std::function<void(uint32_t)> m_OnChanged;
  uint32_t m_Id = 0;
};

TEST_F(UpdateMgrTest, NestedLockersAnnounceOnceAtTheOuterEnd) {
  {
    ZnUpdateLocker outer;
    {
      ZnUpdateLocker inner;
    }
    EXPECT_TRUE(m_Masks.empty());
  }
  // Neither locker gives a mask, so the single announcement carries 0.
  EXPECT_EQ(m_Masks, std::vector<uint32_t>{0u});
}

TEST_F(UpdateMgrTest, DragSplitOverTwoLockersAnnouncesOnceAtItsEnd) {
  { ZnUpdateLocker press(0x1); }
  EXPECT_TRUE(m_Masks.empty());
  EXPECT_EQ(Mgr()->GetLockCount(), 1);
  {
    // Edits during the drag join the open lock.
    ZnUpdateLocker move;
  }
  EXPECT_TRUE(m_Masks.empty());
  { ZnUpdateLocker release(0x2); }
  // Only the opening locker's 0x1 reaches the announced mask; the closing 0x2 does not appear in
  // it.
  EXPECT_EQ(m_Masks, std::vector<uint32_t>{0x1u});
}

TEST_F(UpdateMgrTest, LockerThatNeitherOpensNorClosesChangesNothing) {
  { ZnUpdateLocker both(0x3); }
  EXPECT_TRUE(m_Masks.empty());
  EXPECT_EQ(Mgr()->GetLockCount(), 0);
  EXPECT_EQ(Mgr()->GetMask(), 0u);
}

TEST_F(UpdateMgrTest, LockAndUnlockCarryTheMaskAndClearItAfterwards) {
  Mgr()->Lock(0x10);
  Mgr()->Lock(0x4);
  Mgr()->Unlock();
  EXPECT_TRUE(m_Masks.empty());
  Mgr()->Unlock();
  // Masks from nested Lock calls combine: 0x10 | 0x4 = 0x14, announced once at the outer Unlock.
  EXPECT_EQ(m_Masks, std::vector<uint32_t>{0x14u});
  EXPECT_EQ(Mgr()->GetMask(), 0u);
}

TEST_F(UpdateMgrTest, ListenerThatLocksAgainAnnouncesThePendingMaskWithItsOwn) {
  // The flag stops the nested announcement from locking again and recursing without end.
  bool nested = false;
  m_OnChanged = [&](uint32_t) {
    if (nested)
      return;
    nested = true;
    // The mask is still pending while the listeners run.
    EXPECT_EQ(Mgr()->GetMask(), 0x10u);
    ZnUpdateLocker again(0x20);
  };
  Mgr()->Lock(0x10);
  Mgr()->Unlock();
  // The first announcement carries 0x10. The locker opened inside it adds 0x20 to the
  // still-pending mask, so its own end announces 0x10 | 0x20 = 0x30.
  EXPECT_EQ(m_Masks, (std::vector<uint32_t>{0x10u, 0x30u}));
}

TEST_F(UpdateMgrTest, UnbalancedUnlockSilencesUntilTheCountIsBack) {
  // An Unlock without a Lock drives the count to -1. No announcement happens until a Lock brings
  // it back to 0.
  Mgr()->Unlock();
  EXPECT_EQ(Mgr()->GetLockCount(), -1);
  { ZnUpdateLocker locker; }
  EXPECT_TRUE(m_Masks.empty());
  Mgr()->Lock(0);
  EXPECT_EQ(Mgr()->GetLockCount(), 0);
  Mgr()->Lock(0);
  Mgr()->Unlock();
  EXPECT_EQ(m_Masks, std::vector<uint32_t>{0u});
}

TEST(UpdateMgrAloneTest, WithoutListenersTheEndOnlyClearsTheMask) {
  // A standalone manager, not the context's, with no listener connected.
  ZnUpdateMgr mgr;
  mgr.Lock(0x8);
  mgr.Unlock();
  EXPECT_EQ(mgr.GetMask(), 0u);
  EXPECT_EQ(mgr.GetLockCount(), 0);
}

} // namespace
