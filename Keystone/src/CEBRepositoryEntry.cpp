/*
 * Records one registered class: its id, three names, an optional default stream, a list of
 * ancestor ids and a counted reference to a factory. Copies share the default stream pointer, but
 * each takes its own factory reference, which it drops when it is destroyed. Ancestors are
 * appended with operator<< and queried by IsDerivedFrom. GetDefaultStream hands out the stream
 * rewound, or a shared empty one.
 */
#include "CEBRepositoryEntry.h"

#include "CEBFactory.h"

#include <algorithm>

// Every entry without a default stream returns this one object, so its position is shared among
// them.
CEBMemoryStream CEBRepositoryEntry::m_EmptyStream(64);

CEBRepositoryEntry::CEBRepositoryEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                                       const CEBString &resourceName, CEBStream *defaultStream)
    : m_ClassId(classId), m_ClassName(className), m_PopularName(popularName), m_ResourceName(resourceName),
      m_pDefaultStream(defaultStream), m_Ancestors(64) {}

CEBRepositoryEntry::CEBRepositoryEntry(const CEBRepositoryEntry &other)
    : CEBShareable(other), m_ClassId(other.m_ClassId), m_ClassName(other.m_ClassName),
      m_PopularName(other.m_PopularName), m_ResourceName(other.m_ResourceName),
      m_pDefaultStream(other.m_pDefaultStream), m_Ancestors(other.m_Ancestors) {
  SetFactory(other.m_pFactory);
}

CEBRepositoryEntry &CEBRepositoryEntry::operator=(const CEBRepositoryEntry &other) {
  if (this == &other)
    return *this;
  m_ClassId = other.m_ClassId;
  m_ClassName = other.m_ClassName;
  m_PopularName = other.m_PopularName;
  m_ResourceName = other.m_ResourceName;
  m_pDefaultStream = other.m_pDefaultStream;
  m_Ancestors = other.m_Ancestors;
  SetFactory(other.m_pFactory);
  return *this;
}

CEBRepositoryEntry::~CEBRepositoryEntry() { ClearFactory(); }

// Appends without checking for duplicates; returning *this lets appends chain, as in entry << a <<
// b.
CEBRepositoryEntry &CEBRepositoryEntry::operator<<(uint32_t ancestorId) {
  m_Ancestors.AddLast(&ancestorId);
  return *this;
}

// Linear search; the entry's own id counts only if it was appended as an ancestor.
bool CEBRepositoryEntry::IsDerivedFrom(uint32_t classId) const {
  return std::find(m_Ancestors.begin(), m_Ancestors.end(), classId) != m_Ancestors.end();
}

CEBStream *CEBRepositoryEntry::GetDefaultStream() {
  CEBStream *stream = m_pDefaultStream ? m_pDefaultStream : &m_EmptyStream;
  stream->SetPosition(0);
  return stream;
}

void CEBRepositoryEntry::SetFactory(CEBFactory *factory) {
  // Take the new reference first: the old and the new may be one factory.
  if (factory)
    factory->AddRef();
  ClearFactory();
  m_pFactory = factory;
}

// The member is nulled before Release, so nothing reached during Release sees the factory through
// this entry.
void CEBRepositoryEntry::ClearFactory() {
  if (CEBFactory *factory = m_pFactory) {
    m_pFactory = nullptr;
    factory->Release();
  }
}
