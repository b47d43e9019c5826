/*
 * Exercises CEBRepository, which keeps registered CEBRepositoryEntry records of class id, name,
 * ancestry chain and optional factory, and creates CEBFactoryObject instances from them. The
 * fixture connects four recorders to the static add and remove signals of objects and entries when
 * built and disconnects them by id when torn down, so each case sees only its own announcements.
 * Entries made by the Entry helper carry the chain 100 then their own id; each registered entry
 * holds a factory reference that UnRegisterAll gives back. The cases cover duplicate refusal,
 * lookups by id, base and name, reference counts, the table helpers, ordered removal and instance
 * creation from default text or a parser.
 */
#include "CEBRepository.h"
#include "CEBStringStream.h"
#include "NodeTextHelpers.h"
#include "RepositoryTestKit.h"
#include "kit/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using repotest::Recorder;
using repotest::ValueFactory;
using repotest::ValueObject;
using EntryRecorder = Recorder<CEBRepositoryEntry *>;
using ObjectRecorder = Recorder<CEBFactoryObject *>;

class RepositoryTest : public repotest::RepositoryFixture {
protected:
  RepositoryTest() {
    CEBFactoryObject::OnAddConnectSignal(&added);
    CEBFactoryObject::OnRemoveConnectSignal(&removed);
    CEBRepository::OnEntryAddConnectSignal(&entryAdded);
    CEBRepository::OnEntryRemoveConnectSignal(&entryRemoved);
  }
  // Disconnecting each recorder by its id keeps the static signals from calling recorders that die
  // with this fixture.
  ~RepositoryTest() override {
    CEBFactoryObject::OnAddDisconnectSignalById(added.GetId());
    CEBFactoryObject::OnRemoveDisconnectSignalById(removed.GetId());
    CEBRepository::OnEntryAddDisconnectSignalById(entryAdded.GetId());
    CEBRepository::OnEntryRemoveDisconnectSignalById(entryRemoved.GetId());
  }

  // Makes an entry whose display name is the name plus " shown" and resource "icons/x.png"; the
  // chain 100 then id makes it derived from 100 and from its own id.
  static CEBRepositoryEntry *Entry(uint32_t id, const char *name, CEBStream *defaults = nullptr) {
    auto *entry = new CEBRepositoryEntry(id, name, CEBString(name) + " shown", "icons/x.png", defaults);
    *entry << 100 << id;
    return entry;
  }

  ObjectRecorder added, removed;
  EntryRecorder entryAdded, entryRemoved;
};

TEST_F(RepositoryTest, ADuplicateIdIsRefusedWithAWarning) {
  zntest::LogCapture log;
  CEBRepositoryEntry *first = Entry(700, "First");
  std::unique_ptr<CEBRepositoryEntry> second(Entry(700, "Second"));
  EXPECT_TRUE(CEBRepository::Register(nullptr, first));
  // The second entry with id 700 is refused and not taken by the repository, which is why a
  // unique_ptr deletes it; only the first is announced.
  EXPECT_FALSE(CEBRepository::Register(nullptr, second.get()));
  EXPECT_EQ(log.count(EB_LOG_WARNING, "Object with the same id has already been registered"), 1) << log.all();
  ASSERT_EQ(CEBRepository::GetEntries()->GetSize(), 1);
  EXPECT_EQ(CEBRepository::GetEntry(700), first);
  ASSERT_EQ(entryAdded.calls.size(), 1u);
  EXPECT_EQ(std::get<0>(entryAdded.calls[0]), first);
}

