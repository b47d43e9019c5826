#pragma once

// What the interactive tools share: the channels they edit, the keyframe
// write at one time, the mapping of the cursor through the pxw resolver, and
// the drag's update lock.

#include "ZnMatrix.h"

#include <cstdint>

class ZnInterpolator;
class ZnNode;

namespace znxtools {

// Logical ids of the channels the tools edit.
inline constexpr uint32_t kTranslation = 1792;
inline constexpr uint32_t kRotation = 1793;
inline constexpr uint32_t kScale = 1794;
inline constexpr uint32_t kShader = 1798;
inline constexpr uint32_t kFieldOfView = 1800;
inline constexpr uint32_t kPivotPoint = 1810;

// Classes of the tools.
inline constexpr uint32_t kTranslateTool = 1804;
inline constexpr uint32_t kRotateTool = 1805;
inline constexpr uint32_t kScaleTool = 1806;
inline constexpr uint32_t kSelectTool = 1820;
inline constexpr uint32_t kSetPivotTool = 1824;

inline constexpr double kRadToDeg = 57.29577951308232;
inline constexpr double kDegToRad = 0.017453292519943295;

// The node's channel of that logical id when its keys hold count doubles;
// null otherwise (a channel of another shape would be read or written past
// its buffer).
ZnInterpolator *DoubleChannel(ZnNode *node, uint32_t logicalId, uint32_t count);

// The current time of the time manager (0 without one).
float CurrentTime();

// The channel's value at time into value (count doubles, as DoubleChannel
// checked).
void ReadValue(ZnInterpolator *channel, float time, double *value);
// Writes value as the keyframe at time (changing the one there or adding
// one), then brings the channel's output to time.
void WriteKey(ZnInterpolator *channel, float time, double *value);

// Degrees brought into [-180, 180].
double WrapDegrees(double d);

// Whether the axis (0 x, 1 y, 2 z) of the matrix is not seen edge-on along z.
bool Facing(const ZnMatrix &m, int axis);

// The current projection matrix and viewport of the OpenGL context.
ZnMatrix CurrentProjection();
void CurrentViewport(int32_t viewport[4]);

// Maps (x, y, z) through the inverse of w with the resolver's mode; false
// when w is singular, the mapping fails or gives a value that is not finite.
bool Resolve(const ZnMatrix &w, uint32_t mode, double &x, double &y, double &z);

// The update lock of one drag: opened at the press, closed at the release,
// and only ever closed when this drag opened it.
class DragLock {
public:
  DragLock() = default;
  DragLock(const DragLock &) = delete;
  DragLock &operator=(const DragLock &) = delete;
  ~DragLock() { Close(); }

  void Open();
  void Close();
  bool IsOpen() const { return m_Open; }

private:
  bool m_Open = false;
};

} // namespace znxtools
