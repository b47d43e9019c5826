#pragma once

// The few operations of the kernel's keyframe lists that the channel classes
// use, in one place.

#include <cstdint>

#include "CEBPtrList.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnxTangentKeyframe.h"

namespace znx {

using KeyItem = CEBPtrListItem<ZnKeyframe>;

inline ZnKeyframe *KeyOf(KeyItem *item) { return item ? item->GetO() : nullptr; }
inline KeyItem *PreviousOf(KeyItem *item) { return item ? item->GetPreviousItem() : nullptr; }
inline KeyItem *NextOf(KeyItem *item) { return item ? item->GetNextItem() : nullptr; }
inline KeyItem *FirstItem(ZnInterpolator &ip) { return ip.GetKeyframeList()->GetHeadItem(); }

// The value of the first key, or the channel's default when it has none.
inline void *FirstValue(ZnInterpolator &ip) {
  if (ZnKeyframe *first = KeyOf(FirstItem(ip)))
    return first->GetData();
  return ip.GetDefaultInputData();
}

// The keys of the keyed channels; a plain key (class 112) has none of their
// fields and counts as cubic with flat tangents, the default of new keys.
inline ZnxTangentKeyframe *TangentKey(ZnKeyframe *key) { return dynamic_cast<ZnxTangentKeyframe *>(key); }

inline uint32_t InterpolationType(ZnKeyframe *key) {
  const ZnxTangentKeyframe *tangentKey = TangentKey(key);
  return tangentKey ? tangentKey->GetInterpolationType() : uint32_t(ZnxTangentKeyframe::TypeCubic);
}

} // namespace znx
