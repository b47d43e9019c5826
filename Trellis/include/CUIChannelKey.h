#pragma once

#include "TrellisExport.h"

#include <functional>

class ZnInterpolator;
class ZnState;

// The keyed write that every sheet uses to put an edited value into one
// channel as one undoable change.
class TRELLIS_API CUIChannelKey {
public:
  // Makes the undo state that keeps the channel's keys at time; the default
  // is a ZnKeyframeRangeState of the frame at time.
  using MakeState = std::function<ZnState *(ZnInterpolator *channel, float time)>;

  // 0 for a static channel (it holds one value whatever the time), else the
  // time manager's current time.
  static float GetWriteTime(ZnInterpolator *channel);

  // Writes values (the channel's input type and count, not taken over) as
  // the channel's key at time: compared with the channel's value there and,
  // when they differ, the state goes into the history's pending step, the
  // key at exactly time takes the values (else a new key is added) and the
  // channel's output is evaluated again at time. False when nothing was
  // written (equal values, no channel or no values).
  static bool Write(ZnInterpolator *channel, float time, void *values, const MakeState &makeState = {});
};
