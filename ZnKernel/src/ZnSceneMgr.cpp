/*
 * Finds and runs the scene loaders that read a scene file into a node tree or write one out. The
 * manager listens to the class repository's add and remove events and lists the entries of loader
 * classes that carry a format entry. A request for a loader, by path or by class id, first tries
 * loaders already made, then creates one from the repository and may keep it for reuse. Relative
 * paths are resolved against the base directory set in the constructor. Load and Save resolve the
 * path, pick a loader, call it and log when none is found or it fails.
 */
#include "ZnSceneMgr.h"

#include "CEBFileStream.h"
#include "CEBLog.h"
#include "CEBRepository.h"
#include "CEBSignal.h"
#include "ZnSceneLoader.h"
#include "ZnSceneLoaderEntry.h"

#include <filesystem>
#include <memory>
#include <string>

ZnSceneMgr::ZnSceneMgr() {
  // Relative paths passed to ToAbsolute are joined to this directory.
  m_Converter.SetBaseDirectory(CEBPathConverter::GetModuleDirectory(CEBString("Keystone.dll")));
  const auto data = uintptr_t(0);
  // Both listeners carry 0 as their data; the repository takes the raw pointers from release() and
  // returns the ids that the destructor uses to take them out again.
  auto add = std::make_unique<CEBSignalM<ZnSceneMgr, CEBRepositoryEntry *>>(this, &ZnSceneMgr::OnEntryAdd, data);
  auto remove =
      std::make_unique<CEBSignalM<ZnSceneMgr, CEBRepositoryEntry *>>(this, &ZnSceneMgr::OnEntryRemove, data);
  m_AddSignalId = CEBRepository::OnEntryAddConnectSignal(add.release());
  m_RemoveSignalId = CEBRepository::OnEntryRemoveConnectSignal(remove.release());
  // Entries registered before the manager existed never fire the add event, so they are replayed
  // through OnEntryAdd once the listeners are connected.
  CEBPtrArray<CEBRepositoryEntry> *entries = CEBRepository::GetEntries();
  for (int32_t i = 0; i < entries->GetSize(); ++i)
    OnEntryAdd(entries->GetAt(i), data);
}

namespace {

// Takes the callback with that id out of a class-wide event, which leaves
// the callback object to its listener.
void DisconnectAndDelete(CEBPtrArray<CEBSignal> &array, uint32_t id) {
  for (int32_t i = 0; i < array.GetSize(); ++i)
    if (CEBSignal *signal = array.GetAt(i); signal && signal->GetId() == id) {
      // The signal leaves the array before it is deleted, so the array never holds a freed
      // pointer; only the first match is removed.
      array.RemoveAt(i);
      delete signal;
      return;
    }
}

} // namespace

ZnSceneMgr::~ZnSceneMgr() {
  DisconnectAndDelete(CEBRepository::OnEntryAddSignalArray, m_AddSignalId);
  DisconnectAndDelete(CEBRepository::OnEntryRemoveSignalArray, m_RemoveSignalId);
  // Cached loaders are released from last to first, then the array is emptied; loaders handed out
  // uncached were never stored here and are not released.
  for (int32_t i = m_LoaderArray.GetSize() - 1; i >= 0; --i)
    if (ZnSceneLoader *loader = m_LoaderArray.GetAt(i))
      loader->Release();
  m_LoaderArray.RemoveAll(true);
}

void ZnSceneMgr::OnEntryAdd(CEBRepositoryEntry *entry, uintptr_t) {
  // Only entries of classes derived from ZnSceneLoader are kept, and only when the entry is a
  // ZnSceneLoaderEntry, whose Supports decides which paths it takes.
  if (!entry || !entry->IsDerivedFrom(ZnSceneLoader::m_ClassId))
    return;
  if (auto *format = dynamic_cast<ZnSceneLoaderEntry *>(entry))
    m_EntryArray.AddLast(format);
  else
    CEBLog::Warning(CEBString("[") + entry->GetClassNameA() + "] derives from ZnSceneLoader but has no format entry");
}

void ZnSceneMgr::OnEntryRemove(CEBRepositoryEntry *entry, uintptr_t) {
  if (!entry || !entry->IsDerivedFrom(ZnSceneLoader::m_ClassId))
    return;
  // An entry that was never listed casts to null, which the array never holds. Loaders already
  // made from the entry stay cached; GetLoader skips any whose entry is gone.
  m_EntryArray.RemoveFirst(dynamic_cast<ZnSceneLoaderEntry *>(entry), 0);
}

