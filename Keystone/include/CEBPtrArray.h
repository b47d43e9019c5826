#pragma once

#include "CEBArray.h"

#include <cstdint>
#include <type_traits>

// Growable array of pointers. It does not own its pointees: only the Delete
// operations and ReleaseAll touch them. Null entries are allowed. Bounds are
// not checked.
template <class T>
class KEYSTONE_API CEBPtrArray : public CEBArrayBase<T *, false> {
  using Base = CEBArrayBase<T *, false>;

public:
  constexpr explicit CEBPtrArray(int32_t growth = 64) noexcept : Base(growth) {}
  CEBPtrArray(const CEBPtrArray &other) = default;
  CEBPtrArray &operator=(const CEBPtrArray &other) = default;
  ~CEBPtrArray() override = default;

  T *GetFirst() const { return GetAt(0); }
  T *GetAt(int32_t index) const { return this->GetObjects()[index]; }
  T *operator[](int32_t index) const { return GetAt(index); }
  T *GetLast() const { return GetAt(this->GetSize() - 1); }

  void SetAt(int32_t index, T *value) { this->GetObjects()[index] = value; }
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

  bool DeleteFirst(T *item, int32_t start = 0)
    requires std::is_destructible_v<T>
  { return DeleteFound(FindFirst(item, start)); }
  bool DeleteLast(T *item, int32_t start = -1)
    requires std::is_destructible_v<T>
  { return DeleteFound(FindLast(item, start)); }
  void DeleteFirst()
    requires std::is_destructible_v<T>
  { DeleteAt(0); }
  void DeleteLast()
    requires std::is_destructible_v<T>
  { DeleteAt(this->GetSize() - 1); }
  void DeleteAt(int32_t index)
    requires std::is_destructible_v<T>
  {
    delete GetAt(index);
    this->RemoveAt(index);
  }
  void DeleteAll()
    requires std::is_destructible_v<T>
  {
    for (int32_t i = this->GetSize() - 1; i >= 0; --i)
      delete GetAt(i);
    this->FreeBuffer();
  }
  // For arrays of reference-counted objects; expects no null entries.
  void ReleaseAll()
    requires requires(T *p) { p->Release(); }
  {
    for (int32_t i = this->GetSize() - 1; i >= 0; --i)
      GetAt(i)->Release();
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
  bool DeleteFound(int32_t index)
    requires std::is_destructible_v<T>
  {
    if (index < 0)
      return false;
    DeleteAt(index);
    return true;
  }
};

extern template class KEYSTONE_API CEBPtrArray<void>;
extern template class KEYSTONE_API CEBPtrArray<double>;
