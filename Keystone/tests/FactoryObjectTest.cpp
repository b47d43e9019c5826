/*
 * Tests of CEBFactoryObject's 16-bit id counter, its per-id use counts, the global live list and
 * its OnAdd and OnRemove signals, and the class answers it gets through the repository. The
 * fixture connects two recorders to the static signals for each test and disconnects them
 * afterwards. Objects made through CEBRepository::CreateInstance join the live list and are
 * announced through OnAdd. The last Release takes an object off the list, announces it through
 * OnRemove and destroys it. ValueObjects built directly on the stack never join the list unless a
 * test adds them by hand.
 */
#include "CEBMemoryStream.h"
#include "CEBRepository.h"
#include "NodeTextHelpers.h"
#include "RepositoryTestKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using repotest::Recorder;
using repotest::ValueFactory;
using repotest::ValueObject;
using ObjectRecorder = Recorder<CEBFactoryObject *>;

// Class id registered by RegisterValueClass; its entry is given 100 and ValueClass, and
// IsDerivedFrom(100) answers true only once it is registered.
constexpr uint32_t ValueClass = 0x6001;

// Listens to OnAdd and OnRemove for the length of a test.
class FactoryObjectTest : public repotest::RepositoryFixture {
protected:
  FactoryObjectTest() {
    CEBFactoryObject::OnAddConnectSignal(&added);
    CEBFactoryObject::OnRemoveConnectSignal(&removed);
  }
  // Disconnecting by id keeps the recorders from hearing objects made or released by later tests
  // after these members are gone.
  ~FactoryObjectTest() override {
    CEBFactoryObject::OnAddDisconnectSignalById(added.GetId());
    CEBFactoryObject::OnRemoveDisconnectSignalById(removed.GetId());
  }

  // Registers ValueClass with a factory of its own; the entry keeps it alive.
  ValueFactory *RegisterValueClass() {
    auto *factory = new ValueFactory({ValueClass});
    auto *entry = new CEBRepositoryEntry(ValueClass, "Value", "Value object", "", nullptr);
    *entry << 100 << ValueClass;
    EXPECT_TRUE(CEBRepository::Register(factory, entry));
    return factory;
  }

  ObjectRecorder added, removed;
};

TEST_F(FactoryObjectTest, IdsComeFromTheCounter) {
  ValueObject first(1, false, nullptr), second(1, false, nullptr);
  // The cast keeps the sum at 16 bits, the width of the ids.
  EXPECT_EQ(second.GetId(), static_cast<uint16_t>(first.GetId() + 1));

  CEBFactoryObject::SetLastId(500);
  ValueObject at500(1, false, nullptr);
  EXPECT_EQ(at500.GetId(), 500);
  // GetLastId answers the next id to hand out, one past the 500 just given.
  EXPECT_EQ(CEBFactoryObject::GetLastId(), 501);

  // 0xFFFF is the "no object" of undo states: the counter passes over it.
  CEBFactoryObject::SetLastId(65534);
  ValueObject last(1, false, nullptr);
  EXPECT_EQ(last.GetId(), 65534);
  // From 65535 the counter passes over m_NoId. It also skips the ids still held by first and
  // second.
  CEBFactoryObject::SetLastId(65535);
  ValueObject wrapped(1, false, nullptr);
  EXPECT_NE(wrapped.GetId(), CEBFactoryObject::m_NoId);
  EXPECT_NE(wrapped.GetId(), first.GetId());
  EXPECT_NE(wrapped.GetId(), second.GetId());
}

