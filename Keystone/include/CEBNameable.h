#pragma once

#include "CEBFactoryObject.h"
#include "CEBShareable.h"
#include "CEBString.h"

template <class T> class CEBNameSpace;

// An object that the user names. In a name space (CEBNameSpace<T>) its name
// is kept unique, ignoring letter case, by appending " (2)", " (3)" and so
// on. Two instances exist: T = CEBFactoryObject for objects created through
// the class repository (the name is not written by this class: subclasses
// persist it themselves), and T = CEBShareable for plain named objects.
template <class T>
class KEYSTONE_API CEBNameable : public T {
public:
  // No name space, empty name.
  CEBNameable();
  // The copy shares the name and the link, but is not a member of the space.
  CEBNameable(const CEBNameable &other);
  CEBNameable &operator=(const CEBNameable &other);
  // Does not leave the name space: the owner detaches the object first.
  ~CEBNameable() override;

  // The name a new object of the class gets; empty here.
  virtual CEBString GetDefaultName();
  virtual CEBString GetName();
  // The name is cut at its first NUL byte. The same name does nothing; a
  // change of letter case only is taken as it is; any other name is made
  // unique in the name space. A member's space announces OnChanged with the
  // name as asked for (cut).
  virtual void SetName(CEBString name);

  void SetDefaultName() { SetName(GetDefaultName()); }
  CEBNameSpace<T> *GetNameSpace() const { return m_pNameSpace; }
  // Leaves the current space and joins the given one (null: none), taking a
  // numbered name when its name clashes there.
  void SetNameSpace(CEBNameSpace<T> *nameSpace);

private:
  friend class CEBNameSpace<T>;

  CEBNameSpace<T> *m_pNameSpace = nullptr;
  CEBString m_Name;
};

extern template class KEYSTONE_API CEBNameable<CEBShareable>;
extern template class KEYSTONE_API CEBNameable<CEBFactoryObject>;
