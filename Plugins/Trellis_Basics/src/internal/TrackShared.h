#pragma once

// What the track view, its rows and its commands share: the channels they
// show, the row layout, the frame length and the undo record of a key edit.

#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnInterpolator.h"
#include "ZnKeyframeRangeState.h"
#include "ZnTimeMgr.h"

#include <QColor>

#include <cstdint>

namespace znx::track {

// Channels with keys of their own (dynamic interpolators), and the logical
// ids of the interpolation parameter, colour and alpha channels.
inline constexpr uint32_t kDynamicInterpolator = 121;
inline constexpr uint32_t kInterpolationId = 1792;
inline constexpr uint32_t kColorId = 1796;
inline constexpr uint32_t kAlphaId = 1797;
// The rows' key area and the width of one frame, in pixels.
inline constexpr int kKeyArea = 220;
inline constexpr int kFrameWidth = 10;

// The views' background.
inline const QColor kViewBackground(255, 255, 255);

inline float frameLength() { return ZnContext::GetTimeMgr()->GetFrameToMilliSecond(); }
inline float framesPerMs() { return ZnContext::GetTimeMgr()->GetMilliSecondToFrame(); }

// The keys of the channel between the two times, for undo.
inline void record(ZnInterpolator *channel, float begin, float end) {
  ZnContext::GetHistory()->Insert(new ZnKeyframeRangeState(channel, begin, end));
}

// The scene shows the edited channel at the current time.
inline void refreshOutput(ZnInterpolator *channel) {
  if (void *buffer = channel->MakeOutputData())
    channel->EvaluateOutput(ZnContext::GetTimeMgr()->GetAbs(), buffer);
}

} // namespace znx::track