TEST_F(RepositoryTest, AncestryAndLookups) {
  // This entry's chain lacks its own id 1801, unlike entries built by Entry.
  auto *entry = new CEBRepositoryEntry(1801, "Sketch", "Sketch", "", nullptr);
  *entry << 100 << 103 << 1800;
  CEBRepository::Register(nullptr, entry);
  CEBRepository::Register(nullptr, Entry(141, "Canvas"));
  auto *derived = Entry(142, "");
  *derived << 141;
  CEBRepository::Register(nullptr, derived);

  EXPECT_TRUE(entry->IsDerivedFrom(103));
  EXPECT_TRUE(entry->IsDerivedFrom(1800));
  EXPECT_FALSE(entry->IsDerivedFrom(102));
  EXPECT_FALSE(entry->IsDerivedFrom(1801)); // the own id counts only when chained
  EXPECT_TRUE(CEBRepository::IsDerivedFrom(1801, 100));
  EXPECT_FALSE(CEBRepository::IsDerivedFrom(9999, 100));
  // GetEntry with a base id returns the entry only when it derives from that base, so asking with
  // 141 gives null.
  EXPECT_EQ(CEBRepository::GetEntry(1801, 1800), entry);
  EXPECT_EQ(CEBRepository::GetEntry(1801, 141), nullptr);

  // Name lookups ignore case but need the whole name, so "Sketc" finds nothing.
  EXPECT_EQ(CEBRepository::GetEntry(CEBString("sketch")), entry);
  EXPECT_EQ(CEBRepository::GetEntry(CEBString("SKETCH")), entry);
  EXPECT_EQ(CEBRepository::GetEntry(CEBString("Sketc")), nullptr);
  EXPECT_EQ(CEBRepository::GetEntry(CEBString()), derived); // empty matches only empty
  EXPECT_EQ(CEBRepository::GetEntry(9999), nullptr);

  // GetEntriesDerivedFrom returns a new array the caller owns, holding 141 itself and 142 in
  // registration order; freeing it leaves all three entries registered.
  std::unique_ptr<CEBPtrArray<CEBRepositoryEntry>> canvases(CEBRepository::GetEntriesDerivedFrom(141));
  ASSERT_EQ(canvases->GetSize(), 2);
  EXPECT_EQ(canvases->GetAt(0), CEBRepository::GetEntry(141));
  EXPECT_EQ(canvases->GetAt(1), derived);
  canvases.reset();
  EXPECT_EQ(CEBRepository::GetEntries()->GetSize(), 3);
  EXPECT_EQ(CEBRepository::GetEntry(142), derived);
}

TEST_F(RepositoryTest, EntriesHoldTheirFactory) {
  bool factoryDestroyed = false;
  auto *factory = new ValueFactory({}, &factoryDestroyed);
  // The factory starts with no references; this AddRef plus one per registered entry gives 3.
  factory->AddRef();
  CEBRepository::Register(factory, Entry(1, "One"));
  CEBRepository::Register(factory, Entry(2, "Two"));
  EXPECT_EQ(factory->GetRef(), 3);
  EXPECT_EQ(CEBRepository::GetEntry(1)->GetFactory(), factory);

  {
    // Copying or assigning an entry takes another factory reference while self-assignment takes
    // none, and both copies give theirs back at the end of the block: 3, 4, 5, 5, then 3.
    CEBRepositoryEntry copy(*CEBRepository::GetEntry(1));
    EXPECT_EQ(factory->GetRef(), 4);
    EXPECT_EQ(copy.GetClassNameA(), CEBString("One"));
    EXPECT_EQ(copy.GetResourceName(), CEBString("icons/x.png"));
    EXPECT_TRUE(copy.IsDerivedFrom(1));
    CEBRepositoryEntry other(9, "Other", "", "", nullptr);
    other = copy;
    EXPECT_EQ(factory->GetRef(), 5);
    other = other;
    EXPECT_EQ(factory->GetRef(), 5);
  }
  EXPECT_EQ(factory->GetRef(), 3);
  // The two entries still hold references, so releasing the case's own does not destroy the
  // factory; UnRegisterAll drops the last two.
  factory->Release();
  EXPECT_FALSE(factoryDestroyed);

  CEBRepository::UnRegisterAll();
  EXPECT_TRUE(factoryDestroyed);
}

