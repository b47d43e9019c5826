#pragma once

// What the plug-in's tests share: the kernel started with a GL context
// (pbuffer, stencil 8) and a toolkit context current, the plug-in loaded,
// and objects made and read through the class repository.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/GlxContext.h"
#include "kit/LogCapture.h"
#include "kit/PluginKit.h"

class ZnInterpolator;
class ZnUnknown;
class ZnKeyframe;

namespace basics {

using zntest::Made;

// The context every test draws into: 64 x 64 pixels.
zntest::GlxContext &Context();

// A new object of the class read from the text (a "Record" node and what
// else the class reads); null when the repository refuses it. The caller
// owns one reference.
void *ReadInstanceRaw(uint32_t classId, const std::string &text);
template <class T> T *ReadInstance(uint32_t classId, const std::string &text) {
  return dynamic_cast<T *>(static_cast<CEBFactoryObject *>(ReadInstanceRaw(classId, text)));
}

// The node text an object writes.
std::string Written(CEBFactoryObject &object);

// The channel of the object's record with that logical id.
ZnInterpolator *Channel(ZnUnknown &object, uint32_t logicalId);

// Gives the channel with that logical id the value (input type and count) at
// time 0, then brings the object to time 0.
void SetChannel(ZnUnknown &object, uint32_t logicalId, const void *value);

// The current model-view or projection matrix.
std::vector<double> ModelView();
std::vector<double> Projection();

} // namespace basics
