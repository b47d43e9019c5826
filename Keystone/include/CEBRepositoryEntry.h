#pragma once

#include "CEBArray.h"
#include "CEBMemoryStream.h"
#include "CEBShareable.h"
#include "CEBString.h"

#include <cstdint>

class CEBFactory;
class CEBStream;

// Describes one creatable class: its id, names, icon, default property text
// and the chain of class ids it derives from (by convention from 100 to its
// own id). Registered with the factory that makes the class; the repository
// owns it from then on. Subclasses in other libraries add their own tests.
class KEYSTONE_API CEBRepositoryEntry : public CEBShareable {
public:
  // resourceName: the class's icon, relative to the program's folder (may be
  // empty). defaultStream: node text of the default properties, not owned
  // (may be null).
  CEBRepositoryEntry(uint32_t classId, const CEBString &className, const CEBString &popularName,
                     const CEBString &resourceName, CEBStream *defaultStream);
  // Copies take the source's factory with a reference of their own.
  CEBRepositoryEntry(const CEBRepositoryEntry &other);
  CEBRepositoryEntry &operator=(const CEBRepositoryEntry &other);
  // Releases the factory.
  ~CEBRepositoryEntry() override;

  // Appends an ancestor id: entry << 100 << 103 << 1800.
  CEBRepositoryEntry &operator<<(uint32_t ancestorId);
  // Whether the id is in the ancestor chain.
  bool IsDerivedFrom(uint32_t classId) const;

  uint32_t GetClassId() const { return m_ClassId; }
  CEBString GetClassNameA() const { return m_ClassName; }
  CEBString GetPopularName() const { return m_PopularName; }
  CEBString GetResourceName() const { return m_ResourceName; }
  CEBFactory *GetFactory() const { return m_pFactory; }
  const CEBArray<uint32_t> *GetAncestors() const { return &m_Ancestors; }
  // The default stream, or the shared empty one, rewound to position 0.
  CEBStream *GetDefaultStream();

  // Stands in for a missing default stream.
  static CEBMemoryStream m_EmptyStream;

private:
  friend class CEBRepository;

  // Releases the current factory, then takes a reference to the new one.
  void SetFactory(CEBFactory *factory);
  void ClearFactory();

  CEBFactory *m_pFactory = nullptr;
  uint32_t m_ClassId;
  CEBString m_ClassName;
  CEBString m_PopularName;
  CEBString m_ResourceName;
  CEBStream *m_pDefaultStream;
  CEBArray<uint32_t> m_Ancestors;
};
