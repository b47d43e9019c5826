/*
 * Reads the version note of a file by path, of the program, or of a loaded module by handle or
 * name. Each resolves a file name through the platform layer and fails when version is null.
 */
#include "CEBVersion.h"

#include "platform/EBPlatform.h"

#include <string>

CEBVersion::~CEBVersion() = default;

bool CEBVersion::GetVersionByPathName(const CEBString &path, uint32_t *version) {
  return version && ebplatform::ReadVersionNote(std::string(path.GetView()), version);
}

bool CEBVersion::GetVersion(uint32_t *version) {
  return version && ebplatform::ReadVersionNote(ebplatform::ExecutablePath(), version);
}

bool CEBVersion::GetVersion(void *module, uint32_t *version) {
  return version && ebplatform::ReadVersionNote(ebplatform::ModulePathByHandle(module), version);
}

bool CEBVersion::GetVersionByFileName(const CEBString &moduleName, uint32_t *version) {
  return version && ebplatform::ReadVersionNote(ebplatform::ModulePathByName(moduleName.GetView()), version);
}
