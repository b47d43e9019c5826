/*
 * Adds an interpolation type, two per-component slope arrays and a broken flag to a keyframe. The
 * arrays are sized by GetCount and zero-filled, either on each read or by MakeTangents. OnRead and
 * OnWrite handle the extra fields after the base ones, and GetParameter and SetParameter expose
 * them by parameter id.
 */
#include "ZnxTangentKeyframe.h"

#include <algorithm>

#include "CEBNodeParser.h"
#include "CEBRegistry.h"

namespace {
constexpr const char *kDefaultTypeKey = "DefaultInterpolationType";
} // namespace

ZnxTangentKeyframe::ZnxTangentKeyframe(uint32_t classId)
    : m_ClassId(classId), m_Type(CEBRegistry::Getu32(kDefaultTypeKey)) {}

ZnxTangentKeyframe::~ZnxTangentKeyframe() = default;

void ZnxTangentKeyframe::MakeTangents() {
  const std::size_t count = GetCount();
  // Only an array of the wrong length is replaced, and then by zeros, so a change of count drops
  // the former slopes.
  if (m_Tangent1.size() != count)
    m_Tangent1.assign(count, 0.0);
  if (m_Tangent2.size() != count)
    m_Tangent2.assign(count, 0.0);
}

bool ZnxTangentKeyframe::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnKeyframe::OnRead(parser, flags))
    return false;
  // Read again, the key starts from fresh arrays of its (new) count.
  const std::size_t count = GetCount();
  m_Tangent1.assign(count, 0.0);
  m_Tangent2.assign(count, 0.0);
  // The extra fields are optional as a group. Without a Type header the key keeps zero slopes and
  // its current Type; with one, Type and both tangents must read.
  if (!parser.IsNodeHeader("Type"))
    return true;
  if (!parser.ReadU32("Type", m_Type) || !parser.ReadF64("Tangent 1", m_Tangent1.data(), GetCount()) ||
      !parser.ReadF64("Tangent 2", m_Tangent2.data(), GetCount()))
    return false;
  if (!parser.IsNodeHeader("Broken"))
    return true;
  return parser.ReadBOOL("Broken", m_Broken);
}

bool ZnxTangentKeyframe::OnWrite(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnKeyframe::OnWrite(parser, flags))
    return false;
  // An empty array is written as GetCount zeros, so the output always has all four fields; the
  // zeros vector stays empty when both arrays exist.
  const std::vector<double> zeros(m_Tangent1.empty() || m_Tangent2.empty() ? GetCount() : 0, 0.0);
  const double *t1 = m_Tangent1.empty() ? zeros.data() : m_Tangent1.data();
  const double *t2 = m_Tangent2.empty() ? zeros.data() : m_Tangent2.data();
  return parser.WriteU32("Type", m_Type) && parser.WriteF64("Tangent 1", t1, GetCount()) &&
         parser.WriteF64("Tangent 2", t2, GetCount()) && parser.WriteBOOL("Broken", m_Broken);
}

void *ZnxTangentKeyframe::GetParameter(uint32_t index) {
  switch (index) {
  case ParamType:
    return reinterpret_cast<void *>(static_cast<uintptr_t>(m_Type));
  case ParamTangent1:
    return GetTangent1();
  case ParamTangent2:
    return GetTangent2();
  case ParamBroken:
    return reinterpret_cast<void *>(static_cast<uintptr_t>(m_Broken ? 1 : 0));
  default:
    return nullptr;
  }
}

void ZnxTangentKeyframe::SetParameter(uint32_t index, void *value) {
  switch (index) {
  case ParamType:
    m_Type = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(value));
    break;
  case ParamTangent1:
  case ParamTangent2: {
    if (!value)
      break;
    // A key that has not been read yet gets its arrays first.
    MakeTangents();
    const auto *source = static_cast<const double *>(value);
    std::copy_n(source, GetCount(), index == ParamTangent1 ? m_Tangent1.data() : m_Tangent2.data());
    break;
  }
  case ParamBroken:
    // Only the low byte counts: a value of 0x100 gives false, and 0x101 gives true.
    m_Broken = (reinterpret_cast<uintptr_t>(value) & 0xFF) != 0;
    break;
  default:
    break;
  }
}
