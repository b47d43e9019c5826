#pragma once

#include "CEBFactoryObject.h"
#include "CEBPtrArrayIndex.h"

class ZnCameraNode;
class ZnGeometry;
class ZnImage;
class ZnInterpolator;
class ZnNode;
class ZnRenderContext;
class ZnShader;
class ZnSound;
class ZnTool;
class ZnUnknown;

// The lookups beside the kernel's live lists, each keyed by the class whose
// announcements fill and empty its list. Everything in the kernel that adds
// to a live list or takes from it goes through its lookup.
template <class Class>
struct ZnLiveKey {
  using Type = ZnUnknown;
};
template <>
struct ZnLiveKey<ZnInterpolator> {
  using Type = CEBFactoryObject;
};
template <>
struct ZnLiveKey<ZnRenderContext> {
  using Type = CEBFactoryObject;
};
template <>
struct ZnLiveKey<ZnTool> {
  using Type = CEBFactoryObject;
};
template <>
struct ZnLiveKey<ZnUnknown> {
  using Type = CEBFactoryObject;
};

template <class Class>
using ZnLiveIndex = CEBPtrArrayIndex<Class, typename ZnLiveKey<Class>::Type>;

// Defined for the ten kernel classes with a live list.
template <class Class>
ZnLiveIndex<Class> &znLiveIndex();

// The channels whose values may hold object pointers (an object input or
// output type), live or not, in no particular order: those that must forget
// an object that goes.
CEBPtrArrayIndex<ZnInterpolator> &znObjectChannels();
