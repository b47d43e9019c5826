/*
 * Gives each factory object a 16-bit id, counts the holders of each id, and chains the objects of
 * each id in a doubly linked list headed in g_FirstOfId, which GetObjectA walks. Construction
 * takes a free id, SetId and OnRead move the object to another, and destruction unlinks it and
 * drops its id. On the last reference, Release takes the object off the live index and emits the
 * remove signal. Clone round-trips the object through a memory stream.
 */
#include "CEBFactoryObject.h"

#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "CEBRepository.h"
#include "internal/EBLiveObjects.h"

template class CEBPtrArray<CEBFactoryObject>;

constinit uint16_t CEBFactoryObject::m_LastId = 0;
// Holders per id. An id is free only at zero, and ids are shared once none is free.
constinit std::array<uint32_t, 0x10000> CEBFactoryObject::m_IdUses{};
constinit CEBPtrArray<CEBFactoryObject> CEBFactoryObject::m_Array(64);
constinit CEBPtrArray<CEBSignal> CEBFactoryObject::OnAddSignalArray(64);
constinit CEBPtrArray<CEBSignal> CEBFactoryObject::OnRemoveSignalArray(64);

namespace {

// How many ids have at least one holder. Once every id but the one never
// given out is held, the search for a free one is skipped.
constinit uint32_t g_HeldIds = 0;
constexpr uint32_t g_GivableIds = 0xFFFF;
// The first of the living objects of each id (see LinkId).
constinit std::array<CEBFactoryObject *, 0x10000> g_FirstOfId{};

} // namespace

CEBPtrArrayIndex<CEBFactoryObject> &ebLiveObjects() {
  static CEBPtrArrayIndex<CEBFactoryObject> index(*CEBFactoryObject::GetArray());
  return index;
}

void CEBFactoryObject::HoldId(uint16_t id) {
  if (m_IdUses[id]++ == 0)
    ++g_HeldIds;
}

void CEBFactoryObject::DropId(uint16_t id) {
  if (--m_IdUses[id] == 0)
    --g_HeldIds;
}

// Pushes this object onto the head of its id's list. UnlinkId must run before m_Id changes, or the
// object stays on the wrong list.
void CEBFactoryObject::LinkId() {
  CEBFactoryObject *&first = g_FirstOfId[m_Id];
  m_pPreviousOfId = nullptr;
  m_pNextOfId = first;
  if (first)
    first->m_pPreviousOfId = this;
  first = this;
}

void CEBFactoryObject::UnlinkId() {
  if (m_pPreviousOfId)
    m_pPreviousOfId->m_pNextOfId = m_pNextOfId;
  else
    g_FirstOfId[m_Id] = m_pNextOfId;
  if (m_pNextOfId)
    m_pNextOfId->m_pPreviousOfId = m_pPreviousOfId;
  m_pPreviousOfId = m_pNextOfId = nullptr;
}

CEBFactoryObject::CEBFactoryObject() : m_Id(TakeId()) { LinkId(); }

CEBFactoryObject::CEBFactoryObject(const CEBFactoryObject &other)
    : CEBShareable(other), CEBRefCounter(), m_Id(TakeId()) {
  LinkId();
}

uint16_t CEBFactoryObject::TakeId() {
  // Walks ids upward from m_LastId, wrapping, for at most one lap, and skips m_NoId and held ids.
  // For example, with ids 5 and 6 held and m_LastId at 5, id 7 is returned and m_LastId becomes 8.
  for (uint32_t tries = 0; g_HeldIds < g_GivableIds && tries < 0x10000; ++tries) {
    const uint16_t id = m_LastId++;
    if (id != m_NoId && m_IdUses[id] == 0) {
      HoldId(id);
      return id;
    }
  }
  // Every id is held: sharing one is better than failing the construction.
  uint16_t id = m_LastId++;
  // m_NoId is skipped here too, even if the next id is held.
  if (id == m_NoId)
    id = m_LastId++;
  HoldId(id);
  return id;
}

// Dropping before holding keeps the counts right even when id equals m_Id.
void CEBFactoryObject::SetId(uint16_t id) {
  UnlinkId();
  DropId(m_Id);
  HoldId(id);
  m_Id = id;
  LinkId();
}

CEBFactoryObject &CEBFactoryObject::operator=(const CEBFactoryObject &other) {
  // The object keeps its own id and count.
  CEBRefCounter::operator=(other);
  return *this;
}

CEBFactoryObject::~CEBFactoryObject() {
  UnlinkId();
  DropId(m_Id);
}

