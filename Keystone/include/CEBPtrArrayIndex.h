#pragma once

#include "CEBPtrArray.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// A lookup kept beside a pointer array that others read in place (a list of
// live objects): where an element is, found by hashing and a binary search
// instead of a scan. The array keeps exactly the contents and order it would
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

  // The array's AddLast. A full buffer grows by half its size (in whole
  // growth steps) rather than by one step, so that big lists fill in linear
  // time.
  T *AddLast(T *value) {
    State *state = Follow();
    const int32_t size = m_Array.GetSize();
    if (size >= m_Array.GetCapacity() && size >= 2 * m_Array.GetGrowth())
      m_Array.AddExtra(size + size / 2);
    m_Array.AddLast(value);
    if (state) {
      if (state->next == UINT32_MAX || !state->seqOf.emplace(KeyOf(value), state->next).second) {
        state->valid = false;
        return value;
      }
      state->seqs.push_back(state->next++);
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
      state->seqOf.erase(key);
      state->seqs.erase(state->seqs.begin() + index);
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
  struct State {
    // Every element's number; numbers rise along the array.
    std::unordered_map<const Key *, uint32_t> seqOf;
    // The numbers of the array's slots, in the array's order.
    std::vector<uint32_t> seqs;
    uint32_t next = 0;
    // The array's change count when the index was last in step with it.
    uint32_t changes = 0;
    bool valid = false;
    // The array holds an element twice.
    bool scanning = false;
  };

  static const Key *KeyOf(T *value) { return static_cast<const Key *>(value); }

  static int32_t Locate(const State &state, const Key *item) {
    const auto found = state.seqOf.find(item);
    if (found == state.seqOf.end())
      return -1;
    const auto slot = std::lower_bound(state.seqs.begin(), state.seqs.end(), found->second);
    return static_cast<int32_t>(slot - state.seqs.begin());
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

  void Rebuild(State &state) {
    const int32_t size = m_Array.GetSize();
    state.seqOf.clear();
    state.seqs.clear();
    state.next = 0;
    state.scanning = false;
    state.seqOf.reserve(static_cast<std::size_t>(size));
    state.seqs.reserve(static_cast<std::size_t>(size));
    for (int32_t i = 0; i < size; ++i) {
      if (!state.seqOf.emplace(KeyOf(m_Array.GetAt(i)), state.next).second) {
        state.scanning = true;
        state.seqOf.clear();
        state.seqs.clear();
        break;
      }
      state.seqs.push_back(state.next++);
    }
    state.changes = m_Array.m_Changes;
    state.valid = true;
  }

  CEBPtrArray<T> &m_Array;
  std::unique_ptr<State> m_State;
  bool m_Closed = false;
};