// A plug-in's class table registered and made through the shared helpers.
TEST_F(RepositoryTest, AClassTableRegistersInOrderAndMakesByRow) {
  struct Row {
    uint32_t id;
    const char *name;
  };
  const Row rows[] = {{710, "Ten"}, {711, "Eleven"}, {710, "TenAgain"}};
  bool factoryDestroyed = false;
  auto *factory = new ValueFactory({}, &factoryDestroyed);
  factory->AddRef();
  int entriesDestroyed = 0;
  struct CountedEntry : CEBRepositoryEntry {
    CountedEntry(uint32_t id, const char *name, int *destroyed)
        : CEBRepositoryEntry(id, name, name, "", nullptr), destroyed(destroyed) {}
    ~CountedEntry() override { ++*destroyed; }
    int *destroyed;
  };
  zntest::LogCapture log;
  // The third row repeats an id: refused, deleted, and the answer is the last one's.
  EXPECT_FALSE(ebRegisterTable(factory, std::span(rows), [&](const Row &row) {
    auto *entry = new CountedEntry(row.id, row.name, &entriesDestroyed);
    *entry << 100 << row.id;
    return entry;
  }));
  // ebRegisterTable deletes the refused entry itself.
  EXPECT_EQ(entriesDestroyed, 1);
  ASSERT_EQ(CEBRepository::GetEntries()->GetSize(), 2);
  EXPECT_EQ(CEBRepository::GetEntries()->GetAt(0)->GetClassNameA(), CEBString("Ten"));
  EXPECT_EQ(CEBRepository::GetEntry(711)->GetFactory(), factory);
  // The case's reference plus one for each of the two kept entries.
  EXPECT_EQ(factory->GetRef(), 3);
  // An empty table registers nothing and answers false.
  EXPECT_FALSE(ebRegisterTable(factory, std::span<const Row>(), [](const Row &) -> CEBRepositoryEntry * { return nullptr; }));
  EXPECT_FALSE(ebRegisterEntry(factory, nullptr));

  int made = 0;
  auto make = [&](const Row &row) {
    ++made;
    return new ValueObject(row.id, false, nullptr);
  };
  // ebCreateFromTable finds the row for 711 and calls make for that row alone; the object comes
  // back with one reference.
  CEBFactoryObject *object = ebCreateFromTable(std::span(rows), 711, make);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetClassId(), 711u);
  EXPECT_EQ(object->GetRef(), 1);
  object->Release();
  // An id no row has returns null without calling make, so made stays 1.
  EXPECT_EQ(ebCreateFromTable(std::span(rows), 712, make), nullptr);
  EXPECT_EQ(made, 1);
  // No exception leaves the helpers.
  EXPECT_EQ(ebCreateFromTable(std::span(rows), 710,
                              [](const Row &) -> CEBFactoryObject * { throw std::bad_alloc(); }),
            nullptr);
  EXPECT_FALSE(ebRegisterTable(factory, std::span(rows),
                               [](const Row &) -> CEBRepositoryEntry * { throw std::bad_alloc(); }));

  // UnRegisterAll deletes the two kept entries, bringing the count to 3, and releases their
  // references, which destroys the factory.
  factory->Release();
  CEBRepository::UnRegisterAll();
  EXPECT_TRUE(factoryDestroyed);
  EXPECT_EQ(entriesDestroyed, 3);
}

TEST_F(RepositoryTest, UnRegisterAllAnnouncesEachEntryLastFirst) {
  CEBRepository::UnRegisterAll(); // an empty repository: nothing happens
  EXPECT_TRUE(entryRemoved.calls.empty());

  CEBRepositoryEntry *a = Entry(10, "A");
  CEBRepositoryEntry *b = Entry(11, "B");
  CEBRepository::Register(nullptr, a);
  CEBRepository::Register(nullptr, b);
  CEBRepository::UnRegisterAll();
  ASSERT_EQ(entryRemoved.calls.size(), 2u);
  // Removals are announced in reverse registration order, and the entry array is freed down to
  // zero capacity.
  EXPECT_EQ(std::get<0>(entryRemoved.calls[0]), b);
  EXPECT_EQ(std::get<0>(entryRemoved.calls[1]), a);
  EXPECT_EQ(CEBRepository::GetEntries()->GetSize(), 0);
  EXPECT_EQ(CEBRepository::GetEntries()->GetCapacity(), 0);
  EXPECT_EQ(CEBRepository::GetEntry(10), nullptr);
}

// A holder that drops its entry when told, and must not find it registered
// any more once it is gone.
TEST_F(RepositoryTest, HoldersCanLetGoWhileTheEntryIsStillWhole) {
  // When told an entry is removed, reads its name and forgets it; reading the name shows the entry
  // is still intact during the announcement.
  struct Holder : CEBBaseSignal<CEBRepositoryEntry *> {
    Holder() : CEBBaseSignal<CEBRepositoryEntry *>(0) {}
    void Emit(CEBRepositoryEntry *entry) override {
      if (entry == held) {
        name = std::string(entry->GetClassNameA().GetView());
        held = nullptr;
      }
    }
    CEBRepositoryEntry *held = nullptr;
    std::string name;
  } holder;
  holder.held = Entry(12, "Held");
  CEBRepository::Register(nullptr, holder.held);
  // Connected after the fixture's recorder and disconnected right after UnRegisterAll, before
  // holder leaves scope.
  CEBRepository::OnEntryRemoveConnectSignal(&holder);
  CEBRepository::UnRegisterAll();
  CEBRepository::OnEntryRemoveDisconnectSignalById(holder.GetId());
  EXPECT_EQ(holder.held, nullptr);
  EXPECT_EQ(holder.name, "Held");
}

