#include "CEBNameSpace.h"

template class CEBPtrArray<CEBNameable<CEBShareable>>;
template class CEBPtrArray<CEBNameable<CEBFactoryObject>>;

template <class T>
CEBNameSpace<T>::CEBNameSpace(int32_t growth) : m_Members(growth), OnChangedSignalArray(64) {}

template <class T>
CEBNameSpace<T>::CEBNameSpace(const CEBNameSpace &other) = default;

template <class T>
CEBNameSpace<T> &CEBNameSpace<T>::operator=(const CEBNameSpace &other) = default;

template <class T>
CEBNameSpace<T>::~CEBNameSpace() = default;

template <class T>
void *CEBNameSpace<T>::Find(CEBString name, uint32_t) {
  const bool empty = name.IsEmpty();
  for (CEBNameable<T> *member : m_Members) {
    const CEBString memberName = member->GetName();
    if (empty ? memberName.IsEmpty() : memberName.IsEqualNoCase(name))
      return member;
  }
  return nullptr;
}

template <class T>
void CEBNameSpace<T>::Merge(CEBNameSpace *target) {
  if (target == this)
    return;
  while (!m_Members.IsEmpty()) {
    CEBNameable<T> *member = m_Members.GetFirst();
    member->SetNameSpace(target);
    // Leaving takes the member out of the space its link names; in a copy of
    // a space that is another one, and the copy would never empty.
    m_Members.RemoveFirst(member, 0);
  }
}

template <class T>
bool CEBNameSpace<T>::IsUnique(const CEBString &name) {
  return Find(name, 0) == nullptr;
}

template <class T>
CEBString CEBNameSpace<T>::MakeUnique(const CEBString &name) {
  if (IsUnique(name))
    return name;
  for (uint32_t n = 2;; ++n) {
    CEBString candidate = name + " (";
    candidate += n;
    candidate += ")";
    if (IsUnique(candidate))
      return candidate;
  }
}

template <class T>
void CEBNameSpace<T>::OnChangedEmitSignal(void *object, CEBString name) {
  ebEmitSignal<void *, CEBString>(OnChangedSignalArray, object, name);
}

template <class T>
uint32_t CEBNameSpace<T>::OnChangedConnectSignal(CEBNameSpaceSignal *signal) {
  return ebConnectSignal(OnChangedSignalArray, signal);
}

template <class T>
void CEBNameSpace<T>::OnChangedDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnChangedSignalArray, data, true);
}

template <class T>
void CEBNameSpace<T>::OnChangedDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnChangedSignalArray, id, true);
}

template class CEBNameSpace<CEBShareable>;
template class CEBNameSpace<CEBFactoryObject>;
