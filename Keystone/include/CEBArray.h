#pragma once

#include "CEBShareable.h"

#include <cstdint>
#include <memory>

template <class T, class Key>
class CEBPtrArrayIndex;

// What CEBArray and CEBPtrArray share: a buffer of slots grown in whole
// steps of the growth step (64 unless chosen), the size in use at its front,
// and the moves of insertion and removal. The two differ only in the capacity
// that a request for n slots gets: the value array takes the next multiple of
// the step strictly above n, the pointer array the smallest one not below n.
// Bounds are not checked: indices, counts and emptiness are the caller's
// business. Every slot of the buffer, used or not, is a constructed element;
// elements move between slots by assignment.
template <class Slot, bool StrictlyAbove>
class KEYSTONE_API CEBArrayBase : public CEBShareable {
public:
  int32_t GetSize() const { return m_Size; }
  bool IsEmpty() const { return m_Size == 0; }
  int32_t GetCapacity() const { return m_Capacity; }
  int32_t GetGrowth() const { return m_Growth; }
  void SetGrowth(int32_t growth) { m_Growth = growth; }

  Slot *GetObjects() { return m_Buffer.get(); }
  const Slot *GetObjects() const { return m_Buffer.get(); }
  Slot *begin() { return m_Buffer.get(); }
  Slot *end() { return m_Buffer.get() + m_Size; }
  const Slot *begin() const { return m_Buffer.get(); }
  const Slot *end() const { return m_Buffer.get() + m_Size; }

  void SetSize(int32_t size) {
    ReAlloc(size, false, true);
    m_Size = size;
    ++m_Changes;
  }
  void AddExtra(int32_t count) { ReAlloc(count, false, true); }
  void AddExtraAt(int32_t index) { ReAllocAt(index); }
  void RemoveExtra() { ReAlloc(m_Size, true, true); }

  void RemoveAll(bool freeMemory = false) {
    if (freeMemory)
      FreeBuffer();
    m_Size = 0;
    ++m_Changes;
  }
  void RemoveFirst() { RemoveAt(0); }
  void RemoveLast() { RemoveAt(m_Size - 1); }
  void RemoveAt(int32_t index) {
    for (int32_t i = index + 1; i < m_Size; ++i)
      m_Buffer[i - 1] = m_Buffer[i];
    --m_Size;
    ++m_Changes;
  }

protected:
  constexpr explicit CEBArrayBase(int32_t growth) noexcept : m_Growth(growth) {}
  CEBArrayBase(const CEBArrayBase &other) : CEBShareable(other) { CopyFrom(other); }
  CEBArrayBase &operator=(const CEBArrayBase &other) {
    if (this != &other)
      CopyFrom(other);
    return *this;
  }
  ~CEBArrayBase() override { FreeBuffer(); }

  int32_t CapacityFor(int32_t n) const {
    if constexpr (StrictlyAbove)
      return n + m_Growth - (n % m_Growth);
    else
      return m_Growth * ((n + m_Growth - 1) / m_Growth);
  }

  void ReAlloc(int32_t n, bool force, bool keep) {
    if (!force && m_Capacity >= n)
      return;
    ++m_Changes;
    const int32_t capacity = CapacityFor(n);
    std::unique_ptr<Slot[]> buffer(capacity > 0 ? new Slot[static_cast<std::size_t>(capacity)] : nullptr);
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

  // Opens a slot at index for the caller to fill; a full buffer grows by a step.
  void ReAllocAt(int32_t index) {
    ++m_Changes;
    if (m_Size < m_Capacity) {
      for (int32_t i = m_Size; i > index; --i)
        m_Buffer[i] = m_Buffer[i - 1];
    } else {
      const int32_t capacity = CapacityFor(m_Size + 1);
      std::unique_ptr<Slot[]> buffer(new Slot[static_cast<std::size_t>(capacity)]);
      for (int32_t i = 0; i < index; ++i)
        buffer[i] = m_Buffer[i];
      for (int32_t i = index; i < m_Size; ++i)
        buffer[i + 1] = m_Buffer[i];
      m_Buffer = std::move(buffer);
      m_Capacity = capacity;
    }
    ++m_Size;
  }

  void FreeBuffer() {
    m_Buffer.reset();
    m_Capacity = 0;
    m_Size = 0;
    ++m_Changes;
  }

  // Counts the changes of size, buffer or slot made through this class, so
  // that an index kept beside the array can tell that it is out of step.
  void Changed() { ++m_Changes; }

private:
  template <class T, class Key>
  friend class CEBPtrArrayIndex;

  void CopyFrom(const CEBArrayBase &other) {
    ++m_Changes;
    m_Growth = other.m_Growth;
    ReAlloc(other.m_Size, false, false);
    m_Size = other.m_Size;
    for (int32_t i = 0; i < m_Size; ++i)
      m_Buffer[i] = other.m_Buffer[i];
  }

  int32_t m_Growth;
  int32_t m_Capacity = 0;
  int32_t m_Size = 0;
  uint32_t m_Changes = 0;
  std::unique_ptr<Slot[]> m_Buffer;
};

// Growable array of values. Access hands out pointers into the buffer, valid
// until the next operation that reallocates.
template <class T>
class KEYSTONE_API CEBArray : public CEBArrayBase<T, true> {
  using Base = CEBArrayBase<T, true>;

public:
  constexpr explicit CEBArray(int32_t growth = 64) noexcept : Base(growth) {}
  CEBArray(const CEBArray &other) = default;
  CEBArray &operator=(const CEBArray &other) = default;
  ~CEBArray() override = default;

  T *GetFirst() { return this->GetObjects(); }
  const T *GetFirst() const { return this->GetObjects(); }
  T *GetAt(int32_t index) { return this->GetObjects() + index; }
  const T *GetAt(int32_t index) const { return this->GetObjects() + index; }
  T *operator[](int32_t index) { return GetAt(index); }
  const T *operator[](int32_t index) const { return GetAt(index); }
  T *GetLast() { return GetAt(this->GetSize() - 1); }
  const T *GetLast() const { return GetAt(this->GetSize() - 1); }

  void SetAt(int32_t index, const T *value) { *GetAt(index) = *value; }
  void SetFirst(const T *value) { SetAt(0, value); }
  void SetLast(const T *value) { SetAt(this->GetSize() - 1, value); }

  // Insertion without a value leaves the new slot for the caller to fill.
  T *AddFirst() { return AddAt(0); }
  T *AddFirst(const T *value) { return AddAt(0, value); }
  T *AddLast() { return AddAt(this->GetSize()); }
  T *AddLast(const T *value) { return AddAt(this->GetSize(), value); }
  T *AddAt(int32_t index) {
    this->ReAllocAt(index);
    return GetAt(index);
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
