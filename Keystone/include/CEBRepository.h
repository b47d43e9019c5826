#pragma once

#include "CEBPtrArray.h"
#include "CEBRepositoryEntry.h"
#include "CEBSignal.h"
#include "CEBString.h"

#include <cstdint>

class CEBFactory;
class CEBNodeParser;

extern template class KEYSTONE_API CEBPtrArray<CEBRepositoryEntry>;

// A listener of OnEntryAdd and OnEntryRemove.
using CEBRepositoryEntrySignal = CEBBaseSignal<CEBRepositoryEntry *>;

// The one program-wide registry of creatable classes: entries in the order of
// registration, each with its factory. Objects are created by class id or
// class name and read their properties from a parser or from the entry's
// default text.
class KEYSTONE_API CEBRepository {
public:
  CEBRepository() = delete;

  // A class id already registered is refused with a warning (the entry stays
  // the caller's). Otherwise the entry takes a reference to the factory (null
  // for abstract base classes), joins the list and OnEntryAdd is announced.
  static bool Register(CEBFactory *factory, CEBRepositoryEntry *entry);
  // Announces OnEntryRemove for each entry and deletes it, last registered
  // first; the factories of plug-ins go with their last entry.
  static void UnRegisterAll();

  // The repository's own list.
  static CEBPtrArray<CEBRepositoryEntry> *GetEntries() { return &m_EntryArray; }
  // A new list (the caller deletes it, not the entries) of the entries
  // derived from the id, in registration order.
  static CEBPtrArray<CEBRepositoryEntry> *GetEntriesDerivedFrom(uint32_t classId);
  static CEBRepositoryEntry *GetEntry(uint32_t classId);
  // The entry when it also derives from ancestorId, else null.
  static CEBRepositoryEntry *GetEntry(uint32_t classId, uint32_t ancestorId);
  // By class name ignoring letter case; an empty name finds only an empty
  // class name.
  static CEBRepositoryEntry *GetEntry(const CEBString &className);
  // False for an unregistered class.
  static bool IsDerivedFrom(uint32_t classId, uint32_t ancestorId);

  // A new object (its CEBFactoryObject part) with one reference for the
  // caller, having read its properties from parser, or from the entry's
  // default text when parser is null; it joins the live-object list and
  // CEBFactoryObject's OnAdd is announced. Null, silently, for an unknown
  // class, a class without factory, a factory that makes nothing or an object
  // whose OnRead fails.
  static void *CreateInstance(uint32_t classId, CEBNodeParser *parser, uint32_t flags);
  static void *CreateInstance(const CEBString &className, CEBNodeParser *parser, uint32_t flags);
  static void *CreateInstance(CEBRepositoryEntry *entry, CEBNodeParser *parser, uint32_t flags);

  // Class events: disconnecting leaves the callback object to the listener.
  static void OnEntryAddEmitSignal(CEBRepositoryEntry *entry);
  static uint32_t OnEntryAddConnectSignal(CEBRepositoryEntrySignal *signal);
  static void OnEntryAddDisconnectSignalByData(uintptr_t data);
  static void OnEntryAddDisconnectSignalById(uint32_t id);
  static void OnEntryRemoveEmitSignal(CEBRepositoryEntry *entry);
  static uint32_t OnEntryRemoveConnectSignal(CEBRepositoryEntrySignal *signal);
  static void OnEntryRemoveDisconnectSignalByData(uintptr_t data);
  static void OnEntryRemoveDisconnectSignalById(uint32_t id);

  static CEBPtrArray<CEBSignal> OnEntryAddSignalArray;
  static CEBPtrArray<CEBSignal> OnEntryRemoveSignalArray;

private:
  static CEBPtrArray<CEBRepositoryEntry> m_EntryArray;
};
