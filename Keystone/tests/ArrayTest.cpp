/*
 * Unit tests for CEBArray, which stores values, and CEBPtrArray, which stores pointers. They pin
 * how capacity grows in whole steps of the growth value, how inserting and removing keep order,
 * what copies take over, how pointer searches count their start index, and in which order pointees
 * are deleted or released. Values and Of turn arrays to and from std::vector so that whole
 * contents compare in one assertion.
 */
#include <Keystone.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int32_t> Values(const CEBArray<int32_t> &a) { return {a.begin(), a.end()}; }

// AddLast takes a pointer to the value, so each element goes in through its loop variable; growth
// defaults to one step of 64.
CEBArray<int32_t> Of(std::initializer_list<int32_t> values, int32_t growth = 64) {
  CEBArray<int32_t> a(growth);
  for (int32_t v : values)
    a.AddLast(&v);
  return a;
}

// The first AddLast allocates one step of 64, and the 65th element needs a second step: 64 + 64 =
// 128.
TEST(ArrayTest, ValueArrayGrowsInWholeSteps) {
  CEBArray<int32_t> a(64);
  EXPECT_EQ(a.GetSize(), 0);
  EXPECT_EQ(a.GetCapacity(), 0);
  EXPECT_EQ(a.GetObjects(), nullptr);
  for (int32_t i = 0; i < 65; ++i) {
    a.AddLast(&i);
    if (i == 0) {
      EXPECT_EQ(a.GetCapacity(), 64);
    }
  }
  EXPECT_EQ(a.GetCapacity(), 128);
  for (int32_t i = 0; i < 65; ++i)
    ASSERT_EQ(*a.GetAt(i), i);
  EXPECT_EQ(*a.GetLast(), 64);
}

