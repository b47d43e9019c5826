#pragma once

#include "CEBNameable.h"
#include "ZnClassEvent.h"
#include "ZnKernelExport.h"
#include "ZnRecord.h"

#include <cstdint>


// The base of every object of a scene: a named factory object with a record
// of animated channels that it can bring to any point in time. Every live
// kernel object is in ZnUnknown's live list.
class ZNKERNEL_API ZnUnknown : public CEBNameable<CEBFactoryObject> {
public:
  static constexpr uint32_t m_ClassId = 102;

  ZnUnknown();
  // The copy shares the channels of the source, with a reference of its own
  // on each.
  ZnUnknown(const ZnUnknown &other);
  ZnUnknown &operator=(const ZnUnknown &other);
  ~ZnUnknown() override;

  uint32_t GetClassId() override;
  void GetReferences(CEBPtrArray<void> *references, uint32_t flags) override;
  // Optional "Name" and "Record" after the base part.
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  // "Name", then the record (always, even when empty).
  bool OnWrite(CEBNodeParser &parser, uint32_t flags) override;
  // Evaluates every channel of the record at time into its output buffer (a
  // channel without one gets it made).
  virtual void OnUpdate(float time, uint32_t flags);

  ZnRecord &GetRecord() { return m_Record; }

  // GetReferences of every live kernel object, in list order.
  static void GetAllReferences(CEBPtrArray<void> *references, uint32_t flags);

  ZN_LIVE_LIST(ZnUnknown)

private:
  ZnRecord m_Record;
};
