#pragma once

// How nodes and cameras find their channels' current values in their record.

#include <cstdint>

class ZnUnknown;

namespace znx {

// Channel types: a blend mode; a path name.
inline constexpr uint32_t kTypeBlendMode = 20;
inline constexpr uint32_t kTypePathName = 7;
// The logical id of a file's path channel.
inline constexpr uint32_t kPathId = 1804;

// The output buffer of the record's first channel with that logical id, when
// it holds dim values of that type; a type of 0 takes any object reference to
// a class derived from baseClassId. A channel of another shape (a hostile
// file) counts as missing and is logged with the object's class and name;
// a missing channel is null silently.
void *ChannelOutput(ZnUnknown &object, uint32_t logicalId, uint32_t type, uint32_t dim, uint32_t baseClassId = 0);

template <class T>
T *ChannelValue(ZnUnknown &object, uint32_t logicalId, uint32_t type, uint32_t dim) {
  return static_cast<T *>(ChannelOutput(object, logicalId, type, dim));
}

} // namespace znx
