/*
 * Tests CEBRefCounter through Counted, which bumps a caller-owned integer in its destructor so
 * each test can see when destruction happens. The tests expect a fresh count of 0, deletion on the
 * release that reaches 0, a copy that carries its source's count, and a CEBShareable pointer that
 * deletes through to the derived destructor.
 */
#include <Keystone.h>

#include <gtest/gtest.h>

namespace {

// Counts its own destruction.
class Counted : public CEBRefCounter {
public:
  explicit Counted(int *destroyed) : m_pDestroyed(destroyed) {}
  Counted(const Counted &other) = default;
  ~Counted() override { ++*m_pDestroyed; }

private:
  int *m_pDestroyed;
};

TEST(RefCounterTest, LastReleaseDestroys) {
  int destroyed = 0;
  auto *object = new Counted(&destroyed);
  EXPECT_EQ(object->GetRef(), 0);
  EXPECT_EQ(object->AddRef(), 1);
  EXPECT_EQ(object->AddRef(), 2);
  EXPECT_EQ(object->Release(), 1);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(object->Release(), 0);
  EXPECT_EQ(destroyed, 1);
}

TEST(RefCounterTest, ReleaseWithoutReferenceDestroysNothing) {
  int destroyed = 0;
  Counted object(&destroyed);
  // A release from 0 gives -1 and deletes nothing, so this stack object is not freed.
  EXPECT_EQ(object.Release(), -1);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(object.AddRef(), 0);
}

TEST(RefCounterTest, CopyStartsWithTheSourceCount) {
  int destroyed = 0;
  Counted source(&destroyed);
  source.AddRef();
  source.AddRef();
  Counted copy(source);
  EXPECT_EQ(copy.GetRef(), 2);
}

TEST(RefCounterTest, SharedPartDestroysThroughTheVirtualBase) {
  int destroyed = 0;
  CEBShareable *object = new Counted(&destroyed);
  delete object;
  EXPECT_EQ(destroyed, 1);
}

} // namespace