// After a wrap the counter must not hand out an id that a living object
// holds, or an undo state would find a stranger under its id.
TEST_F(FactoryObjectTest, TheCounterSkipsIdsThatLivingObjectsHold) {
  CEBFactoryObject::SetLastId(3000);
  ValueObject held(1, false, nullptr);
  ASSERT_EQ(held.GetId(), 3000);
  // GetIdUses counts the living objects that hold an id.
  EXPECT_EQ(CEBFactoryObject::GetIdUses(3000), 1u);

  CEBFactoryObject::SetLastId(3000);
  ValueObject next(1, false, nullptr);
  // Reset to 3000, the counter finds 3000 held by held and gives 3001.
  EXPECT_EQ(next.GetId(), 3001);

  // An id set by hand or read from text counts as held; the old one is freed.
  held.SetId(3002);
  EXPECT_EQ(CEBFactoryObject::GetIdUses(3000), 0u);
  NodeTextReader reader("Id { 3003 }\r\n");
  ASSERT_TRUE(reader.opened);
  ASSERT_TRUE(next.OnRead(reader.parser, 1));
  // Now 3002 is held by held and 3003 by next (read from text). From 3001, skipping gets the free
  // 3001, and after passes 3002 and 3003 to reach 3004.
  CEBFactoryObject::SetLastId(3001);
  {
    ValueObject skipping(1, false, nullptr);
    EXPECT_EQ(skipping.GetId(), 3001);
    ValueObject after(1, false, nullptr);
    EXPECT_EQ(after.GetId(), 3004);
  }
  // Destroyed objects give their ids back.
  CEBFactoryObject::SetLastId(3001);
  ValueObject reused(1, false, nullptr);
  // skipping and after were destroyed with their block, so 3001 is free again.
  EXPECT_EQ(reused.GetId(), 3001);

  // Two objects sharing an id: the id stays held until both are gone.
  auto twin = std::make_unique<ValueObject>(1, false, nullptr);
  twin->SetId(3002);
  EXPECT_EQ(CEBFactoryObject::GetIdUses(3002), 2u);
  twin.reset();
  EXPECT_EQ(CEBFactoryObject::GetIdUses(3002), 1u);
  CEBFactoryObject::SetLastId(3002);
  ValueObject stillSkipped(1, false, nullptr);
  // From 3002 the counter skips 3002, still held by held, and 3003, held by next, so it gives
  // 3004.
  EXPECT_EQ(stillSkipped.GetId(), 3004);
}

TEST_F(FactoryObjectTest, TheIdIsWrittenAndReadOnlyWithFlagBit0) {
  CEBFactoryObject object;
  // A plain CEBFactoryObject has class id 100.
  EXPECT_EQ(object.GetClassId(), 100u);
  object.SetId(321);

  NodeTextWriter without;
  EXPECT_TRUE(object.CEBFactoryObject::OnWrite(without.parser, 0));
  EXPECT_EQ(without.Text(), "");

  NodeTextWriter with;
  EXPECT_TRUE(object.CEBFactoryObject::OnWrite(with.parser, 1));
  EXPECT_EQ(with.Text(), "Id { 321 }\r\n");

  NodeTextReader reader("Id { 77 }\r\n");
  ASSERT_TRUE(reader.opened);
  EXPECT_TRUE(object.OnRead(reader.parser, 1));
  EXPECT_EQ(object.GetId(), 77);

  NodeTextReader missing("Name { \"x\" }\r\n");
  // Without an Id node the read fails and the id stays 77.
  EXPECT_FALSE(object.OnRead(missing.parser, 1));
  EXPECT_EQ(object.GetId(), 77);
  NodeTextReader ignored("Id { 5 }\r\n");
  // With flag bit 0 clear nothing is read, yet the read succeeds.
  EXPECT_TRUE(object.OnRead(ignored.parser, 0));
  EXPECT_EQ(object.GetId(), 77);
}

TEST_F(FactoryObjectTest, TheLastReleaseLeavesTheListAnnouncesAndDestroys) {
  int destroyed = 0;
  auto *object = new ValueObject(ValueClass, false, &destroyed);
  // Two references, so only the second Release is the last.
  object->AddRef();
  object->AddRef();
  CEBFactoryObject::GetArray()->AddLast(object);

  // Release answers the references left; at 1 the object stays listed and findable, and nothing is
  // announced.
  EXPECT_EQ(object->Release(), 1);
  EXPECT_TRUE(removed.calls.empty());
  EXPECT_EQ(CEBFactoryObject::GetObjectA(object->GetId()), object);

  // Read now, since after the last Release the object is destroyed.
  const uint16_t id = object->GetId();
  EXPECT_EQ(object->Release(), 0);
  ASSERT_EQ(removed.calls.size(), 1u);
  EXPECT_EQ(std::get<0>(removed.calls[0]), object);
  // The third constructor argument points at a counter that the destructor increments.
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(CEBFactoryObject::GetArray()->FindFirst(object, 0), -1);
  EXPECT_EQ(CEBFactoryObject::GetObjectA(id), nullptr);

  // Also announced for an object that never joined the list.
  auto *loose = new ValueObject(ValueClass, false, &destroyed);
  loose->AddRef();
  loose->Release();
  EXPECT_EQ(removed.calls.size(), 2u);
  EXPECT_EQ(destroyed, 2);
}

