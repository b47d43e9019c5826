#include "CEBPtrArrayIndex.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

// An element whose Key part is not at its start, as with a class that
// derives from something else first.
struct Key {
  int key = 0;
};
struct Padding {
  virtual ~Padding() = default;
  int padding = 0;
};
struct Element : Padding, Key {};

using Index = CEBPtrArrayIndex<Element, Key>;

// Every element's answer must be the array's own: first and last position
// by the same comparison, for listed and unlisted elements alike.
void ExpectSameAnswers(Index &index, const CEBPtrArray<Element> &array, std::array<Element, 24> &pool) {
  for (Element &e : pool) {
    const Key *key = &e;
    int32_t first = -1, last = -1;
    for (int32_t i = 0; i < array.GetSize(); ++i)
      if (static_cast<const Key *>(array.GetAt(i)) == key) {
        if (first < 0)
          first = i;
        last = i;
      }
    ASSERT_EQ(index.FindFirst(key), first);
    ASSERT_EQ(index.FindLast(key), last);
    ASSERT_EQ(index.Contains(key), first >= 0);
  }
}

// Random adds and removals through the index mixed with changes made to the
// array behind its back: additions, removals, overwrites, a duplicate, an
// emptying. The array must hold what the same steps give without an index.
TEST(PtrArrayIndexTest, AnswersAsTheArrayThroughAnyMixOfChanges) {
  std::array<Element, 24> pool{};
  CEBPtrArray<Element> array(4);
  CEBPtrArray<Element> plain(4);
  Index index(array);
  std::mt19937 random(20240611);
  for (int step = 0; step < 3000; ++step) {
    Element *e = &pool[random() % pool.size()];
    const int32_t at = index.FindLast(e);
    switch (random() % 16) {
    default: // through the index: the list's own traffic
      if (at < 0) {
        index.AddLast(e);
        plain.AddLast(e);
      } else {
        index.RemoveAt(at);
        plain.RemoveLast(e);
      }
      break;
    case 0: // behind its back: a duplicate or a new element
      array.AddLast(e);
      plain.AddLast(e);
      break;
    case 1:
      array.RemoveFirst(e);
      plain.RemoveFirst(e);
      break;
    case 2:
      if (array.GetSize() > 0) {
        array.SetAt(0, e);
        plain.SetAt(0, e);
      }
      break;
    case 3:
      if (step % 5 == 0) {
        array.RemoveAll(step % 2 == 0);
        plain.RemoveAll();
      }
      break;
    }
    ASSERT_EQ(array.GetSize(), plain.GetSize()) << "step " << step;
    for (int32_t i = 0; i < array.GetSize(); ++i)
      ASSERT_EQ(array[i], plain[i]) << "step " << step;
    ExpectSameAnswers(index, array, pool);
  }
}

// Whatever the order of removal, the rest keeps its order.
TEST(PtrArrayIndexTest, RemovalsInAnyOrderKeepTheOrderOfTheRest) {
  std::array<Element, 24> pool{};
  CEBPtrArray<Element> array;
  Index index(array);
  for (Element &e : pool)
    index.AddLast(&e);
  for (size_t i : {5u, 0u, 23u, 11u, 12u, 1u, 22u, 7u}) {
    index.RemoveAt(index.FindFirst(&pool[i]));
    pool[i].key = -1;
  }
  std::vector<Element *> rest;
  for (Element &e : pool)
    if (e.key == 0)
      rest.push_back(&e);
  ASSERT_EQ(array.GetSize(), static_cast<int32_t>(rest.size()));
  for (int32_t i = 0; i < array.GetSize(); ++i)
    EXPECT_EQ(array[i], rest[static_cast<size_t>(i)]);
  ExpectSameAnswers(index, array, pool);
}

} // namespace
