#pragma once

#include "ZnUnknown.h"

// An object of the scene tree.
class ZNKERNEL_API ZnNode : public ZnUnknown {
public:
  static constexpr uint32_t m_ClassId = 103;

  uint32_t GetClassId() override;
  // The first live node of that name, ignoring case.
  static ZnNode *GetNode(const CEBString &name) { return znFindByName(m_Array, name); }

  ZN_LIVE_LIST(ZnNode)
};