CEBString ZnSceneMgr::ToAbsolute(const CEBString &path) const {
  // A path starting with '/' comes back unchanged; any other is appended to the base directory and
  // lexically normalized, e.g. base /srv/app with scenes/../a.scn gives /srv/app/a.scn.
  const std::string_view text = path.GetView();
  if (!text.empty() && text.front() == '/')
    return path;
  const std::filesystem::path joined =
      (std::filesystem::path(std::string(m_Converter.GetBaseDirectory().GetView())) / std::string(text))
          .lexically_normal();
  return CEBString(std::string_view(joined.native()));
}

ZnSceneLoader *ZnSceneMgr::GetLoader(CEBString path, uint32_t flags) {
  path = ToAbsolute(path);
  // Without the m_NoCacheFlag bit the call both searches and extends m_LoaderArray; with it a
  // fresh loader is made and not kept.
  const bool cached = !(flags & m_NoCacheFlag);
  if (cached)
    for (int32_t i = 0; i < m_LoaderArray.GetSize(); ++i) {
      ZnSceneLoader *loader = m_LoaderArray.GetAt(i);
      // A loader whose class was unregistered since has no entry to ask.
      auto *entry = loader ? dynamic_cast<ZnSceneLoaderEntry *>(loader->GetEntry()) : nullptr;
      if (entry && entry->Supports(path))
        return loader;
    }
  // Entries are tried in registration order and the first whose Supports accepts the path decides:
  // if its instance isn't a ZnSceneLoader, the object is released and null returned without trying
  // later entries.
  for (int32_t i = 0; i < m_EntryArray.GetSize(); ++i) {
    ZnSceneLoaderEntry *entry = m_EntryArray.GetAt(i);
    if (!entry->Supports(path))
      continue;
    auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(entry, nullptr, 0));
    auto *loader = dynamic_cast<ZnSceneLoader *>(object);
    if (!loader && object)
      object->Release();
    if (loader && cached)
      m_LoaderArray.AddLast(loader);
    return loader;
  }
  return nullptr;
}

ZnSceneLoader *ZnSceneMgr::GetLoader(uint32_t classId, uint32_t flags) {
  const bool cached = !(flags & m_NoCacheFlag);
  if (cached)
    for (int32_t i = 0; i < m_LoaderArray.GetSize(); ++i)
      if (ZnSceneLoader *loader = m_LoaderArray.GetAt(i); loader && loader->GetClassId() == classId)
        return loader;
  // By class id the repository creates the instance directly, whether or not that class is listed
  // in m_EntryArray.
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, nullptr, 0));
  auto *loader = dynamic_cast<ZnSceneLoader *>(object);
  if (!loader && object)
    object->Release();
  if (loader && cached)
    m_LoaderArray.AddLast(loader);
  return loader;
}

bool ZnSceneMgr::Load(CEBString path, ZnNode *node) {
  path = ToAbsolute(path);
  // Load requires the file to exist before picking a loader; Save has no such check.
  if (!CEBFileStream::IsFile(path)) {
    CEBLog::Warning(CEBString("[") + path + "] does not exist");
    return false;
  }
  ZnSceneLoader *loader = GetLoader(path, 2);
  if (!loader) {
    CEBLog::Warning(CEBString("Could not find appropriate loader for [") + path + "] out of [" +
                    m_EntryArray.GetSize() + "] loaders");
    return false;
  }
  if (loader->Load(path, node))
    return true;
  CEBLog::Error(CEBString("[") + loader->GetPopularName() + "] could not load [" + path + "]");
  return false;
}

bool ZnSceneMgr::Save(CEBString path, ZnNode *node, uint32_t loaderClassId) {
  path = ToAbsolute(path);
  ZnSceneLoader *loader = GetLoader(loaderClassId, 2);
  // A class id that yields no loader fails without a log line, unlike Load.
  if (!loader)
    return false;
  if (loader->Save(path, node))
    return true;
  CEBLog::Error(CEBString("[") + loader->GetPopularName() + "] could not save [" + path + "]");
  return false;
}
