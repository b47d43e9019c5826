#pragma once

#include "CEBArray.h"
#include "CEBString.h"

// Array of strings with a search by value.
class KEYSTONE_API CEBStringArray : public CEBArray<CEBString> {
public:
  constexpr CEBStringArray() noexcept : CEBArray<CEBString>(64) {}
  CEBStringArray(const CEBStringArray &other) = default;
  CEBStringArray &operator=(const CEBStringArray &other) = default;
  ~CEBStringArray() override;

  // Index of the first element equal under operator==; -1 when none.
  int32_t Find(const CEBString &text) const;
};
