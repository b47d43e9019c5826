#include <gtest/gtest.h>

#include "CEBRepository.h"
#include "KeystoneStart.h"
#include "LumenStart.h"
#include "StandIns.h"

// The foundation library's last stop unloads everything registered: that is
// how a test sees whether Lumen started and stopped it once.
TEST(LumenStartTest, StartsTheFoundationLibraryOnce) {
  EXPECT_TRUE(lumenInitialize(nullptr, nullptr));
  EXPECT_TRUE(lumenInitialize(nullptr, nullptr));
  EXPECT_TRUE(lumenIsInitialized());
  standin::registerStandIns();
  ASSERT_FALSE(CEBRepository::GetEntries()->IsEmpty());
  lumenUnInitialize();
  EXPECT_FALSE(lumenIsInitialized());
  EXPECT_TRUE(CEBRepository::GetEntries()->IsEmpty());

  // Without a start, stopping does nothing: the foundation library's count
  // stays at 0, so its next start and stop act again.
  lumenUnInitialize();
  keystoneInitialize();
  standin::registerStandIns();
  keystoneUnInitialize();
  EXPECT_TRUE(CEBRepository::GetEntries()->IsEmpty());
}
