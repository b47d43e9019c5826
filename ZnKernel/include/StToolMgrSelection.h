#pragma once

#include <cstdint>

// One hit record exactly as OpenGL writes it into the select buffer: the name
// count, the minimum and maximum window depth (scaled to 0 .. 0xFFFFFFFF) and
// then the names, outermost first. Records lie back to back, each count + 3
// entries long; a pointer to one stays valid until the next picking pass.
struct StToolMgrSelection {
  uint32_t m_Count;
  uint32_t m_MinDepth;
  uint32_t m_MaxDepth;

  // The names follow the three fields in the buffer.
  const uint32_t *GetNames() const { return &m_MaxDepth + 1; }
  uint32_t GetName(uint32_t index) const { return GetNames()[index]; }
  // The deepest name: by convention the object hit.
  uint32_t GetDeepestName() const { return m_Count ? GetNames()[m_Count - 1] : 0xFFFFFFFFu; }
};
