#pragma once

#include "CEBArray.h"

#include <concepts>
#include <cstdint>
#include <type_traits>

// Growable array of pointers. It does not own its pointees: only the Delete
// operations and ReleaseAll touch them. Null entries are allowed. Bounds are
// not checked.
template <class T>
class KEYSTONE_API CEBPtrArray : public CEBArrayBase<T *, false> {
  using Base = CEBArrayBase<T *, false>;
  template <class U>
  static constexpr bool Deletable = std::same_as<U, T> && std::is_destructible_v<U>;

public:
  constexpr explicit CEBPtrArray(int32_t growth = 64) noexcept : Base(growth) {}
  CEBPtrArray(const CEBPtrArray &other) = default;
  CEBPtrArray &operator=(const CEBPtrArray &other) = default;
  ~CEBPtrArray() override = default;

  T *GetFirst() const { return GetAt(0); }
  T *GetAt(int32_t index) const { return this->GetObjects()[index]; }
  T *operator[](int32_t index) const { return GetAt(index); }
  T *GetLast() const { return GetAt(this->GetSize() - 1); }

  void SetAt(int32_t index, T *value) {
    this->GetObjects()[index] = value;
    this->Changed();
  }
  void SetFirst(T *value) { SetAt(0, value); }
  void SetLast(T *value) { SetAt(this->GetSize() - 1, value); }

  T *AddFirst(T *value) { return AddAt(0, value); }
  T *AddLast(T *value) { return AddAt(this->GetSize(), value); }
  T *AddAt(int32_t index, T *value) {
    this->ReAllocAt(index);
    SetAt(index, value);
    return value;
  }
  T *Prepend(T *value) { return AddFirst(value); }
  T *Append(T *value) { return AddLast(value); }
  T *Insert(int32_t index, T *value) { return AddAt(index, value); }

  // Searches compare pointers, never pointee contents. FindLast's start -1
  // means the last slot.
  int32_t FindFirst(const T *item, int32_t start = 0) const {
    for (int32_t i = start < 0 ? 0 : start; i < this->GetSize(); ++i)
      if (GetAt(i) == item)
        return i;
    return -1;
  }
  int32_t FindLast(const T *item, int32_t start = -1) const {
    if (start < 0 || start >= this->GetSize())
      start = this->GetSize() - 1;
    for (int32_t i = start; i >= 0; --i)
      if (GetAt(i) == item)
        return i;
    return -1;
  }
  using Base::RemoveFirst;
  using Base::RemoveLast;
  bool RemoveFirst(const T *item, int32_t start = 0) { return RemoveFound(FindFirst(item, start)); }
  bool RemoveLast(const T *item, int32_t start = -1) { return RemoveFound(FindLast(item, start)); }

  // The operations on pointees exist only for pointees that allow them. They
  // are member templates (U is always T) so that an explicit instantiation of
  // the class leaves them out: clang would otherwise instantiate them even
  // with their constraints unmet.
  template <class U = T>
    requires Deletable<U>
  bool DeleteFirst(T *item, int32_t start = 0) { return DeleteFound<U>(FindFirst(item, start)); }
  template <class U = T>
    requires Deletable<U>
  bool DeleteLast(T *item, int32_t start = -1) { return DeleteFound<U>(FindLast(item, start)); }
  template <class U = T>
    requires Deletable<U>
  void DeleteFirst() { DeleteAt<U>(0); }
  template <class U = T>
    requires Deletable<U>
  void DeleteLast() { DeleteAt<U>(this->GetSize() - 1); }
  template <class U = T>
    requires Deletable<U>
  void DeleteAt(int32_t index) {
    delete static_cast<U *>(GetAt(index));
    this->RemoveAt(index);
  }
  template <class U = T>
    requires Deletable<U>
  void DeleteAll() {
    for (int32_t i = this->GetSize() - 1; i >= 0; --i)
      delete static_cast<U *>(GetAt(i));
    this->FreeBuffer();
  }
  // For arrays of reference-counted objects; expects no null entries.
  template <class U = T>
    requires std::same_as<U, T> && requires(U *p) { p->Release(); }
  void ReleaseAll() {
    for (int32_t i = this->GetSize() - 1; i >= 0; --i)
      static_cast<U *>(GetAt(i))->Release();
    this->FreeBuffer();
  }

  // Appends to result every pointer of this array that other also holds;
  // result is not cleared first.
  void Intersect(const CEBPtrArray *other, CEBPtrArray *result) const {
    for (int32_t i = 0; i < this->GetSize(); ++i)
      if (other->FindFirst(GetAt(i), 0) >= 0)
        result->AddLast(GetAt(i));
  }

private:
  bool RemoveFound(int32_t index) {
    if (index < 0)
      return false;
    this->RemoveAt(index);
    return true;
  }
  template <class U>
    requires Deletable<U>
  bool DeleteFound(int32_t index) {
    if (index < 0)
      return false;
    DeleteAt<U>(index);
    return true;
  }
};

extern template class KEYSTONE_API CEBPtrArray<void>;
extern template class KEYSTONE_API CEBPtrArray<double>;
