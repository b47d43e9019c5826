/*
 * Finds plug-in files in a folder by case-insensitive pattern and loads each one. A loaded
 * plug-in's factory registers its entries with the repository and is then released. The plug-in
 * stays in m_PluginArray until UnLoadAll unregisters every entry and deletes the plug-ins.
 */
#include "CEBFactoryPluginMgr.h"

#include "CEBLog.h"
#include "CEBRepository.h"
#include "internal/EBLibraryStart.h"
#include "platform/EBPluginLibrary.h"

#include <memory>
#include <string>

template class CEBPtrArray<CEBFactoryPlugin>;

constinit CEBPtrArray<CEBFactoryPlugin> CEBFactoryPluginMgr::m_PluginArray(64);

bool CEBFactoryPluginMgr::LoadAll(const CEBString &folder, const CEBString &pattern) {
  const std::vector<std::string> names = ebplatform::FindFilesNoCase(std::string(folder.GetView()), pattern.GetView());
  if (names.empty())
    return false;
  // A folder given without its closing separator still names its files.
  CEBString prefix = folder;
  if (!prefix.IsEmpty() && prefix.GetAt(prefix.GetLength() - 1) != '/')
    prefix += "/";
  for (const std::string &name : names)
    Load(prefix + name.c_str());
  return true;
}

bool CEBFactoryPluginMgr::Load(const CEBString &path) {
  auto plugin = std::make_unique<CEBFactoryPlugin>();
  if (!plugin->Load(path)) {
    CEBLog::Warning("Could not load plugin [" + path + "]");
    return false;
  }
  CEBFactory *factory = nullptr;
  const bool created = plugin->CreateFactory(&factory);
  if (!created || !factory) {
    // A factory handed out with a false result is still the caller's.
    if (factory)
      factory->Release();
    CEBLog::Warning("Could not create factory of [" + path + "]");
    return false;
  }
  factory->RegisterEntries();
  factory->Release();
  m_PluginArray.AddLast(plugin.release());
  ebStopBeforeLoadedLibrariesGo();
  CEBLog::Info("Plugin [" + path + " loaded");
  return true;
}

void CEBFactoryPluginMgr::UnLoadAll() {
  // Entries are unregistered before the plug-ins that supplied them are deleted.
  CEBRepository::UnRegisterAll();
  m_PluginArray.DeleteAll();
}
