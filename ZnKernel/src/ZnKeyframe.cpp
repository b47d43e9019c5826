/*
 * Holds one keyframe's value as a typed buffer of m_Count elements, plus its frame number. The
 * buffer is made, copied and freed through CEBData by m_Type, and read and written through
 * CEBNodeParser. Types at or above CEBData::m_FirstObjectType hold arrays of object pointers,
 * which GetReferences reports and ForgetObject clears.
 */
#include "ZnKeyframe.h"

#include "CEBData.h"
#include "CEBNodeParser.h"
#include "CEBRepository.h"

ZnKeyframe::ZnKeyframe() = default;

ZnKeyframe::~ZnKeyframe() { FreeData(); }

uint32_t ZnKeyframe::GetClassId() { return m_ClassId; }

void ZnKeyframe::FreeData() {
  if (!m_pData)
    return;
  CEBData::DeleteData(m_Type, m_pData);
  m_pData = nullptr;
}

void ZnKeyframe::GetReferences(CEBPtrArray<void> *references, uint32_t classId) {
  if (!references || !m_pData || m_Type < CEBData::m_FirstObjectType ||
      !CEBRepository::IsDerivedFrom(classId, m_Type))
    return;
  auto *objects = static_cast<CEBFactoryObject **>(m_pData);
  for (uint32_t i = 0; i < m_Count; ++i)
    references->AddLast(objects[i]);
}

bool ZnKeyframe::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!CEBFactoryObject::OnRead(parser, flags))
    return false;
  uint32_t type = 0, count = 0;
  // A type that the tables cannot make is refused, not guessed at.
  if (!CEBData::ReadInput(parser, &type, &count) || !CEBData::IsInstalled(type))
    return false;
  void *data = CEBData::NewData(type, count);
  if (!data)
    return false;
  // The old buffer is freed only once the new one exists, so a failed NewData leaves the keyframe
  // as it was.
  FreeData();
  m_Type = type;
  m_Count = count;
  m_pData = data;
  // The frame node is optional on read: when absent, m_Frame keeps its earlier value, though
  // OnWrite always writes one.
  if (parser.IsNodeHeader("Frame") && !parser.ReadF32("Frame", m_Frame))
    return false;
  return CEBData::Read(parser, m_Type, m_Count, m_pData);
}

bool ZnKeyframe::OnWrite(CEBNodeParser &parser, uint32_t flags) {
  return CEBFactoryObject::OnWrite(parser, flags) && CEBData::WriteInput(parser, m_Type, m_Count) &&
         parser.WriteF32("Frame", m_Frame) && CEBData::Write(parser, m_Type, m_Count, m_pData);
}

void *ZnKeyframe::GetParameter(uint32_t) { return nullptr; }

void ZnKeyframe::SetParameter(uint32_t, void *) {}

// Returns a fresh buffer that the caller owns; with no current data it is returned as made,
// without a copy.
void *ZnKeyframe::GetDataC() const {
  void *copy = CEBData::NewData(m_Type, m_Count);
  if (copy && m_pData)
    CEBData::CopyData(m_Type, m_Count, m_pData, copy);
  return copy;
}

// Takes over p without checking it against m_Type or m_Count; passing the current buffer again
// frees nothing.
void *ZnKeyframe::SetData(void *p) {
  if (p != m_pData) {
    FreeData();
    m_pData = p;
  }
  return p;
}

// Copies from p into the keyframe's own buffer, so p stays with the caller, and returns that
// buffer.
void *ZnKeyframe::SetDataC(void *p) {
  if (p && m_pData && p != m_pData)
    CEBData::CopyData(m_Type, m_Count, p, m_pData);
  return m_pData;
}

// Matching slots become null while m_Count stays the same, so later readers of the array must
// allow null entries.
bool ZnKeyframe::ForgetObject(const CEBFactoryObject *object) {
  if (!m_pData || m_Type < CEBData::m_FirstObjectType)
    return false;
  bool forgot = false;
  auto *objects = static_cast<CEBFactoryObject **>(m_pData);
  for (uint32_t i = 0; i < m_Count; ++i)
    if (objects[i] == object) {
      objects[i] = nullptr;
      forgot = true;
    }
  return forgot;
}
