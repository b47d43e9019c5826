/*
 * Reads a media object's path from the keyframe at time 0 in its path channel. The value is taken
 * only from a one-dimensional channel of path or string type.
 */
#include "internal/MediaPath.h"

#include "internal/ProgramKeys.h"

#include "CEBData.h"
#include "ZnInterpolator.h"
#include "ZnKeyframe.h"
#include "ZnUnknown.h"

CEBString MediaPath(ZnUnknown *object) {
  ZnInterpolator *channel = object ? object->GetRecord().Find(kPathChannel) : nullptr;
  if (!channel || channel->GetInputDim() != 1 ||
      (channel->GetInputType() != CEBData::TypePATHNAME && channel->GetInputType() != CEBData::TypeSTRING))
    return CEBString();
  ZnKeyframeItem *item = channel->GetItem(0.0f);
  ZnKeyframe *key = item ? item->GetO() : nullptr;
  // The key's own type must match the channel's, so that the cast below reads a CEBString.
  if (!key || key->GetCount() < 1 || key->GetType() != channel->GetInputType() || !key->GetData())
    return CEBString();
  return *static_cast<CEBString *>(key->GetData());
}
