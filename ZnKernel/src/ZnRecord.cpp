/*
 * An array of reference-counted interpolator channels: copies add a reference to each, and the
 * destructor and assignment release them. Channels are looked up by logical id or name and
 * evaluated together at one time. A record is read from or written to a "Record" node with one
 * child per channel, named by its class.
 */
#include "ZnRecord.h"

#include "CEBLog.h"
#include "CEBNodeParser.h"
#include "CEBRepository.h"
#include "ZnDynamicInterpolator.h"
#include "ZnInterpolator.h"

ZnRecord::ZnRecord() : CEBPtrArray<ZnInterpolator>(64) {}

ZnRecord::ZnRecord(const ZnRecord &other) : CEBPtrArray<ZnInterpolator>(other) {
  for (int32_t i = 0; i < GetSize(); ++i)
    if (ZnInterpolator *channel = GetAt(i))
      channel->AddRef();
}

ZnRecord &ZnRecord::operator=(const ZnRecord &other) {
  if (this == &other)
    return *this;
  // New references are taken before the old ones go, so assigning a record that shares channels
  // with this one never drops any to zero midway.
  for (int32_t i = 0; i < other.GetSize(); ++i)
    if (ZnInterpolator *channel = other.GetAt(i))
      channel->AddRef();
  ReleaseAll();
  CEBPtrArray<ZnInterpolator>::operator=(other);
  return *this;
}

ZnRecord::~ZnRecord() { ReleaseAll(); }

void ZnRecord::ReleaseAll() {
  // Released from last to first; null slots are skipped.
  for (int32_t i = GetSize() - 1; i >= 0; --i)
    if (ZnInterpolator *channel = GetAt(i))
      channel->Release();
  RemoveAll(true);
}

// When two channels share a logical id, the first one in the array is returned.
ZnInterpolator *ZnRecord::Get(uint32_t logicalId) const {
  for (int32_t i = 0; i < GetSize(); ++i)
    if (ZnInterpolator *channel = GetAt(i); channel && channel->GetLogicalId() == logicalId)
      return channel;
  return nullptr;
}

ZnInterpolator *ZnRecord::Find(const CEBString &name) const {
  for (int32_t i = 0; i < GetSize(); ++i)
    if (ZnInterpolator *channel = GetAt(i); channel && channel->GetName() == name)
      return channel;
  return nullptr;
}

void *ZnRecord::GetOutputData(uint32_t logicalId) const {
  ZnInterpolator *channel = Get(logicalId);
  return channel ? channel->GetOutputData() : nullptr;
}

void ZnRecord::SetOutputDataE(float time) {
  for (int32_t i = 0; i < GetSize(); ++i)
    if (ZnInterpolator *channel = GetAt(i))
      channel->SetOutputDataE(time);
}

bool ZnRecord::IsDynamic() const {
  for (int32_t i = 0; i < GetSize(); ++i)
    if (ZnInterpolator *channel = GetAt(i); channel && channel->IsDerivedFrom(ZnDynamicInterpolator::m_ClassId))
      return true;
  return false;
}

bool ZnRecord::Read(CEBNodeParser &parser, uint32_t flags) {
  CEBString header;
  return parser.ReadNodeHeader(header, "Record") && parser.EnterNode() && Read(parser, this, flags) &&
         parser.LeaveNode();
}

bool ZnRecord::Write(CEBNodeParser &parser, uint32_t flags) {
  return parser.WriteNodeHeader("Record") && parser.EnterNode(true) && Write(parser, this, flags) &&
         parser.LeaveNode(true);
}

// Reads child nodes while the parser is at a node. A child whose class is unknown, not a channel,
// or fails to build is skipped with a warning. Only a failure to skip a child returns false, and
// channels added before it stay in the array.
bool ZnRecord::Read(CEBNodeParser &parser, CEBPtrArray<ZnInterpolator> *array, uint32_t flags) {
  while (parser.GetType() == CEBNodeParser::TypeNode) {
    CEBString className;
    if (!parser.ReadNodeHeader(className))
      return false;
    // The position just after the header lets the child be skipped whole, however much of it was
    // read.
    const uint32_t brace = parser.GetPosition();
    ZnInterpolator *channel = nullptr;
    // Only channel classes are made from a record: any other class named
    // there would be created for nothing, or worse, taken for a channel.
    CEBRepositoryEntry *entry = CEBRepository::GetEntry(className);
    if (entry && entry->IsDerivedFrom(ZnInterpolator::m_ClassId) && parser.EnterNode()) {
      auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(entry, &parser, flags));
      channel = dynamic_cast<ZnInterpolator *>(object);
      if (!channel && object)
        object->Release();
    }
    // Past the whole child, however much of it the channel read.
    parser.SetPosition(brace);
    if (!parser.SkipNode(0)) {
      // A channel already made is released, so a failed skip does not leak it.
      if (channel)
        channel->Release();
      return false;
    }
    if (channel)
      array->AddLast(channel);
    else
      CEBLog::Warning(CEBString("Failed to load interpolator [") + className + "], skipping");
  }
  return true;
}

// Null slots are left out of the output, so reading it back gives a shorter array without gaps.
bool ZnRecord::Write(CEBNodeParser &parser, CEBPtrArray<ZnInterpolator> *array, uint32_t flags) {
  for (int32_t i = 0; i < array->GetSize(); ++i) {
    ZnInterpolator *channel = array->GetAt(i);
    if (!channel)
      continue;
    if (!parser.WriteNodeHeader(channel->GetClassNameA()) || !parser.EnterNode(true) ||
        !channel->OnWrite(parser, flags) || !parser.LeaveNode(true))
      return false;
  }
  return true;
}
