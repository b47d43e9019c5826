#pragma once

#include <cstdint>
#include <vector>

#include "ZnKeyframe.h"

// The keyframes of the keyed channels: besides time and value they carry how
// the value goes on towards the next key (Type), a slope into and out of the
// key per component, and whether the editors keep those slopes apart
// (Broken). Nine classes share this body; they differ in class id only.
class ZnxTangentKeyframe : public ZnKeyframe {
public:
  // Interpolation codes of Type.
  enum : uint32_t { TypeHold = 1, TypeLinear = 2, TypeCubic = 3 };
  // Parameter ids of GetParameter and SetParameter.
  enum : uint32_t { ParamType = 1792, ParamTangent1 = 1793, ParamTangent2 = 1794, ParamBroken = 1795 };

  // Type comes from the preference "DefaultInterpolationType"; no tangent
  // arrays until the key is read.
  explicit ZnxTangentKeyframe(uint32_t classId);
  ~ZnxTangentKeyframe() override;

  uint32_t GetClassId() override { return m_ClassId; }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override;
  bool OnWrite(CEBNodeParser &parser, uint32_t flags) override;
  // Type and Broken travel as the pointer's value, tangents as the address
  // of their arrays.
  void *GetParameter(uint32_t index) override;
  void SetParameter(uint32_t index, void *value) override;

  uint32_t GetInterpolationType() const { return m_Type; }
  void SetInterpolationType(uint32_t type) { m_Type = type; }
  bool IsBroken() const { return m_Broken; }
  // Null until the key has been read (or a tangent has been set).
  double *GetTangent1() { return m_Tangent1.empty() ? nullptr : m_Tangent1.data(); }
  double *GetTangent2() { return m_Tangent2.empty() ? nullptr : m_Tangent2.data(); }
  // Makes both arrays, zero-filled, when they are missing.
  void MakeTangents();

private:
  uint32_t m_ClassId;
  uint32_t m_Type;
  bool m_Broken = false;
  std::vector<double> m_Tangent1;
  std::vector<double> m_Tangent2;
};
