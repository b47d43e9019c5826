#pragma once

#include "CEBNameable.h"
#include "CEBPtrArray.h"
#include "CEBResolver.h"
#include "CEBSignal.h"
#include "CEBString.h"

#include <cstdint>
#include <string>
#include <unordered_map>

extern template class KEYSTONE_API CEBPtrArray<CEBNameable<CEBShareable>>;
extern template class KEYSTONE_API CEBPtrArray<CEBNameable<CEBFactoryObject>>;

// A listener of a name space's OnChanged: the object and the name that was
// asked for (the object may hold a numbered form of it).
using CEBNameSpaceSignal = CEBBaseSignal<void *, CEBString>;

// The members of one kind of named object, each name unique ignoring letter
// case. As a resolver it answers a name with the member of that name. The
// space neither owns nor counts its members; they join and leave with
// CEBNameable::SetNameSpace and must leave before they or the space go.
//
// Names are indexed (ASCII letters lowered), and each clashing name keeps the
// lowest number that may still be free, so that finding a member and
// numbering a name cost O(1) amortised however many members share a name.
template <class T>
class KEYSTONE_API CEBNameSpace : public CEBResolver {
public:
  explicit CEBNameSpace(int32_t growth = 64);
  // Shares members and listeners; the members' links still point to other.
  CEBNameSpace(const CEBNameSpace &other);
  CEBNameSpace &operator=(const CEBNameSpace &other);
  // Members are not detached, listeners not deleted.
  ~CEBNameSpace() override;

  // The first member whose name equals name ignoring letter case (an empty
  // name finds only a member with an empty name); data is not looked at.
  void *Find(CEBString name, uint32_t data) override;
  // Moves every member into target (a different space), numbering clashing
  // names there; null detaches them all.
  void Merge(CEBNameSpace *target);

  const CEBPtrArray<CEBNameable<T>> *GetMembers() const { return &m_Members; }

  // The event OnChanged, of this object: disconnecting destroys the callback.
  void OnChangedEmitSignal(void *object, CEBString name);
  uint32_t OnChangedConnectSignal(CEBNameSpaceSignal *signal);
  void OnChangedDisconnectSignalByData(uintptr_t data);
  void OnChangedDisconnectSignalById(uint32_t id);

private:
  friend class CEBNameable<T>;

  // A name ends at its first NUL byte, where every comparison and the index
  // stop reading it: past one, "A\0B (2)" would clash with "A\0B" forever.
  static CEBString UpToNul(const CEBString &name);
  bool IsUnique(const CEBString &name);
  // name (up to a NUL) when unique, else the first unique of "name (2)",
  // "name (3)" ...
  CEBString MakeUnique(const CEBString &name);

  // Index upkeep, called by the members as they join, leave and rename.
  void IndexJoin(CEBNameable<T> *member, const CEBString &name);
  void IndexLeave(CEBNameable<T> *member, const CEBString &name);
  // Only a member listed under its old name is re-indexed (a copy that
  // shares the link is no member).
  void IndexRename(CEBNameable<T> *member, const CEBString &oldName, const CEBString &newName);
  void Detach(CEBNameable<T> *member);
  // The member listed under the name, checked against its current name;
  // falls back to a scan when that member's name changed unseen.
  CEBNameable<T> *Lookup(const CEBString &name);

  CEBPtrArray<CEBNameable<T>> m_Members;
  CEBPtrArray<CEBSignal> OnChangedSignalArray;
  // Lowered name -> member.
  std::unordered_map<std::string, CEBNameable<T> *> m_Index;
  // Lowered base name -> every number below it is taken ("base (n)").
  std::unordered_map<std::string, uint32_t> m_NextNumber;
};

extern template class KEYSTONE_API CEBNameSpace<CEBShareable>;
extern template class KEYSTONE_API CEBNameSpace<CEBFactoryObject>;
