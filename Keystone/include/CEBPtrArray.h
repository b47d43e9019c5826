#pragma once

#include "CEBShareable.h"

#include <cstdint>
#include <memory>
#include <type_traits>

// Growable array of pointers. It does not own its pointees: only the Delete
// operations and ReleaseAll touch them. Null entries are allowed. Bounds are
// not checked.
template <class T>
class KEYSTONE_API CEBPtrArray : public CEBShareable {
public:
  constexpr explicit CEBPtrArray(int32_t growth = 64) noexcept : m_Growth(growth) {}
  CEBPtrArray(const CEBPtrArray &other) : CEBShareable(other) { CopyFrom(other); }
  CEBPtrArray &operator=(const CEBPtrArray &other) {
    if (this != &other)
      CopyFrom(other);
    return *this;
  }
  ~CEBPtrArray() override { FreeBuffer(); }

  int32_t GetSize() const { return m_Size; }
  bool IsEmpty() const { return m_Size == 0; }
  int32_t GetCapacity() const { return m_Capacity; }
  int32_t GetGrowth() const { return m_Growth; }
  void SetGrowth(int32_t growth) { m_Growth = growth; }

  T **GetObjects() { return m_Buffer.get(); }
  T *const *GetObjects() const { return m_Buffer.get(); }
  T *GetFirst() const { return m_Buffer[0]; }
  T *GetAt(int32_t index) const { return m_Buffer[index]; }
  T *operator[](int32_t index) const { return m_Buffer[index]; }
  T *GetLast() const { return m_Buffer[m_Size - 1]; }

  T **begin() { return m_Buffer.get(); }
  T **end() { return m_Buffer.get() + m_Size; }
  T *const *begin() const { return m_Buffer.get(); }
  T *const *end() const { return m_Buffer.get() + m_Size; }

  void SetAt(int32_t index, T *value) { m_Buffer[index] = value; }
  void SetFirst(T *value) { m_Buffer[0] = value; }
  void SetLast(T *value) { m_Buffer[m_Size - 1] = value; }

  T *AddFirst(T *value) { return AddAt(0, value); }
  T *AddLast(T *value) { return AddAt(m_Size, value); }
  T *AddAt(int32_t index, T *value) {
    ReAllocAt(index);
    m_Buffer[index] = value;
    return value;
  }
  T *Prepend(T *value) { return AddFirst(value); }
  T *Append(T *value) { return AddLast(value); }
  T *Insert(int32_t index, T *value) { return AddAt(index, value); }

  void SetSize(int32_t size) {
    ReAlloc(size, false, true);
    m_Size = size;
  }
  void AddExtra(int32_t count) { ReAlloc(count, false, true); }
  void AddExtraAt(int32_t index) { ReAllocAt(index); }
  void RemoveExtra() { ReAlloc(m_Size, true, true); }

  void RemoveAll(bool freeMemory = false) {
    if (freeMemory)
      FreeBuffer();
    m_Size = 0;
  }
  void RemoveFirst() { RemoveAt(0); }
  void RemoveLast() { RemoveAt(m_Size - 1); }
  void RemoveAt(int32_t index) {
    for (int32_t i = index + 1; i < m_Size; ++i)
      m_Buffer[i - 1] = m_Buffer[i];
    --m_Size;
  }

  // Searches compare pointers, never pointee contents. FindLast's start -1
  // means the last slot.
  int32_t FindFirst(const T *item, int32_t start = 0) const {
    for (int32_t i = start < 0 ? 0 : start; i < m_Size; ++i)
      if (m_Buffer[i] == item)
        return i;
    return -1;
  }
  int32_t FindLast(const T *item, int32_t start = -1) const {
    if (start < 0 || start >= m_Size)
      start = m_Size - 1;
    for (int32_t i = start; i >= 0; --i)
      if (m_Buffer[i] == item)
        return i;
    return -1;
  }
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
  { DeleteAt(m_Size - 1); }
  void DeleteAt(int32_t index)
    requires std::is_destructible_v<T>
  {
    delete m_Buffer[index];
    RemoveAt(index);
  }
  void DeleteAll()
    requires std::is_destructible_v<T>
  {
    for (int32_t i = m_Size - 1; i >= 0; --i)
      delete m_Buffer[i];
    FreeBuffer();
  }
  // For arrays of reference-counted objects; expects no null entries.
  void ReleaseAll()
    requires requires(T *p) { p->Release(); }
  {
    for (int32_t i = m_Size - 1; i >= 0; --i)
      m_Buffer[i]->Release();
    FreeBuffer();
  }

  // Appends to result every pointer of this array that other also holds;
  // result is not cleared first.
  void Intersect(const CEBPtrArray *other, CEBPtrArray *result) const {
    for (int32_t i = 0; i < m_Size; ++i)
      if (other->FindFirst(m_Buffer[i], 0) >= 0)
        result->AddLast(m_Buffer[i]);
  }

protected:
  // Capacity for n: the smallest multiple of the growth step not below n.
  int32_t CapacityFor(int32_t n) const { return m_Growth * ((n + m_Growth - 1) / m_Growth); }

  void ReAlloc(int32_t n, bool force, bool keep) {
    if (!force && m_Capacity >= n)
      return;
    const int32_t capacity = CapacityFor(n);
    std::unique_ptr<T *[]> buffer(capacity > 0 ? new T *[static_cast<std::size_t>(capacity)] : nullptr);
    if (keep && m_Buffer) {
      if (m_Size > capacity)
        m_Size = capacity;
      for (int32_t i = 0; i < m_Size; ++i)
        buffer[i] = m_Buffer[i];
    } else {
      m_Size = 0;
    }
    m_Buffer = std::move(buffer);
    m_Capacity = capacity;
  }

  void ReAllocAt(int32_t index) {
    if (m_Size < m_Capacity) {
      for (int32_t i = m_Size; i > index; --i)
        m_Buffer[i] = m_Buffer[i - 1];
    } else {
      const int32_t capacity = m_Growth * ((m_Size + m_Growth) / m_Growth);
      std::unique_ptr<T *[]> buffer(new T *[static_cast<std::size_t>(capacity)]);
      for (int32_t i = 0; i < index; ++i)
        buffer[i] = m_Buffer[i];
      for (int32_t i = index; i < m_Size; ++i)
        buffer[i + 1] = m_Buffer[i];
      m_Buffer = std::move(buffer);
      m_Capacity = capacity;
    }
    ++m_Size;
  }

private:
  bool RemoveFound(int32_t index) {
    if (index < 0)
      return false;
    RemoveAt(index);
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
  void FreeBuffer() {
    m_Buffer.reset();
    m_Capacity = 0;
    m_Size = 0;
  }
  void CopyFrom(const CEBPtrArray &other) {
    m_Growth = other.m_Growth;
    ReAlloc(other.m_Size, false, false);
    m_Size = other.m_Size;
    for (int32_t i = 0; i < m_Size; ++i)
      m_Buffer[i] = other.m_Buffer[i];
  }

  int32_t m_Growth;
  int32_t m_Capacity = 0;
  int32_t m_Size = 0;
  std::unique_ptr<T *[]> m_Buffer;
};

extern template class KEYSTONE_API CEBPtrArray<void>;
extern template class KEYSTONE_API CEBPtrArray<double>;
