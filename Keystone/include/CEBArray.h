#pragma once

#include "CEBShareable.h"

#include <cstdint>
#include <memory>

// Growable array of values, grown in whole steps (64 unless chosen). Bounds
// are not checked: indices, counts and emptiness are the caller's business.
// Every slot of the buffer, used or not, is a constructed element; elements
// move between slots by assignment.
template <class T>
class KEYSTONE_API CEBArray : public CEBShareable {
public:
  constexpr explicit CEBArray(int32_t growth = 64) noexcept : m_Growth(growth) {}
  CEBArray(const CEBArray &other) : CEBShareable(other) { CopyFrom(other); }
  CEBArray &operator=(const CEBArray &other) {
    if (this != &other)
      CopyFrom(other);
    return *this;
  }
  ~CEBArray() override { FreeBuffer(); }

  int32_t GetSize() const { return m_Size; }
  bool IsEmpty() const { return m_Size == 0; }
  int32_t GetCapacity() const { return m_Capacity; }
  int32_t GetGrowth() const { return m_Growth; }
  void SetGrowth(int32_t growth) { m_Growth = growth; }

  T *GetObjects() { return m_Buffer.get(); }
  const T *GetObjects() const { return m_Buffer.get(); }
  T *GetFirst() { return m_Buffer.get(); }
  const T *GetFirst() const { return m_Buffer.get(); }
  T *GetAt(int32_t index) { return &m_Buffer[index]; }
  const T *GetAt(int32_t index) const { return &m_Buffer[index]; }
  T *operator[](int32_t index) { return &m_Buffer[index]; }
  const T *operator[](int32_t index) const { return &m_Buffer[index]; }
  T *GetLast() { return &m_Buffer[m_Size - 1]; }
  const T *GetLast() const { return &m_Buffer[m_Size - 1]; }

  T *begin() { return m_Buffer.get(); }
  T *end() { return m_Buffer.get() + m_Size; }
  const T *begin() const { return m_Buffer.get(); }
  const T *end() const { return m_Buffer.get() + m_Size; }

  void SetAt(int32_t index, const T *value) { m_Buffer[index] = *value; }
  void SetFirst(const T *value) { m_Buffer[0] = *value; }
  void SetLast(const T *value) { m_Buffer[m_Size - 1] = *value; }

  // Insertion without a value leaves the new slot for the caller to fill.
  T *AddFirst() { return AddAt(0); }
  T *AddFirst(const T *value) { return AddAt(0, value); }
  T *AddLast() { return AddAt(m_Size); }
  T *AddLast(const T *value) { return AddAt(m_Size, value); }
  T *AddAt(int32_t index) {
    ReAllocAt(index);
    return &m_Buffer[index];
  }
  T *AddAt(int32_t index, const T *value) {
    // The value may live inside this array: copy it before the slots move.
    T copy = *value;
    T *slot = AddAt(index);
    *slot = copy;
    return slot;
  }
  T *Prepend() { return AddFirst(); }
  T *Prepend(const T *value) { return AddFirst(value); }
  T *Append() { return AddLast(); }
  T *Append(const T *value) { return AddLast(value); }
  T *Insert(int32_t index) { return AddAt(index); }
  T *Insert(int32_t index, const T *value) { return AddAt(index, value); }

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

protected:
  // Capacity for n: the smallest multiple of the growth step strictly above n.
  int32_t CapacityFor(int32_t n) const { return n + m_Growth - (n % m_Growth); }

  void ReAlloc(int32_t n, bool force, bool keep) {
    if (!force && m_Capacity >= n)
      return;
    const int32_t capacity = CapacityFor(n);
    std::unique_ptr<T[]> buffer(new T[static_cast<std::size_t>(capacity)]);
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
      const int32_t capacity = CapacityFor(m_Size + 1);
      std::unique_ptr<T[]> buffer(new T[static_cast<std::size_t>(capacity)]);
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
  void FreeBuffer() {
    m_Buffer.reset();
    m_Capacity = 0;
    m_Size = 0;
  }
  void CopyFrom(const CEBArray &other) {
    m_Growth = other.m_Growth;
    ReAlloc(other.m_Size, false, false);
    m_Size = other.m_Size;
    for (int32_t i = 0; i < m_Size; ++i)
      m_Buffer[i] = other.m_Buffer[i];
  }

  int32_t m_Growth;
  int32_t m_Capacity = 0;
  int32_t m_Size = 0;
  std::unique_ptr<T[]> m_Buffer;
};

// The instances that Keystone builds once for everybody.
extern template class KEYSTONE_API CEBArray<bool>;
extern template class KEYSTONE_API CEBArray<char>;
extern template class KEYSTONE_API CEBArray<int8_t>;
extern template class KEYSTONE_API CEBArray<uint8_t>;
extern template class KEYSTONE_API CEBArray<int16_t>;
extern template class KEYSTONE_API CEBArray<uint16_t>;
extern template class KEYSTONE_API CEBArray<int32_t>;
extern template class KEYSTONE_API CEBArray<uint32_t>;
extern template class KEYSTONE_API CEBArray<int64_t>;
extern template class KEYSTONE_API CEBArray<uint64_t>;
extern template class KEYSTONE_API CEBArray<float>;
extern template class KEYSTONE_API CEBArray<double>;
