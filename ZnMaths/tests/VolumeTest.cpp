/*
 * Checks that a bounding box held through a ZnVolume pointer copies and assigns through the base.
 * Destroying it through the base runs the derived destructor exactly once.
 */
#include "ZnBoundingBox.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
int g_destroyed = 0;

class CountedBox : public ZnBoundingBox {
public:
  ~CountedBox() override { ++g_destroyed; }
};
} // namespace

TEST(Volume, BoxLivesAndDiesThroughItsBase) {
  g_destroyed = 0;
  std::unique_ptr<ZnVolume> volume = std::make_unique<CountedBox>();
  ZnBoundingBox copy(*static_cast<ZnBoundingBox *>(volume.get()));
  copy = ZnBoundingBox();
  // Assignment through the base returns the object that was assigned to.
  ZnVolume &assigned = (*volume = copy);
  EXPECT_EQ(&assigned, volume.get());
  volume.reset();
  EXPECT_EQ(g_destroyed, 1);
}
