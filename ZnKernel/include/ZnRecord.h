#pragma once

#include "CEBPtrArray.h"
#include "ZnKernelExport.h"

#include <cstdint>

class CEBNodeParser;
class CEBString;
class ZnInterpolator;

// The animated channels of one kernel object, in insertion order (the order
// of the node text when read). The record owns one reference of every
// channel in it; lookups return the first match.
class ZNKERNEL_API ZnRecord : public CEBPtrArray<ZnInterpolator> {
public:
  ZnRecord();
  // The copy holds the same channels, each with a reference of its own.
  ZnRecord(const ZnRecord &other);
  ZnRecord &operator=(const ZnRecord &other);
  // Releases every channel, last to first.
  ~ZnRecord() override;

  ZnInterpolator *Get(uint32_t logicalId) const;
  ZnInterpolator *Find(uint32_t logicalId) const { return Get(logicalId); }
  // By name, case-sensitively.
  ZnInterpolator *Find(const CEBString &name) const;
  void *GetOutputData(uint32_t logicalId) const;
  // Every channel's output at time into its output buffer.
  void SetOutputDataE(float time);
  // Whether any channel is a dynamic one.
  bool IsDynamic() const;
  // Releases every channel and empties the record.
  void ReleaseAll();

  // The node "Record" holding one node per channel, headed by its class name.
  bool Read(CEBNodeParser &parser, uint32_t flags);
  bool Write(CEBNodeParser &parser, uint32_t flags);
  // The body of that node, for any array of channels. Reading appends; a
  // child that is no channel class is skipped with a warning.
  static bool Read(CEBNodeParser &parser, CEBPtrArray<ZnInterpolator> *array, uint32_t flags);
  static bool Write(CEBNodeParser &parser, CEBPtrArray<ZnInterpolator> *array, uint32_t flags);
};
