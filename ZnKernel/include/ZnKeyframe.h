#pragma once

#include "CEBFactoryObject.h"
#include "ZnKernelExport.h"

#include <cstdint>

class ZnInterpolator;

// One key of a channel: a time in milliseconds and a value of count elements
// of a value type (object pointers for class-id types), owned.
class ZNKERNEL_API ZnKeyframe : public CEBFactoryObject {
public:
  static constexpr uint32_t m_ClassId = 112;

  ZnKeyframe();
  ~ZnKeyframe() override;

  uint32_t GetClassId() override;
  // The object pointers of the value when its type is a class-id type from
  // which classId derives.
  void GetReferences(CEBPtrArray<void> *references, uint32_t classId) override;
  // "Input" (required), then "Frame" and "Data" when present.
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  // "Input", "Frame", "Data".
  bool OnWrite(CEBNodeParser &parser, uint32_t flags) override;
  // Extra parameters of subclasses (interpolation type, tangents...).
  virtual void *GetParameter(uint32_t index);
  virtual void SetParameter(uint32_t index, void *value);

  float GetFrame() const { return m_Frame; }
  void *GetData() const { return m_pData; }
  // A new copy of the value.
  void *GetDataC() const;
  uint32_t GetCount() const { return m_Count; }
  uint32_t GetType() const { return m_Type; }

  // Frees the current value and takes p.
  void *SetData(void *p);
  // Copies p into the existing value; returns the value.
  void *SetDataC(void *p);

protected:
  friend class ZnInterpolator;
  void SetFrame(float frame) { m_Frame = frame; }
  // Points every element of an object-pointer value that holds object at
  // null; true when one did.
  bool ForgetObject(const CEBFactoryObject *object);

private:
  void FreeData();

  uint32_t m_Count = 0;
  uint32_t m_Type = 0;
  float m_Frame = 0.0f;
  void *m_pData = nullptr;
};
