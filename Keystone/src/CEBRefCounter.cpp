#include "CEBRefCounter.h"

CEBRefCounter::~CEBRefCounter() = default;

int16_t CEBRefCounter::Release() {
  const int16_t ref = --m_Ref;
  // A count that was already 0 goes below it and destroys nothing.
  if (ref == 0)
    delete this;
  return ref;
}
