#pragma once

#include "CEBArray.h"
#include "ZnKernelExport.h"
#include "ZnResource.h"

#include <cstdint>

// A stored keyframe clip. What the shelves show of it (its length, the
// logical ids of its channels and how they group by object) is read from the
// head of its stream when it is made, without loading the clip.
class ZNKERNEL_API ZnKeyframeResource : public ZnResource {
public:
  // Type 1; reads "Range", "GroupArray" and "LogicalIdArray" from the start of
  // the stream. What is missing keeps its default (range 0, empty arrays).
  explicit ZnKeyframeResource(CEBStream *stream);
  ZnKeyframeResource(const ZnKeyframeResource &other) = default;
  ZnKeyframeResource &operator=(const ZnKeyframeResource &other) = default;
  ~ZnKeyframeResource() override;

  float GetRange() const { return m_Range; }
  CEBArray<int32_t> *GetGroupArray() { return &m_GroupArray; }
  CEBArray<uint32_t> *GetLogicalIdArray() { return &m_LogicalIdArray; }

private:
  CEBArray<int32_t> m_GroupArray{64};
  CEBArray<uint32_t> m_LogicalIdArray{64};
  float m_Range = 0.0f;
};
