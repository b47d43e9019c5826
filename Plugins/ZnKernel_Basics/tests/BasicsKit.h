#pragma once

// What the plug-in's tests share: the kernel started with a GL context
// (pbuffer, stencil 8) and a toolkit context current, the plug-in loaded,
// and objects made and read through the class repository.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/GlxContext.h"
#include "kit/LogCapture.h"
#include "kit/NodeText.h"
#include "kit/PluginKit.h"

#include "CEBFactoryObject.h"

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

// Releases a kernel object when its owner goes.
struct Release {
  void operator()(CEBFactoryObject *object) const { object->Release(); }
};

// The 4 x 4 identity, and two matrices compared element by element.
inline std::vector<double> Identity() {
  std::vector<double> m(16, 0.0);
  m[0] = m[5] = m[10] = m[15] = 1.0;
  return m;
}

inline void ExpectMatrix(const std::vector<double> &actual, const std::vector<double> &expected) {
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-9) << "element " << i;
}

// The current model-view or projection matrix.
std::vector<double> ModelView();
std::vector<double> Projection();

} // namespace basics
