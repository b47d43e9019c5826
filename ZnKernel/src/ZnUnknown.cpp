/*
 * Holds a record of interpolator channels. It reads and writes them after the base object's
 * fields, evaluates them at a given time, and asks them for the references they hold.
 */
#include "ZnUnknown.h"

#include "CEBNodeParser.h"
#include "ZnInterpolator.h"

ZnUnknown::ZnUnknown() = default;

ZnUnknown::ZnUnknown(const ZnUnknown &other) = default;

ZnUnknown &ZnUnknown::operator=(const ZnUnknown &other) = default;

ZnUnknown::~ZnUnknown() = default;

uint32_t ZnUnknown::GetClassId() { return m_ClassId; }

void ZnUnknown::GetReferences(CEBPtrArray<void> *references, uint32_t flags) {
  for (int32_t i = 0; i < m_Record.GetSize(); ++i)
    m_Record[i]->GetReferences(references, flags);
}

// Both parts are optional but must come in this order. A Name header whose string fails to read
// fails the whole read.
bool ZnUnknown::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!CEBFactoryObject::OnRead(parser, flags))
    return false;
  if (parser.IsNodeHeader("Name")) {
    CEBString name;
    if (!parser.ReadString("Name", name))
      return false;
    SetName(name);
  }
  if (parser.IsNodeHeader("Record"))
    return m_Record.Read(parser, flags);
  return true;
}

bool ZnUnknown::OnWrite(CEBNodeParser &parser, uint32_t flags) {
  // The && chain stops at the first failed step, so nothing after it is written.
  return CEBFactoryObject::OnWrite(parser, flags) && parser.WriteString("Name", GetName()) &&
         m_Record.Write(parser, flags);
}

void ZnUnknown::OnUpdate(float time, uint32_t) {
  for (int32_t i = 0; i < m_Record.GetSize(); ++i) {
    ZnInterpolator *channel = m_Record[i];
    // A channel without an output buffer gets one, which it keeps.
    if (void *buffer = channel->MakeOutputData())
      channel->EvaluateOutput(time, buffer);
  }
}

// Asks the elements of m_Array, not the record, for their references.
void ZnUnknown::GetAllReferences(CEBPtrArray<void> *references, uint32_t flags) {
  for (int32_t i = 0; i < m_Array.GetSize(); ++i)
    m_Array[i]->GetReferences(references, flags);
}