int16_t CEBFactoryObject::Release() {
  // A count of 1 means this call drops the last reference, so the live index and the listeners are
  // told first.
  if (GetRef() == 1) {
    CEBPtrArrayIndex<CEBFactoryObject> &live = ebLiveObjects();
    const int32_t index = live.FindLast(this);
    if (index >= 0)
      live.RemoveAt(index);
    OnRemoveEmitSignal(this);
  }
  return CEBRefCounter::Release();
}

uint32_t CEBFactoryObject::GetClassId() { return m_ClassId; }

// The base has no name: GetName gives an empty string and SetName ignores its argument.
CEBString CEBFactoryObject::GetName() { return CEBString(); }

void CEBFactoryObject::SetName(CEBString) {}

void CEBFactoryObject::GetReferences(CEBPtrArray<void> *, uint32_t) {}

// Without m_WithIdFlag the id taken at construction stays. With it, a missing Id field fails the
// read.
bool CEBFactoryObject::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!(flags & m_WithIdFlag))
    return true;
  uint16_t id = 0;
  if (!parser.ReadU16(CEBString("Id"), id))
    return false;
  SetId(id);
  return true;
}

bool CEBFactoryObject::OnWrite(CEBNodeParser &parser, uint32_t flags) {
  if (!(flags & m_WithIdFlag))
    return true;
  return parser.WriteU16(CEBString("Id"), m_Id);
}

CEBFactoryObject *CEBFactoryObject::GetObjectA(uint16_t id) {
  // Every listed object is a living one: of the living objects of the id,
  // the one listed first.
  CEBPtrArrayIndex<CEBFactoryObject> &live = ebLiveObjects();
  CEBFactoryObject *found = nullptr;
  int32_t foundAt = 0;
  // Objects of the id that are not in the live index are passed over; if none is left, the result
  // is null.
  for (CEBFactoryObject *object = g_FirstOfId[id]; object; object = object->m_pNextOfId) {
    const int32_t at = live.FindFirst(object);
    if (at >= 0 && (!found || at < foundAt)) {
      found = object;
      foundAt = at;
    }
  }
  return found;
}

CEBRepositoryEntry *CEBFactoryObject::GetEntry() { return CEBRepository::GetEntry(GetClassId()); }

CEBString CEBFactoryObject::GetClassNameA() {
  const CEBRepositoryEntry *entry = GetEntry();
  return entry ? entry->GetClassNameA() : CEBString();
}

CEBString CEBFactoryObject::GetPopularName() {
  const CEBRepositoryEntry *entry = GetEntry();
  return entry ? entry->GetPopularName() : CEBString();
}

bool CEBFactoryObject::IsDerivedFrom(uint32_t classId) {
  const CEBRepositoryEntry *entry = GetEntry();
  return entry && entry->IsDerivedFrom(classId);
}

CEBStream *CEBFactoryObject::GetDefaultStream() {
  if (CEBRepositoryEntry *entry = GetEntry())
    return entry->GetDefaultStream();
  // Without an entry, the shared empty stream is rewound so that reading starts at its beginning.
  CEBRepositoryEntry::m_EmptyStream.SetPosition(0);
  return &CEBRepositoryEntry::m_EmptyStream;
}

CEBFactoryObject *CEBFactoryObject::Clone() {
  CEBMemoryStream stream(64);
  CEBNodeParser parser;
  // Flags 0 write no Id field. The stream is reopened for reading before the repository builds the
  // copy from it.
  if (!parser.Open(&stream, false, true) || !OnWrite(parser, 0))
    return nullptr;
  if (!parser.Open(&stream, true, true))
    return nullptr;
  return static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(GetClassId(), &parser, 0));
}

void CEBFactoryObject::OnAddEmitSignal(CEBFactoryObject *object) {
  ebEmitSignal<CEBFactoryObject *>(OnAddSignalArray, object);
}

uint32_t CEBFactoryObject::OnAddConnectSignal(CEBFactoryObjectSignal *signal) {
  return ebConnectSignal(OnAddSignalArray, signal);
}

void CEBFactoryObject::OnAddDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnAddSignalArray, data, false);
}

void CEBFactoryObject::OnAddDisconnectSignalById(uint32_t id) { ebDisconnectSignalById(OnAddSignalArray, id, false); }

void CEBFactoryObject::OnRemoveEmitSignal(CEBFactoryObject *object) {
  ebEmitSignal<CEBFactoryObject *>(OnRemoveSignalArray, object);
}

uint32_t CEBFactoryObject::OnRemoveConnectSignal(CEBFactoryObjectSignal *signal) {
  return ebConnectSignal(OnRemoveSignalArray, signal);
}

void CEBFactoryObject::OnRemoveDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnRemoveSignalArray, data, false);
}

void CEBFactoryObject::OnRemoveDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnRemoveSignalArray, id, false);
}
