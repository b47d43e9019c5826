/*
 * Checks that a keyframe clip sorts its channels into groups, reports their logical ids, and that
 * a copy shares the channels but keeps its own times.
 */
#include "KernelFixture.h"

#include "ZnKeyframeInstance.h"

#include <vector>

namespace {

using zntest::Held;

// Copies a CEBArray into a std::vector through its begin and end, so that a whole array can be
// compared with EXPECT_EQ.
template <class T>
std::vector<T> values(const CEBArray<T> &array) {
  return {array.begin(), array.end()};
}

TEST_F(KernelTest, ClipGroupsChannelsAndListsTheirLogicalIds) {
  Held<zntest::TestDynamicF64> a(zntest::newDynamicF64(3, "a", 1792));
  Held<zntest::TestDynamicF64> b(zntest::newDynamicF64(3, "b", 1794));
  Held<zntest::TestDynamicF64> c(zntest::newDynamicF64(1, "c", 1797));
  ZnKeyframeInstance clip(400, 800);
  // The range is the end time minus the begin time: 800 - 400 = 400.
  EXPECT_EQ(clip.GetRange(), 400.0f);
  clip.AddInterpolator(a.get());
  clip.AddInterpolator(b.get());
  clip.AddGroup();
  clip.AddInterpolator(c.get());
  clip.AddGroup();
  clip.AddGroup(); // nothing added: a group of 0
  // Each AddGroup closes the channels added since the last call. a and b give 2, c gives 1, and
  // the third call, with nothing added, gives 0.
  EXPECT_EQ(values(*clip.GetGroupArray()), (std::vector<int32_t>{2, 1, 0}));
  CEBArray<uint32_t> ids;
  ids.SetSize(7); // resized to the channels
  clip.GetLogicalIdArray(&ids);
  EXPECT_EQ(values(ids), (std::vector<uint32_t>{1792, 1794, 1797}));

  ZnKeyframeInstance copy(clip);
  EXPECT_EQ(copy.GetInterpolatorArray()->GetAt(2), c.get()) << "the same channels";
  EXPECT_EQ(copy.GetBeginTime(), 400.0f);
  // Changing the copy's times leaves the clip's end at 800.
  copy.SetTime(0, 40);
  EXPECT_EQ(clip.GetEndTime(), 800.0f);
  ZnKeyframeInstance empty;
  EXPECT_EQ(empty.GetRange(), 0.0f);
}

} // namespace
