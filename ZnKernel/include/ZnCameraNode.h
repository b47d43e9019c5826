#pragma once

#include "ZnNode.h"

// A node that looks at the scene.
class ZNKERNEL_API ZnCameraNode : public ZnNode {
public:
  static constexpr uint32_t m_ClassId = 115;

  uint32_t GetClassId() override;
  // The first live camera of that name, ignoring case.
  static ZnCameraNode *GetCamera(const CEBString &name) { return znFindByName(m_Array, name); }

  ZN_LIVE_LIST(ZnCameraNode)
};
