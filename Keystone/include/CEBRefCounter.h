#pragma once

#include "CEBShareable.h"

#include <cstdint>

// Intrusive reference count. Objects start with count 0: whoever keeps the
// first reference takes it with AddRef. The Release that brings the count to 0
// destroys the object; holders never delete it themselves.
class KEYSTONE_API CEBRefCounter : public virtual CEBShareable {
public:
  // Highest count the 16-bit field holds.
  static constexpr int16_t m_MaxRef = INT16_MAX;

  CEBRefCounter() noexcept = default;
  CEBRefCounter(const CEBRefCounter &other) noexcept : CEBShareable(other), m_Ref(other.m_Ref) {}
  // Assignment copies the object, never its count: the holders stay as they are.
  CEBRefCounter &operator=(const CEBRefCounter &) noexcept { return *this; }
  ~CEBRefCounter() override;

  int16_t AddRef() { return ++m_Ref; }
  int16_t GetRef() const { return m_Ref; }
  virtual int16_t Release();

private:
  int16_t m_Ref = 0;
};
