#pragma once

#include "ZnNode.h"

// The root of a scene tree. It has no live list of its own.
class ZNKERNEL_API ZnSceneNode : public ZnNode {
public:
  static constexpr uint32_t m_ClassId = 116;

  uint32_t GetClassId() override;
};