TEST(ArrayTest, CapacityRulesDifferBetweenValueAndPointerArrays) {
  CEBArray<int32_t> values;
  values.SetSize(64);
  EXPECT_EQ(values.GetCapacity(), 128);
  CEBPtrArray<void> pointers;
  pointers.SetSize(64);
  EXPECT_EQ(pointers.GetCapacity(), 64);

  // Ten elements plus 300 extra need 310 slots, which round up to whole steps of 64: 5 × 64 = 320.
  // RemoveExtra then shrinks the buffer to the one step that still holds the ten.
  CEBArray<int32_t> ten = Of({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  ten.AddExtra(300);
  EXPECT_EQ(ten.GetCapacity(), 320);
  ten.RemoveExtra();
  EXPECT_EQ(ten.GetCapacity(), 64);
  EXPECT_EQ(Values(ten), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  CEBPtrArray<void> none;
  none.RemoveExtra();
  EXPECT_EQ(none.GetCapacity(), 0);

  // RemoveAll(false) empties the array but keeps its buffer; RemoveAll(true) frees the buffer as
  // well.
  CEBArray<int32_t> kept = Of({1, 2});
  kept.RemoveAll(false);
  EXPECT_EQ(kept.GetSize(), 0);
  EXPECT_EQ(kept.GetCapacity(), 64);
  kept.RemoveAll(true);
  EXPECT_EQ(kept.GetCapacity(), 0);
}

TEST(ArrayTest, InsertAndRemoveKeepOrder) {
  int32_t x = 9;
  CEBArray<int32_t> a = Of({1, 2});
  a.AddAt(0, &x);
  EXPECT_EQ(Values(a), (std::vector<int32_t>{9, 1, 2}));
  // b becomes {9, 1, 2, 9} after AddFirst, and RemoveAt(2) takes out the 2.
  CEBArray<int32_t> b = Of({1, 2});
  b.Insert(2, &x);
  EXPECT_EQ(Values(b), (std::vector<int32_t>{1, 2, 9}));
  b.AddFirst(&x);
  b.RemoveAt(2);
  EXPECT_EQ(Values(b), (std::vector<int32_t>{9, 1, 9}));
  b.RemoveFirst();
  b.RemoveLast();
  EXPECT_EQ(Values(b), (std::vector<int32_t>{1}));
  // An element of the array itself, inserted while the array grows.
  CEBArray<int32_t> full(2);
  full.AddLast(&x);
  int32_t y = 5;
  full.AddLast(&y);
  // GetAt(1) points into the buffer that this AddFirst has to replace, since growth is 2 and both
  // slots are full; the result {5, 9, 5} shows the value was taken before the old buffer went
  // away.
  full.AddFirst(full.GetAt(1));
  EXPECT_EQ(Values(full), (std::vector<int32_t>{5, 9, 5}));
}

// The copy takes over the growth step 10 and one step of capacity for its three elements; a copied
// pointer array shares the same pointees.
TEST(ArrayTest, CopyTakesStepAndElements) {
  CEBArray<int32_t> a = Of({1, 2, 3}, 10);
  CEBArray<int32_t> copy(a);
  EXPECT_EQ(copy.GetGrowth(), 10);
  EXPECT_EQ(copy.GetCapacity(), 10);
  EXPECT_EQ(Values(copy), Values(a));
  CEBArray<int32_t> assigned = Of({7, 7, 7, 7, 7, 7});
  assigned = a;
  EXPECT_EQ(Values(assigned), Values(a));

  int p = 0, q = 0;
  CEBPtrArray<int> pointers(10);
  pointers.AddLast(&p);
  pointers.AddLast(&q);
  const CEBPtrArray<int> shared(pointers);
  EXPECT_EQ(shared.GetGrowth(), 10);
  EXPECT_EQ(shared.GetAt(0), &p);
  EXPECT_EQ(shared.GetAt(1), &q);
}

TEST(ArrayTest, PointerSearches) {
  int a = 0, b = 0, c = 0, d = 0;
  CEBPtrArray<int> array;
  for (int *p : {&a, &b, &a, &c})
    array.AddLast(p);
  // FindFirst searches forward from its start index; FindLast with -1 searches back from the end,
  // and FindLast(&a, 1) searches back from index 1, so it finds 0.
  EXPECT_EQ(array.FindFirst(&a, 0), 0);
  EXPECT_EQ(array.FindFirst(&a, 1), 2);
  EXPECT_EQ(array.FindFirst(&a, array.GetSize()), -1);
  EXPECT_EQ(array.FindLast(&a, -1), 2);
  EXPECT_EQ(array.FindLast(&a, 1), 0);
  EXPECT_EQ(array.FindFirst(&d, 0), -1);
  EXPECT_FALSE(array.RemoveFirst(&d, 0));
  EXPECT_TRUE(array.RemoveLast(&a, -1));
  EXPECT_EQ(array.GetSize(), 3);
  EXPECT_EQ(array.GetAt(2), &c);

  CEBPtrArray<int> other;
  other.AddLast(&c);
  other.AddLast(&a);
  CEBPtrArray<int> result;
  result.AddLast(&d);
  // Intersect appends to result without clearing it, so d stays first; the matches follow in this
  // array's order (a, then c), not in other's order.
  array.Intersect(&other, &result);
  ASSERT_EQ(result.GetSize(), 3);
  EXPECT_EQ(result.GetAt(0), &d);
  EXPECT_EQ(result.GetAt(1), &a);
  EXPECT_EQ(result.GetAt(2), &c);
}

class Tracked : public CEBRefCounter {
public:
  Tracked(std::vector<int> *log, int id) : m_pLog(log), m_Id(id) {}
  ~Tracked() override { m_pLog->push_back(m_Id); }

private:
  std::vector<int> *m_pLog;
  int m_Id;
};

// DeleteAll skips the null and deletes from the last element to the first, so the log reads 2, 3,
// 1. ReleaseAll also works last first: element 0 holds one more reference, so only 3 and 2 are
// destroyed.
TEST(ArrayTest, DeleteAndReleaseTouchPointeesLastFirst) {
  std::vector<int> destroyed;
  CEBPtrArray<Tracked> array;
  auto *absent = new Tracked(&destroyed, 99);
  for (int i = 1; i <= 3; ++i)
    array.AddLast(new Tracked(&destroyed, i));
  EXPECT_FALSE(array.DeleteFirst(absent, 0));
  EXPECT_EQ(array.GetSize(), 3);
  EXPECT_TRUE(array.DeleteFirst(array.GetAt(1), 0));
  EXPECT_EQ(destroyed, std::vector<int>{2});
  array.AddLast(nullptr);
  array.DeleteAll();
  EXPECT_EQ(destroyed, (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(array.GetCapacity(), 0);

  destroyed.clear();
  for (int i = 1; i <= 3; ++i) {
    array.AddLast(new Tracked(&destroyed, i));
    array.GetLast()->AddRef();
  }
  array.GetAt(0)->AddRef(); // kept by someone else too
  auto *survivor = array.GetAt(0);
  array.ReleaseAll();
  EXPECT_EQ(destroyed, (std::vector<int>{3, 2}));
  EXPECT_EQ(array.GetSize(), 0);
  survivor->Release();
  delete absent;
}

// AddLast without an argument hands back a constructed, unset slot. SetSize(6) grows past the
// capacity of 4, and RemoveAt(0) moves the remaining strings down.
TEST(ArrayTest, StringSlotsAreConstructed) {
  CEBArray<CEBString> a(4);
  CEBString *slot = a.AddLast();
  EXPECT_TRUE(slot->IsUnset());
  *slot = "first";
  const CEBString second("second");
  a.AddFirst(&second);
  a.SetSize(6);
  EXPECT_STREQ(*a.GetAt(0), "second");
  EXPECT_STREQ(*a.GetAt(1), "first");
  a.RemoveAt(0);
  EXPECT_STREQ(*a.GetAt(0), "first");
  EXPECT_EQ(a.GetSize(), 5);
}

} // namespace
