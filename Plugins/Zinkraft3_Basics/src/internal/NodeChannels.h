#pragma once

// How this plug-in's nodes and shaders find their channels' current values.

#include <cstdint>

class ZnUnknown;

namespace znx {

// The output buffer of the record's first channel with that logical id, when
// it holds dim values of that type; a type of 0 takes any object reference to
// a class derived from baseClassId. A channel of another shape (a damaged or
// hostile record) stays in the record unused, with a warning naming the
// object and the logical id; a missing channel is null silently.
void *ChannelOutput(ZnUnknown &object, uint32_t logicalId, uint32_t type, uint32_t dim, uint32_t baseClassId = 0);

template <class T>
T *ChannelValue(ZnUnknown &object, uint32_t logicalId, uint32_t type, uint32_t dim) {
  return static_cast<T *>(ChannelOutput(object, logicalId, type, dim));
}

// The placement channels that the cell, the dummy and the text share:
// "Translation" (1792), "Rotation" (1793, yaw, pitch, roll in degrees),
// "Scale" (1794) and "Visible" (1814).
class NodePlacement {
public:
  void Find(ZnUnknown &node);
  // With the matrix flag (0x4) only: translation, the inverse yaw-pitch-roll
  // rotation, scale. A missing or unused channel counts as its default.
  void Apply(uint32_t flags) const;
  // A node without a usable "Visible" is visible.
  bool IsVisible() const { return !m_pVisible || *m_pVisible; }
  const bool *GetVisible() const { return m_pVisible; }

private:
  const double *m_pTranslation = nullptr;
  const double *m_pRotation = nullptr;
  const double *m_pScale = nullptr;
  const bool *m_pVisible = nullptr;
};

} // namespace znx