TEST_F(RepositoryTest, CreateInstanceWithoutDefaultText) {
  // The braced list names the ids this factory makes, as the failure case with 30 and 31 shows;
  // the entry's reference is the factory's only one.
  auto *factory = new ValueFactory({20});
  CEBRepository::Register(factory, Entry(20, "Plain"));
  auto *object = static_cast<ValueObject *>(CEBRepository::CreateInstance(20, nullptr, 0));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetRef(), 1);
  EXPECT_EQ(object->value, 0);
  // A created object is appended to the global object array and announced once through the add
  // signal; its last Release takes it out of the array.
  EXPECT_EQ(CEBFactoryObject::GetArray()->GetLast(), object);
  ASSERT_EQ(added.calls.size(), 1u);
  EXPECT_EQ(std::get<0>(added.calls[0]), object);
  object->Release();
  EXPECT_EQ(CEBFactoryObject::GetArray()->GetSize(), 0);
}

TEST_F(RepositoryTest, CreateInstanceReadsTheDefaultTextOrTheParser) {
  CEBStringStream defaults("Value { 12 }\r\n");
  defaults.SetPosition(5); // rewound before reading
  auto *factory = new ValueFactory({21});
  CEBRepository::Register(factory, Entry(21, "WithDefaults", &defaults));

  // The lowercase name still finds the entry, and its default text sets value to 12.
  auto *byName = static_cast<ValueObject *>(CEBRepository::CreateInstance(CEBString("withdefaults"), nullptr, 0));
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName->value, 12);

  // From a parser, with the stored id (flag bit 0).
  NodeTextReader reader("Id { 4321 }\r\nValue { -3 }\r\n");
  // Flag 1 makes the object take the Id stored in the text, so GetObjectA finds it by 4321, and
  // the Value block gives -3.
  auto *fromFile = static_cast<ValueObject *>(CEBRepository::CreateInstance(21, &reader.parser, 1));
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(fromFile->value, -3);
  EXPECT_EQ(fromFile->GetId(), 4321);
  EXPECT_EQ(CEBFactoryObject::GetObjectA(4321), fromFile);

  EXPECT_EQ(added.calls.size(), 2u);
  byName->Release();
  fromFile->Release();
}

TEST_F(RepositoryTest, CreateInstanceFailuresLeaveNothingBehind) {
  auto *factory = new ValueFactory({31});
  CEBRepository::Register(factory, Entry(30, "FactoryMakesNone"));
  CEBRepository::Register(factory, Entry(31, "FailsToRead"));
  CEBRepository::Register(nullptr, Entry(32, "Abstract"));

  // An unknown id, an unknown name, a null entry, an id the factory does not make and an entry
  // with no factory all return null with no removal announced.
  EXPECT_EQ(CEBRepository::CreateInstance(9999, nullptr, 0), nullptr);
  EXPECT_EQ(CEBRepository::CreateInstance(CEBString("Unknown"), nullptr, 0), nullptr);
  EXPECT_EQ(CEBRepository::CreateInstance(static_cast<CEBRepositoryEntry *>(nullptr), nullptr, 0), nullptr);
  EXPECT_EQ(CEBRepository::CreateInstance(30, nullptr, 0), nullptr);
  EXPECT_EQ(CEBRepository::CreateInstance(32, nullptr, 0), nullptr);
  EXPECT_TRUE(removed.calls.empty());

  factory->failRead = true;
  // Setting failRead makes reading fail after the factory has built the object for id 31.
  EXPECT_EQ(CEBRepository::CreateInstance(31, nullptr, 0), nullptr);
  // The failed object was released once, for the last time, and announced.
  EXPECT_EQ(factory->objectsDestroyed, 1);
  EXPECT_EQ(removed.calls.size(), 1u);
  EXPECT_TRUE(added.calls.empty());
  EXPECT_EQ(CEBFactoryObject::GetArray()->GetSize(), 0);
}

TEST_F(RepositoryTest, TheDefaultStreamIsRewound) {
  CEBStringStream text("Value { 1 }");
  CEBRepositoryEntry with(1, "With", "", "", &text);
  CEBRepositoryEntry without(2, "Without", "", "", nullptr);
  text.SetPosition(3);
  // GetDefaultStream rewinds the stream it hands back, here from 3 to 0.
  EXPECT_EQ(with.GetDefaultStream(), &text);
  EXPECT_EQ(text.GetPosition(), 0);
  // An entry without a stream gets the shared static empty stream, with size and position 0.
  CEBStream *empty = without.GetDefaultStream();
  EXPECT_EQ(empty, &CEBRepositoryEntry::m_EmptyStream);
  EXPECT_EQ(empty->GetSize(), 0);
  EXPECT_EQ(empty->GetPosition(), 0);
}

} // namespace