// Of two listed objects sharing an id, GetObjectA answers the one earlier in the list.
TEST_F(FactoryObjectTest, GetObjectAnswersTheFirstOfTheList) {
  ValueObject a(1, false, nullptr), b(1, false, nullptr);
  b.SetId(a.GetId());
  CEBPtrArray<CEBFactoryObject> &live = *CEBFactoryObject::GetArray();
  live.AddLast(&a);
  live.AddLast(&b);
  EXPECT_EQ(CEBFactoryObject::GetObjectA(a.GetId()), &a);
  live.RemoveFirst(&a, 0);
  EXPECT_EQ(CEBFactoryObject::GetObjectA(a.GetId()), &b);
  // Both are taken off by hand so the list holds no stack object when they go.
  live.RemoveFirst(&b, 0);
  EXPECT_EQ(CEBFactoryObject::GetObjectA(a.GetId()), nullptr);
}

TEST_F(FactoryObjectTest, ADisconnectedListenerLivesOnAndHearsNothing) {
  RegisterValueClass();
  // Data 7 is what OnAddDisconnectSignalByData matches further down.
  ObjectRecorder late(7);
  const uint32_t id = CEBFactoryObject::OnAddConnectSignal(&late);
  CEBFactoryObject::OnAddDisconnectSignalById(id);
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(ValueClass, nullptr, 0));
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(late.calls.empty());
  // Only the fixture's recorder heard the new object.
  EXPECT_EQ(added.calls.size(), 1u);
  // Still usable: it can be connected again.
  CEBFactoryObject::OnAddConnectSignal(&late);
  CEBFactoryObject::OnAddEmitSignal(object);
  EXPECT_EQ(late.calls.size(), 1u);
  // Disconnected by its data before late goes out of scope.
  CEBFactoryObject::OnAddDisconnectSignalByData(7);
  object->Release();
}

TEST_F(FactoryObjectTest, CloneCopiesThePropertiesIntoANewLiveObject) {
  RegisterValueClass();
  auto *original = static_cast<ValueObject *>(CEBRepository::CreateInstance(ValueClass, nullptr, 0));
  ASSERT_NE(original, nullptr);
  original->value = 42;

  auto *copy = static_cast<ValueObject *>(original->Clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->value, 42);
  EXPECT_NE(copy->GetId(), original->GetId());
  // The copy starts with one reference of its own, so one Release destroys it.
  EXPECT_EQ(copy->GetRef(), 1);
  EXPECT_EQ(CEBFactoryObject::GetArray()->GetLast(), copy);
  // Two announcements: the original and the copy.
  EXPECT_EQ(added.calls.size(), 2u);
  copy->Release();
  original->Release();
  // Releasing both leaves the live list empty.
  EXPECT_EQ(CEBFactoryObject::GetArray()->GetSize(), 0);
}

TEST_F(FactoryObjectTest, AnUnregisteredClassGivesNothing) {
  // 0x6FFF is never registered, so every answer that goes through the entry is empty or false.
  ValueObject object(0x6FFF, false, nullptr);
  EXPECT_EQ(object.GetEntry(), nullptr);
  EXPECT_EQ(object.Clone(), nullptr);
  EXPECT_EQ(CEBFactoryObject::GetArray()->GetSize(), 0);
  EXPECT_TRUE(added.calls.empty());
  EXPECT_TRUE(object.GetClassNameA().IsEmpty());
  EXPECT_TRUE(object.GetPopularName().IsEmpty());
  EXPECT_FALSE(object.IsDerivedFrom(100));
  ASSERT_NE(object.GetDefaultStream(), nullptr);
  // A default stream is still given, holding nothing.
  EXPECT_EQ(object.GetDefaultStream()->GetSize(), 0);
}

TEST_F(FactoryObjectTest, ARegisteredClassAnswersThroughItsEntry) {
  RegisterValueClass();
  ValueObject object(ValueClass, false, nullptr);
  EXPECT_EQ(object.GetEntry(), CEBRepository::GetEntry(ValueClass));
  EXPECT_EQ(object.GetClassNameA(), CEBString("Value"));
  EXPECT_EQ(object.GetPopularName(), CEBString("Value object"));
  EXPECT_TRUE(object.IsDerivedFrom(100));
  EXPECT_FALSE(object.IsDerivedFrom(103));
}

