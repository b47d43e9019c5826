/*
 * Gives a T a name that, while the object belongs to a CEBNameSpace, that space keeps unique.
 * SetNameSpace detaches the object from any former space, adds it to the new space's members under
 * a unique name, then indexes it. SetName sends renames through the space's MakeUnique and
 * IndexRename, then signals the change. Copying takes the source's space pointer and name without
 * joining the space's member list.
 */
#include "CEBNameable.h"

#include "CEBNameSpace.h"

template <class T>
CEBNameable<T>::CEBNameable() = default;

template <class T>
CEBNameable<T>::CEBNameable(const CEBNameable &other)
    : T(other), m_pNameSpace(other.m_pNameSpace), m_Name(other.m_Name) {}

template <class T>
CEBNameable<T> &CEBNameable<T>::operator=(const CEBNameable &other) {
  T::operator=(other);
  m_pNameSpace = other.m_pNameSpace;
  m_Name = other.m_Name;
  return *this;
}

template <class T>
CEBNameable<T>::~CEBNameable() = default;

template <class T>
CEBString CEBNameable<T>::GetDefaultName() {
  return CEBString();
}

template <class T>
CEBString CEBNameable<T>::GetName() {
  return m_Name;
}

template <class T>
void CEBNameable<T>::SetName(CEBString name) {
  name = CEBNameSpace<T>::UpToNul(name);
  // Unset and empty text are the same name here.
  if ((name.IsEmpty() && m_Name.IsEmpty()) || name == m_Name)
    return;
  // A change of case alone skips MakeUnique and re-indexing, but the change is still signalled.
  if (name.IsEqualNoCase(m_Name))
    m_Name = name;
  else if (m_pNameSpace) {
    const CEBString oldName = m_Name;
    m_Name = m_pNameSpace->MakeUnique(name);
    m_pNameSpace->IndexRename(this, oldName, m_Name);
  } else {
    m_Name = name;
    return;
  }
  if (m_pNameSpace)
    m_pNameSpace->OnChangedEmitSignal(this, name);
}

template <class T>
void CEBNameable<T>::SetNameSpace(CEBNameSpace<T> *nameSpace) {
  if (m_pNameSpace)
    m_pNameSpace->Detach(this);
  m_pNameSpace = nameSpace;
  if (!nameSpace)
    return;
  // MakeUnique runs before this object is added to the member list; SetName then finds
  // m_pNameSpace set, so any change goes through the space's renaming and its signal.
  const CEBString unique = nameSpace->MakeUnique(m_Name);
  nameSpace->m_Members.AddLast(this);
  SetName(unique);
  // Listed under the name it has now (SetName re-indexes members only).
  nameSpace->IndexJoin(this, m_Name);
}

// Only these two instantiations are compiled, since the template's bodies live in this file.
template class CEBNameable<CEBShareable>;
template class CEBNameable<CEBFactoryObject>;
