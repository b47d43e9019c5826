#pragma once

// What the plug-in's tests share: the kernel started with a GL context
// (pbuffer, stencil 8) and a toolkit context current, the plug-in loaded,
// and objects made and read through the class repository.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/GlxContext.h"
#include "kit/LogCapture.h"
#include "kit/NodeText.h"
#include "kit/PluginKit.h"

class ZnInterpolator;
class ZnUnknown;
class ZnKeyframe;

namespace basics {

using zntest::Made;

// The context every test draws into: 64 x 64 pixels.
zntest::GlxContext &Context();

using zntest::ReadInstance;
using zntest::ReadInstanceRaw;
using zntest::Written;

// The channel of the object's record with that logical id.
ZnInterpolator *Channel(ZnUnknown &object, uint32_t logicalId);

// Gives the channel with that logical id the value (input type and count) at
// time 0, then brings the object to time 0.
void SetChannel(ZnUnknown &object, uint32_t logicalId, const void *value);

// The current model-view or projection matrix.
std::vector<double> ModelView();
std::vector<double> Projection();

} // namespace basics
