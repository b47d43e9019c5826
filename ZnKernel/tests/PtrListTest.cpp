/*
 * Exercises a doubly linked list of object pointers. Forward walks from the head and Backward from
 * the tail, so comparing the two shows that the next and previous links agree. Tests cover the
 * empty list, inserts at the ends and beside items, lookups of duplicates, and the split between
 * Remove, which unlinks an item, and Delete, which also destroys its object. They also cover
 * copies, iterators and a version that changes whenever the chain of items changes.
 */
#include "CEBPtrList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts live instances through a shared counter, so a test can tell whether the list destroyed an
// object.
struct Counted {
  explicit Counted(int *alive) : alive(alive) { ++*alive; }
  virtual ~Counted() { --*alive; }
  int *alive;
};

// Collects objects from head to tail by stepping with ++ until IsEnd.
template <class T>
std::vector<T *> Forward(const CEBPtrList<T> &list) {
  std::vector<T *> out;
  for (auto it = list.GetHeadIterator(); !it.IsEnd(); ++it)
    out.push_back(it.GetO());
  return out;
}

// Walks from tail to head but inserts each object at the front, so the result is in head-to-tail
// order and equals Forward when the links agree.
template <class T>
std::vector<T *> Backward(const CEBPtrList<T> &list) {
  std::vector<T *> out;
  for (auto it = list.GetTailIterator(); !it.IsEnd(); --it)
    out.insert(out.begin(), it.GetO());
  return out;
}

TEST(PtrListTest, EmptyListOperationsDoNothing) {
  CEBPtrList<int> list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHead(), nullptr);
  EXPECT_EQ(list.GetTail(), nullptr);
  EXPECT_EQ(list.GetSize(), 0);
  // Removing or deleting from an empty list must leave it unchanged.
  list.RemoveHead();
  list.DeleteTail();
  EXPECT_FALSE(list.RemoveFirst(nullptr));
  EXPECT_TRUE(list.GetHeadIterator().IsEnd());
}

TEST(PtrListTest, AddingAtTheEndsAndBesideItems) {
  int a = 1, b = 2, c = 3, d = 4;
  CEBPtrList<int> one, two;
  one.AddTail(&a);
  one.AddTail(&b);
  one.AddNext(one.GetTailItem(), &c);     // as AddTail
  one.AddPrevious(one.GetHeadItem(), &d); // as AddHead
  two.AddTail(&a);
  two.AddTail(&b);
  two.AddTail(&c);
  two.AddHead(&d);
  EXPECT_EQ(Forward(one), Forward(two));
  EXPECT_EQ(Forward(one), (std::vector<int *>{&d, &a, &b, &c}));
  EXPECT_EQ(Backward(one), Forward(one)) << "the links agree both ways";
  // Inserts after the head and before the tail, so a and c now appear twice.
  one.AddNext(one.GetHeadItem(), &c);
  one.AddPrevious(one.GetTailItem(), &a);
  EXPECT_EQ(Forward(one), (std::vector<int *>{&d, &c, &a, &b, &a, &c}));
  EXPECT_EQ(Backward(one), Forward(one));
  EXPECT_EQ(one.GetSize(), 6);
}

TEST(PtrListTest, DuplicatesAreFoundFromEitherEnd) {
  int a = 1, b = 2;
  CEBPtrList<int> list;
  list.AddTail(&a);
  list.AddTail(&b);
  list.AddTail(&a);
  // FindFirst starts at the head and FindLast at the tail, so they find different copies of a.
  // Given a start item, FindFirst skips the items before it.
  EXPECT_EQ(list.FindFirst(&a), list.GetHeadItem());
  EXPECT_EQ(list.FindLast(&a), list.GetTailItem());
  EXPECT_EQ(list.FindFirst(&a, list.GetHeadItem()->GetNextItem()), list.GetTailItem());
  EXPECT_TRUE(list.RemoveFirst(&a));
  EXPECT_EQ(Forward(list), (std::vector<int *>{&b, &a}));
  EXPECT_TRUE(list.RemoveLast(&a));
  // Only one a was left, so the second RemoveLast finds nothing.
  EXPECT_FALSE(list.RemoveLast(&a));
  EXPECT_EQ(Forward(list), (std::vector<int *>{&b}));
}

TEST(PtrListTest, RemoveKeepsObjectsDeleteDestroysThem) {
  int alive = 0;
  CEBPtrList<Counted> list;
  for (int i = 0; i < 4; ++i)
    list.AddTail(new Counted(&alive));
  std::vector<Counted *> kept = Forward(list);
  // RemoveAll only unlinks, so all four objects stay alive to be added back.
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(alive, 4);
  for (Counted *c : kept)
    list.AddTail(c);
  list.AddTail(nullptr); // a null object is passed over
  // Deletes the second object, leaving three alive.
  list.DeleteNext(list.GetHeadItem());
  EXPECT_EQ(alive, 3);
  list.DeletePrevious(list.GetHeadItem()); // no neighbour: nothing
  list.DeleteHead();
  EXPECT_EQ(alive, 2);
  // Destroys the two objects left and passes over the null item.
  list.DeleteAll();
  EXPECT_EQ(alive, 0);
  EXPECT_TRUE(list.IsEmpty());
}

TEST(PtrListTest, CopiesShareTheObjects) {
  int a = 1, b = 2, c = 3;
  CEBPtrList<int> list;
  list.AddTail(&a);
  list.AddTail(&b);
  // The copy has its own items but holds the same pointers.
  CEBPtrList<int> copy(list);
  EXPECT_EQ(Forward(copy), Forward(list));
  EXPECT_NE(copy.GetHeadItem(), list.GetHeadItem());
  CEBPtrList<int> assigned;
  assigned.AddTail(&c);
  // Assignment replaces the list's own c with the other list's pointers.
  assigned = list;
  EXPECT_EQ(Forward(assigned), Forward(list));
}

TEST(PtrListTest, IteratorsAndItems) {
  int a = 1, b = 2, c = 3;
  CEBPtrList<int> list;
  list.AddTail(&a);
  list.AddTail(&b);
  auto it = list.GetHeadIterator();
  // Post-increment returns the iterator as it was before the step.
  auto before = it++;
  EXPECT_EQ(before.GetO(), &a);
  EXPECT_EQ(it.GetO(), &b);
  EXPECT_EQ(list.GetNextIterator(list.GetHeadItem()).GetItem(), list.GetTailItem());
  EXPECT_TRUE(list.GetPreviousIterator(list.GetHeadItem()).IsEnd());
  *list.GetHeadItem() = &c;
  EXPECT_EQ(list.GetHead(), &c);
  EXPECT_EQ(list.GetPrevious(list.GetTailItem()), &c);
  EXPECT_EQ(list.GetNext(list.GetTailItem()), nullptr);
}

TEST(PtrListTest, EveryChangeOfTheChainRaisesTheVersion) {
  int a = 1;
  CEBPtrList<int> list;
  uint32_t version = list.GetVersion();
  auto changed = [&] {
    const bool raised = list.GetVersion() != version;
    version = list.GetVersion();
    return raised;
  };
  list.AddTail(&a);
  EXPECT_TRUE(changed());
  list.AddHead(&a);
  EXPECT_TRUE(changed());
  // Replacing an item's object leaves the links alone, so the version stays the same.
  list.GetHeadItem()->SetO(nullptr);
  EXPECT_FALSE(changed()) << "the chain is the same";
  list.RemoveTail();
  EXPECT_TRUE(changed());
  list.RemoveAll();
  EXPECT_TRUE(changed());
}

} // namespace
