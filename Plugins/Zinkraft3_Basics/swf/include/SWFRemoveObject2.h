#pragma once

#include <cstdint>

#include "SWFTag.h"

// Removes the character at a depth.
class SWFRemoveObject2 final : public SWFTag {
public:
  explicit SWFRemoveObject2(uint32_t depth) : m_Depth(depth) {}
  bool Write(SWFStream &stream) override;

private:
  uint32_t m_Depth;
};