// The live list after releases in any order, some of them made by an
// OnRemove listener while another object is leaving: the objects left, in
// the order they were made, and each found under its id.
TEST_F(FactoryObjectTest, ReleasesInAnyOrderAndFromListenersKeepTheListInOrder) {
  RegisterValueClass();
  std::vector<ValueObject *> made;
  for (int i = 0; i < 40; ++i)
    made.push_back(static_cast<ValueObject *>(CEBRepository::CreateInstance(ValueClass, nullptr, 0)));
  ASSERT_EQ(CEBFactoryObject::GetArray()->GetSize(), 40);

  // Leaving object 7 releases 30 and 2; leaving 30 releases 31.
  CEBSignalF<CEBFactoryObject *> chain(
      [](CEBFactoryObject *object, uintptr_t data) {
        // The signal's data word carries the address of made.
        const auto &made = *reinterpret_cast<std::vector<ValueObject *> *>(data);
        if (object == made[7]) {
          made[30]->Release();
          made[2]->Release();
        } else if (object == made[30]) {
          made[31]->Release();
        }
      },
      reinterpret_cast<uintptr_t>(&made));
  CEBFactoryObject::OnRemoveConnectSignal(&chain);
  std::vector<bool> gone(made.size(), false);
  // Seven direct releases, in no order; releasing 7 also drops 30 and 2, and dropping 30 drops 31.
  for (size_t i : {39u, 0u, 7u, 19u, 20u, 5u, 33u}) {
    made[i]->Release();
    gone[i] = true;
  }
  gone[30] = gone[2] = gone[31] = true;
  // Disconnected before the survivors are released, so the chain does not run again and chain is
  // not left connected when it goes.
  CEBFactoryObject::OnRemoveDisconnectSignalById(chain.GetId());

  std::vector<CEBFactoryObject *> expected;
  for (size_t i = 0; i < made.size(); ++i)
    if (!gone[i])
      expected.push_back(made[i]);
  const CEBPtrArray<CEBFactoryObject> &live = *CEBFactoryObject::GetArray();
  ASSERT_EQ(live.GetSize(), static_cast<int32_t>(expected.size()));
  for (int32_t i = 0; i < live.GetSize(); ++i) {
    EXPECT_EQ(live[i], expected[static_cast<size_t>(i)]);
    EXPECT_EQ(CEBFactoryObject::GetObjectA(live[i]->GetId()), live[i]);
  }
  // Seven direct releases plus three made by the listener.
  EXPECT_EQ(removed.calls.size(), 10u);
  for (CEBFactoryObject *object : expected)
    object->Release();
  EXPECT_EQ(live.GetSize(), 0);
}

// Ids change while listed: the lookup follows them, and of two listed
// objects with one id it answers the one listed first.
TEST_F(FactoryObjectTest, GetObjectFollowsIdsThatChangeWhileListed) {
  RegisterValueClass();
  auto *a = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(ValueClass, nullptr, 0));
  auto *b = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(ValueClass, nullptr, 0));
  const uint16_t idA = a->GetId();
  const uint16_t idB = b->GetId();
  b->SetId(idA);
  EXPECT_EQ(CEBFactoryObject::GetObjectA(idA), a);
  // After b takes idA, no object holds idB.
  EXPECT_EQ(CEBFactoryObject::GetObjectA(idB), nullptr);
  a->SetId(idB);
  EXPECT_EQ(CEBFactoryObject::GetObjectA(idA), b);
  // The lookup follows the new ids at once.
  EXPECT_EQ(CEBFactoryObject::GetObjectA(idB), a);
  // An unlisted living object of the id is not found.
  ValueObject loose(ValueClass, false, nullptr);
  loose.SetId(idB);
  a->Release();
  // loose holds idB but was never listed, so once a is gone nothing is found.
  EXPECT_EQ(CEBFactoryObject::GetObjectA(idB), nullptr);
  b->Release();
  EXPECT_EQ(CEBFactoryObject::GetObjectA(idA), nullptr);
}

} // namespace
