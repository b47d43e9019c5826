#pragma once

#include "CEBPathConverter.h"
#include "CEBPtrArray.h"
#include "CEBString.h"
#include "ZnKernelExport.h"

#include <cstdint>

class CEBRepositoryEntry;
class ZnNode;
class ZnSceneLoader;
class ZnSceneLoaderEntry;

// Keeps the scene formats that plug-ins register (entries derived from class
// 251, in registration order), one cached loader per format, and runs loads
// and saves through them with uniform messages. Relative paths are taken
// from the folder of libKeystone.so.
class ZNKERNEL_API ZnSceneMgr {
public:
  // Flag of GetLoader: a fresh loader, neither looked up in the cache nor put
  // into it; the caller owns its reference.
  static constexpr uint32_t m_NoCacheFlag = 0x1;

  // Follows the repository's entries from now on, those registered already
  // included.
  ZnSceneMgr();
  ZnSceneMgr(const ZnSceneMgr &) = delete;
  ZnSceneMgr &operator=(const ZnSceneMgr &) = delete;
  // Stops following the repository, which may still announce while the
  // library unloads, and releases the cached loaders.
  virtual ~ZnSceneMgr();

  // A loader whose entry accepts the path; null when none does or it cannot
  // be made.
  ZnSceneLoader *GetLoader(CEBString path, uint32_t flags);
  // A loader of that class; null when it cannot be made.
  ZnSceneLoader *GetLoader(uint32_t classId, uint32_t flags);
  bool Load(CEBString path, ZnNode *node);
  // Saves through the loader of that class; false, silently, without one.
  bool Save(CEBString path, ZnNode *node, uint32_t loaderClassId);

  CEBPtrArray<ZnSceneLoaderEntry> *GetEntryArray() { return &m_EntryArray; }
  CEBPtrArray<ZnSceneLoader> *GetLoaderArray() { return &m_LoaderArray; }
  // The absolute form of a path: one that starts with '/' is kept, any other
  // is taken from the folder of libKeystone.so.
  CEBString ToAbsolute(const CEBString &path) const;

protected:
  void OnEntryAdd(CEBRepositoryEntry *entry, uintptr_t data);
  void OnEntryRemove(CEBRepositoryEntry *entry, uintptr_t data);

private:
  CEBPathConverter m_Converter;
  CEBPtrArray<ZnSceneLoaderEntry> m_EntryArray{64};
  CEBPtrArray<ZnSceneLoader> m_LoaderArray{64};
  uint32_t m_AddSignalId = 0;
  uint32_t m_RemoveSignalId = 0;
};
