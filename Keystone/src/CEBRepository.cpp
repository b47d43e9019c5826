/*
 * Keeps the process-wide list of class entries, each tying a class id and name to a factory, and
 * builds objects from them. Register refuses a null entry or a repeated class id, then announces
 * the new entry. UnRegisterAll announces, unlinks and deletes entries from last to first.
 * CreateInstance asks the entry's factory for an object and lets it read its settings from a given
 * parser or from the entry's default stream. On success it adds the object to the live objects and
 * announces it. The arrays are constinit, so they are ready before any dynamic initialisation that
 * registers.
 */
#include "CEBRepository.h"

#include "CEBFactory.h"
#include "CEBFactoryObject.h"
#include "CEBLog.h"
#include "CEBNodeParser.h"
#include "internal/EBLiveObjects.h"

#include <optional>

template class CEBPtrArray<CEBRepositoryEntry>;

constinit CEBPtrArray<CEBRepositoryEntry> CEBRepository::m_EntryArray(64);
constinit CEBPtrArray<CEBSignal> CEBRepository::OnEntryAddSignalArray(64);
constinit CEBPtrArray<CEBSignal> CEBRepository::OnEntryRemoveSignalArray(64);

// After success the repository owns the entry and deletes it in UnRegisterAll; after a refusal the
// caller still owns it. The factory is attached only once the id is known to be new.
bool CEBRepository::Register(CEBFactory *factory, CEBRepositoryEntry *entry) {
  if (!entry)
    return false;
  if (GetEntry(entry->GetClassId())) {
    CEBLog::Warning("Object with the same id has already been registered");
    return false;
  }
  entry->SetFactory(factory);
  m_EntryArray.AddLast(entry);
  OnEntryAddEmitSignal(entry);
  return true;
}

void CEBRepository::UnRegisterAll() {
  // Entries go from last to first, so later registrations are released before the ones they may
  // depend on.
  while (!m_EntryArray.IsEmpty()) {
    // Announced while still registered, so that holders can let go of it;
    // out of the list before it goes, so that nobody finds it half destroyed.
    CEBRepositoryEntry *entry = m_EntryArray.GetLast();
    OnEntryRemoveEmitSignal(entry);
    m_EntryArray.RemoveFirst(entry, 0);
    delete entry;
  }
  m_EntryArray.RemoveAll(true);
}

// The caller owns the returned array but not the entries in it, which stay owned by the
// repository.
CEBPtrArray<CEBRepositoryEntry> *CEBRepository::GetEntriesDerivedFrom(uint32_t classId) {
  auto *entries = new CEBPtrArray<CEBRepositoryEntry>(64);
  for (CEBRepositoryEntry *entry : m_EntryArray)
    if (entry->IsDerivedFrom(classId))
      entries->AddLast(entry);
  return entries;
}

CEBRepositoryEntry *CEBRepository::GetEntry(uint32_t classId) {
  for (CEBRepositoryEntry *entry : m_EntryArray)
    if (entry->GetClassId() == classId)
      return entry;
  return nullptr;
}

CEBRepositoryEntry *CEBRepository::GetEntry(uint32_t classId, uint32_t ancestorId) {
  CEBRepositoryEntry *entry = GetEntry(classId);
  return entry && entry->IsDerivedFrom(ancestorId) ? entry : nullptr;
}

// Names match without regard to case; an empty name finds the first entry whose class name is
// empty.
CEBRepositoryEntry *CEBRepository::GetEntry(const CEBString &className) {
  const bool empty = className.IsEmpty();
  for (CEBRepositoryEntry *entry : m_EntryArray) {
    const CEBString name = entry->GetClassNameA();
    if (empty ? name.IsEmpty() : name.IsEqualNoCase(className))
      return entry;
  }
  return nullptr;
}

bool CEBRepository::IsDerivedFrom(uint32_t classId, uint32_t ancestorId) {
  return GetEntry(classId, ancestorId) != nullptr;
}

// Null when no entry has the class id.
void *CEBRepository::CreateInstance(uint32_t classId, CEBNodeParser *parser, uint32_t flags) {
  CEBRepositoryEntry *entry = GetEntry(classId);
  return entry ? CreateInstance(entry, parser, flags) : nullptr;
}

void *CEBRepository::CreateInstance(const CEBString &className, CEBNodeParser *parser, uint32_t flags) {
  CEBRepositoryEntry *entry = GetEntry(className);
  return entry ? CreateInstance(entry, parser, flags) : nullptr;
}

void *CEBRepository::CreateInstance(CEBRepositoryEntry *entry, CEBNodeParser *parser, uint32_t flags) {
  if (!entry)
    return nullptr;
  // A parser over the entry's default stream is made only when the caller gives none, and it lives
  // just for this call.
  std::optional<CEBNodeParser> defaults;
  if (!parser) {
    defaults.emplace();
    if (!defaults->Open(entry->GetDefaultStream(), true, true))
      return nullptr;
    parser = &*defaults;
  }
  CEBFactory *factory = entry->GetFactory();
  CEBFactoryObject *object = factory ? factory->CreateObject(entry->GetClassId()) : nullptr;
  if (!object)
    return nullptr;
  // An object that fails to read its settings is released and never added to the live objects or
  // announced.
  if (!object->OnRead(*parser, flags)) {
    object->Release();
    return nullptr;
  }
  // Added to the live objects before the announcement, so listeners can already find it there.
  ebLiveObjects().AddLast(object);
  CEBFactoryObject::OnAddEmitSignal(object);
  return object;
}

void CEBRepository::OnEntryAddEmitSignal(CEBRepositoryEntry *entry) {
  ebEmitSignal<CEBRepositoryEntry *>(OnEntryAddSignalArray, entry);
}

uint32_t CEBRepository::OnEntryAddConnectSignal(CEBRepositoryEntrySignal *signal) {
  return ebConnectSignal(OnEntryAddSignalArray, signal);
}

void CEBRepository::OnEntryAddDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnEntryAddSignalArray, data, false);
}

void CEBRepository::OnEntryAddDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnEntryAddSignalArray, id, false);
}

void CEBRepository::OnEntryRemoveEmitSignal(CEBRepositoryEntry *entry) {
  ebEmitSignal<CEBRepositoryEntry *>(OnEntryRemoveSignalArray, entry);
}

uint32_t CEBRepository::OnEntryRemoveConnectSignal(CEBRepositoryEntrySignal *signal) {
  return ebConnectSignal(OnEntryRemoveSignalArray, signal);
}

void CEBRepository::OnEntryRemoveDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnEntryRemoveSignalArray, data, false);
}

void CEBRepository::OnEntryRemoveDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnEntryRemoveSignalArray, id, false);
}
