#pragma once

// What the paste rules share: which channel takes which value, keying a
// value, the clip drop and the adoption of a new node as one undo step.
#include "CEBArray.h"
#include "CEBColor.h"

#include <cstdint>

class CEBFactoryObject;
class CEBRepositoryEntry;
class ZnInterpolator;
class ZnNode;
class ZnUnknown;

namespace trellis::paste {

inline constexpr uint32_t PositionId = 1792;
inline constexpr uint32_t ColorId = 1796;
inline constexpr uint32_t AlphaId = 1797;
inline constexpr uint32_t ShaderId = 1798;
inline constexpr uint32_t GeometryId = 1807;
inline constexpr uint32_t SoundId = 1813;
// The class of colour channels.
inline constexpr uint32_t ColorInterpolatorClassId = 1891;

// The time manager's range holds the time (both ends included).
bool InRange(float time);
float CurrentTime();
void SetCurrentTime(float time);

// Keys of one channel fit the other: same input type and count.
bool SameShape(ZnInterpolator *a, ZnInterpolator *b);
// An object-pointer channel of a class the object derives from.
bool TakesObject(ZnInterpolator *channel, CEBFactoryObject *object);
// U8 x 1 to 4.
bool TakesColor(ZnInterpolator *channel);
// F64 x 3.
bool TakesPosition(ZnInterpolator *channel);
// The object's first channel of that logical id, or null.
ZnInterpolator *Channel(ZnUnknown *object, uint32_t logicalId);

// Key a value at time: a key there is overwritten, else one is added. Each
// value is made at the channel's own type and count.
void KeyObject(ZnInterpolator *channel, CEBFactoryObject *object, float time);
// One component takes the alpha byte, more take the colour's bytes in order;
// alphaOnly fills every component with alpha.
void KeyColor(ZnInterpolator *channel, const CEBColor<unsigned char> &color, float time, bool alphaOnly);
void KeyPosition(ZnInterpolator *channel, const double *position, float time);

// The end of a span of length from begin. The kernel reads an end of exactly
// -1 as "through the last key": such an end moves up by the smallest step.
float SpanEnd(float begin, float length);

// Drops the keys of source in [begin, end) onto target at time: copied or
// moved out of source, shifted, the target span cleared first when asked,
// then target brought to the current time. Records the two spans for undo
// (the source's only when recordSource: a loaded source goes away).
void DropClip(ZnInterpolator *source, float begin, float end, ZnInterpolator *target, float time, bool copy,
              bool clear, bool recordSource);

// Group sizes are none negative and together within count; used receives
// their sum.
bool ValidGroups(const CEBArray<int32_t> &groups, int32_t count, int32_t *used);
// A clip's range can be dropped: finite and not reversed.
bool ValidRange(float begin, float end);

// A new node of the class (by id or entry), with one reference for the
// caller; null when the class is no node class or cannot be created.
ZnNode *NewNode(uint32_t classId);
ZnNode *NewNode(CEBRepositoryEntry *entry);
// Records the new node's creation under the label (one step), makes it the
// target's last child, selects it alone and lets go of the caller's
// reference.
void Adopt(ZnNode *node, ZnNode *target, const char *label);

// The target of a node paste: the node, else the current scene.
ZnNode *NodeTarget(ZnNode *target);

// A scene's root belongs at the top of its own scene: it is never pasted or
// dropped under a node (a node resource's root is told by the resource
// loader).
bool IsScene(ZnNode *node);

} // namespace trellis::paste
