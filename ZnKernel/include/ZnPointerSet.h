#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// A set of pointers in one flat table (open addressing, linear probing), so
// that a selection of thousands is tested, filled and copied without an
// allocation per member. Null is never a member.
class ZnPointerSet {
public:
  bool contains(const void *p) const {
    if (!p || m_Slots.empty())
      return false;
    for (std::size_t i = Home(p);; i = (i + 1) & Mask()) {
      const void *slot = m_Slots[i];
      if (slot == p)
        return true;
      if (!slot)
        return false;
    }
  }
  // False when it was there already.
  bool insert(const void *p) {
    if (!p || contains(p))
      return false;
    if ((m_Used + 1) * 2 > m_Slots.size())
      Rehash(std::max<std::size_t>(16, (m_Count + 1) * 4));
    std::size_t i = Home(p);
    while (m_Slots[i] && m_Slots[i] != Gone())
      i = (i + 1) & Mask();
    if (!m_Slots[i])
      ++m_Used;
    m_Slots[i] = p;
    ++m_Count;
    return true;
  }
  // False when it was not there.
  bool erase(const void *p) {
    if (!p || m_Slots.empty())
      return false;
    for (std::size_t i = Home(p);; i = (i + 1) & Mask()) {
      const void *slot = m_Slots[i];
      if (!slot)
        return false;
      if (slot == p) {
        m_Slots[i] = Gone();
        --m_Count;
        return true;
      }
    }
  }
  void reserve(std::size_t count) {
    if ((count + 1) * 2 > m_Slots.size())
      Rehash(count * 2);
  }
  // Keeps the table, so that a set used again and again allocates once.
  void clear() {
    std::fill(m_Slots.begin(), m_Slots.end(), nullptr);
    m_Count = 0;
    m_Used = 0;
  }
  std::size_t size() const { return m_Count; }
  bool empty() const { return m_Count == 0; }

private:
  // Marks a slot whose member left, so that probing goes on past it.
  static const void *Gone() { return reinterpret_cast<const void *>(uintptr_t{1}); }
  std::size_t Mask() const { return m_Slots.size() - 1; }
  std::size_t Home(const void *p) const {
    const uint64_t h = (reinterpret_cast<uintptr_t>(p) >> 3) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> 20) & Mask();
  }
  void Rehash(std::size_t minimum) {
    std::size_t capacity = 16;
    while (capacity < minimum)
      capacity *= 2;
    std::vector<const void *> old;
    old.swap(m_Slots);
    m_Slots.assign(capacity, nullptr);
    m_Count = 0;
    m_Used = 0;
    for (const void *p : old)
      if (p && p != Gone())
        insert(p);
  }

  std::vector<const void *> m_Slots;
  std::size_t m_Count = 0; // members
  std::size_t m_Used = 0;  // members and marks of members gone
};
