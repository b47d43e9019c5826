#pragma once

#include "CEBPtrArray.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// A lookup kept beside a pointer array that others read in place (a list of
// live objects): where an element is, found by hashing and counting instead
// of a scan. The array keeps exactly the contents and order it would
// have without it. Elements are looked up by their Key part (Key is T or a
// base of T), the way a list announced through a base class compares them.
//
// The index follows the array through its own AddLast and RemoveAt. Any other
// change of the array is seen at the next call (the array counts its
// changes), which then reads the array afresh. Writes into the array's buffer
// itself are not seen. While the array holds an element twice, the index
// answers by scanning, as the array's own searches do.
template <class T, class Key = T>
class CEBPtrArrayIndex {
public:
  constexpr explicit CEBPtrArrayIndex(CEBPtrArray<T> &array) noexcept : m_Array(array) {}
  // Lists of live objects are static and may still be used by other statics'
  // destructors: from here on, the index answers by scanning.
  ~CEBPtrArrayIndex() {
    m_Closed = true;
    m_State.reset();
  }
  CEBPtrArrayIndex(const CEBPtrArrayIndex &) = delete;
  CEBPtrArrayIndex &operator=(const CEBPtrArrayIndex &) = delete;

  CEBPtrArray<T> &GetArray() const { return m_Array; }

  // The array's AddLast. A full array takes a step as large as itself, so
  // that a long list (a scene of some 10^5 objects) is not copied over once
  // per 64 new elements.
  T *AddLast(T *value) {
    State *state = Follow();
    if (m_Array.GetSize() == m_Array.GetCapacity() && m_Array.GetSize() > m_Array.GetGrowth())
      m_Array.SetGrowth(m_Array.GetSize());
    m_Array.AddLast(value);
    if (state) {
      if (state->next >= state->capacity || !state->seqOf.emplace(KeyOf(value), state->next).second) {
        state->valid = false; // no number left, or a duplicate
        return value;
      }
      Count(*state, state->next++, 1);
      state->changes = m_Array.m_Changes;
    } else if (m_State) {
      m_State->changes = m_Array.m_Changes; // still scanning: a duplicate is still there
    }
    return value;
  }

  // The array's RemoveAt.
  void RemoveAt(int32_t index) {
    State *state = Follow();
    const Key *key = KeyOf(m_Array.GetAt(index));
    m_Array.RemoveAt(index);
    if (state) {
      const auto found = state->seqOf.find(key);
      Count(*state, found->second, -1);
      state->seqOf.erase(found);
      state->changes = m_Array.m_Changes;
    } else if (m_State) {
      m_State->valid = false; // the duplicate may be gone
    }
  }

  // The array's FindFirst(item, 0) and FindLast(item, -1), compared by Key.
  int32_t FindFirst(const Key *item) {
    if (const State *state = Follow())
      return Locate(*state, item);
    for (int32_t i = 0; i < m_Array.GetSize(); ++i)
      if (KeyOf(m_Array.GetAt(i)) == item)
        return i;
    return -1;
  }
  int32_t FindLast(const Key *item) {
    if (const State *state = Follow())
      return Locate(*state, item);
    for (int32_t i = m_Array.GetSize() - 1; i >= 0; --i)
      if (KeyOf(m_Array.GetAt(i)) == item)
        return i;
    return -1;
  }
  bool Contains(const Key *item) { return FindFirst(item) >= 0; }

private:
  // Every element has a number, rising along the array; its position is
  // how many listed numbers are below it, counted in a Fenwick tree over
  // the numbers, so that a removal costs no second shift.
  struct State {
    std::unordered_map<const Key *, uint32_t> seqOf;
    // tree[i - 1] counts the listed numbers in (i - lowbit(i), i].
    std::vector<int32_t> tree;
    uint32_t capacity = 0;
    uint32_t next = 0;
    // The array's change count when the index was last in step with it.
    uint32_t changes = 0;
    bool valid = false;
    // The array holds an element twice.
    bool scanning = false;
  };

  static const Key *KeyOf(T *value) { return static_cast<const Key *>(value); }

  static void Count(State &state, uint32_t seq, int32_t delta) {
    for (uint32_t i = seq + 1; i <= state.capacity; i += i & (~i + 1))
      state.tree[i - 1] += delta;
  }

  static int32_t Locate(const State &state, const Key *item) {
    const auto found = state.seqOf.find(item);
    if (found == state.seqOf.end())
      return -1;
    int32_t below = 0;
    for (uint32_t i = found->second; i > 0; i -= i & (~i + 1))
      below += state.tree[i - 1];
    return below;
  }

  // The index in step with the array, or null when it must scan.
  State *Follow() {
    if (m_Closed)
      return nullptr;
    if (!m_State)
      m_State = std::make_unique<State>();
    State &state = *m_State;
    if (!state.valid || state.changes != m_Array.m_Changes)
      Rebuild(state);
    return state.scanning ? nullptr : &state;
  }

  // Numbers the elements afresh from 0, with room for as many again.
  void Rebuild(State &state) {
    const auto size = static_cast<uint32_t>(m_Array.GetSize());
    state.seqOf.clear();
    state.scanning = false;
    state.seqOf.reserve(size);
    for (uint32_t i = 0; i < size && !state.scanning; ++i)
      state.scanning = !state.seqOf.emplace(KeyOf(m_Array.GetAt(static_cast<int32_t>(i))), i).second;
    if (state.scanning) {
      state.seqOf.clear();
      state.tree.clear();
      state.capacity = state.next = 0;
    } else {
      state.next = size;
      state.capacity = 2 * size + 64;
      state.tree.assign(state.capacity, 0);
      for (uint32_t i = 1; i <= state.capacity; ++i) {
        state.tree[i - 1] += i <= size ? 1 : 0;
        if (const uint32_t up = i + (i & (~i + 1)); up <= state.capacity)
          state.tree[up - 1] += state.tree[i - 1];
      }
    }
    state.changes = m_Array.m_Changes;
    state.valid = true;
  }

  CEBPtrArray<T> &m_Array;
  std::unique_ptr<State> m_State;
  bool m_Closed = false;
};
