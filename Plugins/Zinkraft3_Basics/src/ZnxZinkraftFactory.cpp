#include "ZnxZinkraftFactory.h"

#include <span>

#include "CEBFactoryObject.h"
#include "CEBRepository.h"
#include "ZnxAnimationLengthHook.h"
#include "ZnxZinkraftClassTable.h"

ZnxZinkraftFactory::ZnxZinkraftFactory() = default;

ZnxZinkraftFactory::~ZnxZinkraftFactory() = default;

CEBFactoryObject *ZnxZinkraftFactory::CreateObject(uint32_t classId) {
  return ebCreateFromTable(ZnxZinkraftClassTable(), classId, [classId](const ZnxZinkraftClassRow &row) {
    return row.create ? row.create(classId) : nullptr;
  });
}

bool ZnxZinkraftFactory::RegisterEntries() {
  // Row by row, so that one refused row does not hide behind a later
  // accepted one.
  bool all = true;
  for (const ZnxZinkraftClassRow &row : ZnxZinkraftClassTable())
    all = ebRegisterTable(this, std::span(&row, 1), ZnxMakeZinkraftEntry) && all;
  return all;
}

namespace {

// The library's attachment: the hook connects once per process, and leaves
// with the library's code.
struct Attachment {
  Attachment() { ZnxAnimationLengthHook::Attach(); }
  ~Attachment() { ZnxAnimationLengthHook::Detach(); }
  Attachment(const Attachment &) = delete;
  Attachment &operator=(const Attachment &) = delete;
} g_Attachment;

} // namespace

ZN_PLUGIN_EXPORT bool znCreateFactory(CEBFactory **factory) { return ebCreateFactory<ZnxZinkraftFactory>(factory); }
