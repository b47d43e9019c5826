/*
 * Finds the first element equal to text by linear search, or returns -1.
 */
#include "CEBStringArray.h"

CEBStringArray::~CEBStringArray() = default;

int32_t CEBStringArray::Find(const CEBString &text) const {
  for (int32_t i = 0; i < GetSize(); ++i)
    if (*GetAt(i) == text)
      return i;
  return -1;
}
