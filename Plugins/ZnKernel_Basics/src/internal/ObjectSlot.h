#pragma once

#include <cstdint>

class CEBFactoryObject;
class ZnUnknown;

namespace znx {

// The value slot (the output buffer) of the record's first channel with that
// logical id, when the channel holds references to objects of a class
// derived from baseClassId; null when it is missing, of another type or has
// no buffer yet. The slot is the channel's: it lives as long as the channel.
CEBFactoryObject **ObjectSlot(ZnUnknown &object, uint32_t logicalId, uint32_t baseClassId);

// The object in that slot as T; null when there is none or it is no T.
template <class T>
T *SlotObject(CEBFactoryObject **slot) {
  return slot && *slot ? dynamic_cast<T *>(*slot) : nullptr;
}

} // namespace znx
