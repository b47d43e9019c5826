/*
 * Tests how a resolver finds named objects through an overridden Find, using a map-backed
 * subclass. Resolve asks Find once with the item's data word; a name that Find cannot yet supply
 * stays pending until a later ResolveAll finds it. ResolveAll keeps only the items it still cannot
 * find, and Clear drops every pending item and emits each OnClear listener once.
 */
#include "CEBResolver.h"
#include "RepositoryTestKit.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Finds the objects of a map by name; records the data words it was asked with.
class MapResolver : public CEBResolver {
public:
  // Records the data word before the lookup, so failed attempts show up in asked too; an unknown
  // name returns nullptr, which the tests show leaves the item pending.
  void *Find(CEBString name, uint32_t data) override {
    asked.push_back(data);
    const auto it = objects.find(std::string(name.GetView()));
    return it == objects.end() ? nullptr : it->second;
  }
  std::map<std::string, void *> objects;
  std::vector<uint32_t> asked;
};

TEST(ResolverTest, ItemClearsItsTargetAtOnce) {
  int object = 0;
  void *target = &object;
  // The constructor already nulls the target, before any Resolve, so no stale pointer survives an
  // item that is never found.
  const CEBResolverItem item("x", &target, 7);
  EXPECT_EQ(target, nullptr);
  EXPECT_EQ(item.GetName(), CEBString("x"));
  EXPECT_EQ(item.GetData(), 7u);
}

TEST(ResolverTest, KnownNameResolvesAtOnce) {
  MapResolver resolver;
  int box = 0;
  resolver.objects["Box"] = &box;
  void *target = nullptr;
  CEBResolverItem item("Box", &target, 103);
  // Found on the first Find call with data 103, so nothing is kept pending; the test expects
  // Resolve to return false here.
  EXPECT_FALSE(resolver.Resolve(&item));
  EXPECT_EQ(target, &box);
  EXPECT_EQ(resolver.GetPendingCount(), 0);
  EXPECT_EQ(resolver.asked, (std::vector<uint32_t>{103}));
}

TEST(ResolverTest, UnknownNameWaitsForResolveAll) {
  MapResolver resolver;
  void *target = nullptr;
  CEBResolverItem item("Later", &target, 0);
  resolver.Resolve(&item);
  EXPECT_EQ(target, nullptr);
  ASSERT_EQ(resolver.GetPendingCount(), 1);

  resolver.ResolveAll(); // still unknown: stays pending
  EXPECT_EQ(resolver.GetPendingCount(), 1);

  int later = 0;
  resolver.objects["Later"] = &later;
  resolver.ResolveAll();
  EXPECT_EQ(target, &later);
  EXPECT_EQ(resolver.GetPendingCount(), 0);
}

TEST(ResolverTest, ResolveAllKeepsOnlyWhatItCannotFind) {
  MapResolver resolver;
  void *targets[3] = {};
  CEBArray<CEBResolverItem> items;
  for (int i = 0; i < 3; ++i) {
    // Names n0, n1 and n2 come from CEBString plus an int; each item's data is its index.
    const CEBResolverItem item(CEBString("n") + i, &targets[i], static_cast<uint32_t>(i));
    items.AddLast(&item);
  }
  resolver.Resolve(&items);
  ASSERT_EQ(resolver.GetPendingCount(), 3);

  int a = 0, c = 0;
  resolver.objects["n0"] = &a;
  resolver.objects["n2"] = &c;
  // Only n1 has no object, so one item stays pending and it is n1.
  resolver.ResolveAll();
  EXPECT_EQ(targets[0], &a);
  EXPECT_EQ(targets[1], nullptr);
  EXPECT_EQ(targets[2], &c);
  ASSERT_EQ(resolver.GetPendingCount(), 1);
  EXPECT_EQ(resolver.GetPendingItems()->GetAt(0)->GetName(), CEBString("n1"));
}

TEST(ResolverTest, ClearDropsPendingItemsAndTellsEachListenerOnce) {
  MapResolver resolver;
  void *target = nullptr;
  CEBResolverItem item("gone", &target, 0);
  resolver.Resolve(&item);

  bool firstDestroyed = false;
  // The data word 1 lets this listener be disconnected by data and its flag shows the destruction;
  // the second is disconnected by the id that connecting returned.
  auto *first = new repotest::Recorder<>(1, &firstDestroyed);
  auto *second = new repotest::Recorder<>(2);
  resolver.OnClearConnectSignal(first);
  const uint32_t secondId = resolver.OnClearConnectSignal(second);
  resolver.Clear();
  EXPECT_EQ(resolver.GetPendingCount(), 0);
  EXPECT_EQ(first->calls.size(), 1u);
  EXPECT_EQ(second->calls.size(), 1u);

  // An object's own event destroys the callback it lets go of.
  resolver.OnClearDisconnectSignalByData(1);
  EXPECT_TRUE(firstDestroyed);
  resolver.OnClearDisconnectSignalById(secondId);
  resolver.ResolveAll(); // nothing left to find
  EXPECT_EQ(target, nullptr);
}

} // namespace
