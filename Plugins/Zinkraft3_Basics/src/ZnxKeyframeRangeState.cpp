#include "ZnxKeyframeRangeState.h"

ZnxKeyframeRangeState::~ZnxKeyframeRangeState() = default;
