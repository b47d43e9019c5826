#include "CEBNameSpace.h"

#include "internal/EBCharClass.h"

#include <cstring>
#include <string_view>

template class CEBPtrArray<CEBNameable<CEBShareable>>;
template class CEBPtrArray<CEBNameable<CEBFactoryObject>>;

namespace {

// The index key: the text up to its terminator (as the name comparisons
// read it), ASCII letters lowered; unset and empty text give the same key.
std::string keyOf(const CEBString &name) {
  const char *text = name.GetText();
  std::string key(text, std::strlen(text));
  for (char &c : key)
    c = ebcharclass::toLowerAscii(c);
  return key;
}

// Splits a key "base (n)" into base and n; false for any other form. Numbers
// are written without leading zeros, so "(02)" is no numbered form.
bool splitNumbered(const std::string &key, std::string &base, uint32_t &number) {
  if (key.size() < 4 || key.back() != ')')
    return false;
  const std::size_t open = key.rfind(" (");
  if (open == std::string::npos)
    return false;
  const std::size_t first = open + 2, last = key.size() - 1;
  if (first == last || last - first > 9 || key[first] == '0')
    return false;
  uint32_t n = 0;
  for (std::size_t i = first; i < last; ++i) {
    if (key[i] < '0' || key[i] > '9')
      return false;
    n = n * 10 + uint32_t(key[i] - '0');
  }
  base = key.substr(0, open);
  number = n;
  return true;
}

} // namespace

template <class T>
CEBNameSpace<T>::CEBNameSpace(int32_t growth) : m_Members(growth), OnChangedSignalArray(64) {}

template <class T>
CEBNameSpace<T>::CEBNameSpace(const CEBNameSpace &other) = default;

template <class T>
CEBNameSpace<T> &CEBNameSpace<T>::operator=(const CEBNameSpace &other) = default;

template <class T>
CEBNameSpace<T>::~CEBNameSpace() = default;

template <class T>
CEBNameable<T> *CEBNameSpace<T>::Lookup(const CEBString &name) {
  const auto found = m_Index.find(keyOf(name));
  if (found != m_Index.end()) {
    const CEBString memberName = found->second->GetName();
    if (name.IsEmpty() ? memberName.IsEmpty() : memberName.IsEqualNoCase(name))
      return found->second;
  } else {
    return nullptr;
  }
  // The member listed took another name behind the space's back (an
  // assignment): the members themselves decide.
  const bool empty = name.IsEmpty();
  for (CEBNameable<T> *member : m_Members) {
    const CEBString memberName = member->GetName();
    if (empty ? memberName.IsEmpty() : memberName.IsEqualNoCase(name))
      return member;
  }
  return nullptr;
}

template <class T>
void *CEBNameSpace<T>::Find(CEBString name, uint32_t) {
  return Lookup(name);
}

template <class T>
void CEBNameSpace<T>::Merge(CEBNameSpace *target) {
  if (target == this)
    return;
  // Everybody leaves at once; each member then joins the target in order.
  const CEBPtrArray<CEBNameable<T>> members = m_Members;
  m_Members.RemoveAll(true);
  m_Index.clear();
  m_NextNumber.clear();
  for (CEBNameable<T> *member : members) {
    // Members of a copy of a space are linked to another one: leaving takes
    // them out of that one too.
    if (member->m_pNameSpace == this)
      member->m_pNameSpace = nullptr;
    member->SetNameSpace(target);
  }
}

template <class T>
bool CEBNameSpace<T>::IsUnique(const CEBString &name) {
  return Lookup(name) == nullptr;
}

template <class T>
CEBString CEBNameSpace<T>::UpToNul(const CEBString &name) {
  return name.GetView().find('\0') == std::string_view::npos ? name : CEBString(name.GetText());
}

template <class T>
CEBString CEBNameSpace<T>::MakeUnique(const CEBString &whole) {
  const CEBString name = UpToNul(whole);
  if (IsUnique(name))
    return name;
  uint32_t &next = m_NextNumber.try_emplace(keyOf(name), 2).first->second;
  for (uint32_t n = next;; ++n) {
    CEBString candidate = name + " (";
    candidate += n;
    candidate += ")";
    if (IsUnique(candidate)) {
      // Every number below n is taken; n itself is about to be.
      next = n;
      return candidate;
    }
  }
}

template <class T>
void CEBNameSpace<T>::IndexJoin(CEBNameable<T> *member, const CEBString &name) {
  m_Index.try_emplace(keyOf(name), member);
}

template <class T>
void CEBNameSpace<T>::IndexLeave(CEBNameable<T> *member, const CEBString &name) {
  std::string key = keyOf(name);
  const auto found = m_Index.find(key);
  if (found == m_Index.end() || found->second != member)
    return;
  m_Index.erase(found);
  if (m_Members.IsEmpty()) {
    m_NextNumber.clear();
    return;
  }
  // A numbered name set free lowers the number its base name tries first.
  std::string base;
  uint32_t number = 0;
  if (!splitNumbered(key, base, number))
    return;
  const auto next = m_NextNumber.find(base);
  if (next != m_NextNumber.end() && number < next->second)
    next->second = number;
}

template <class T>
void CEBNameSpace<T>::IndexRename(CEBNameable<T> *member, const CEBString &oldName, const CEBString &newName) {
  const auto found = m_Index.find(keyOf(oldName));
  if (found == m_Index.end() || found->second != member)
    return;
  IndexLeave(member, oldName);
  IndexJoin(member, newName);
}

template <class T>
void CEBNameSpace<T>::Detach(CEBNameable<T> *member) {
  if (!m_Members.RemoveFirst(member, 0))
    return;
  IndexLeave(member, member->m_Name);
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
