#include "ZnResolver.h"

#include "CEBData.h"
#include "ZnContext.h"
#include "ZnUnknown.h"

ZnResolver::ZnResolver() = default;

ZnResolver::~ZnResolver() {
  if (CEBData::GetResolver() == this)
    CEBData::SetResolver(nullptr);
}

void *ZnResolver::Find(CEBString name, uint32_t classId) {
  const CEBPtrArray<ZnUnknown> &objects = *ZnUnknown::GetArray();
  for (int32_t i = 0; i < objects.GetSize(); ++i) {
    ZnUnknown *object = objects[i];
    if (object->IsDerivedFrom(classId) && object->GetName().CompareNoCase(name) == 0)
      return static_cast<CEBFactoryObject *>(object);
  }
  return nullptr;
}

void ZnResolver::Forget(const void *block, std::size_t bytes) {
  const auto *first = static_cast<const unsigned char *>(block);
  for (int32_t i = m_Items.GetSize() - 1; i >= 0; --i) {
    const auto *target = reinterpret_cast<const unsigned char *>(m_Items[i]->GetTarget());
    if (target >= first && target < first + bytes)
      m_Items.RemoveAt(i);
  }
}

void ZnResolver::ForgetIn(const void *block, std::size_t bytes) {
  if (ZnResolver *resolver = ZnContext::GetResolver(); resolver && block && bytes)
    resolver->Forget(block, bytes);
}
