/*
 * Finds and caches plugin objects from the repository, namely primitive and transformation
 * canvases, surface loaders and converters, filing each entry by ancestor id as the repository
 * adds and removes it. Callers ask for a canvas or loader that supports a format or file; cached
 * instances sit beside their entries in parallel arrays and are released when their class leaves.
 * LoadStatic loads images through a loader and records the surfaces by path so later loads share
 * them. Under a memory limit the least recently used reloadable surfaces lose their pixels and are
 * read again through ExNoData when next locked.
 */
#include "CEBSurfaceMgr.h"

#include <limits>

#include "CEBCanvasEntry.h"
#include "CEBImagePath.h"
#include "CEBLog.h"
#include "CEBPrimitiveCanvas.h"
#include "CEBRepository.h"
#include "CEBStaticSurfaceLoader.h"
#include "CEBStaticSurfaceLoaderEntry.h"
#include "CEBSurface.h"
#include "CEBSurfaceConverter.h"
#include "CEBSurfaceConverterEntry.h"
#include "CEBTransformationCanvas.h"

namespace {

// Ancestor ids by which the manager files the repository's entries.
constexpr uint32_t kStaticLoaderId = 104;
constexpr uint32_t kConverterId = 140;
constexpr uint32_t kPrimitiveCanvasId = 141;
constexpr uint32_t kTransformationCanvasId = 142;

using EntrySignal = CEBSignalM<CEBSurfaceMgr, CEBRepositoryEntry *>;

// Makes an instance of the entry's class and returns it as T; an object of another type is
// released and null is returned instead.
template <class T> T *instantiate(CEBRepositoryEntry *entry) {
  auto object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(entry, nullptr, 0));
  if (!object)
    return nullptr;
  auto typed = dynamic_cast<T *>(object);
  if (!typed)
    object->Release();
  return typed;
}

// Surfaces that a loader appended beyond those the manager keeps belong to
// nobody: free them.
void freeSurfacesFrom(CEBPtrArray<CEBSurface> &surfaces, int32_t first) {
  // Trims from the end down to first entries; a surface with references is released, one with none
  // is deleted, and null slots are just removed.
  while (surfaces.GetSize() > first) {
    CEBSurface *surface = surfaces.GetLast();
    surfaces.RemoveLast();
    if (!surface)
      continue;
    if (surface->GetRef() > 0)
      surface->Release();
    else
      delete surface;
  }
}

} // namespace

// Connects to repository and surface events, then replays every entry already in the repository,
// so classes registered before the manager exists are filed too. Each signal carries the manager's
// address as its data.
CEBSurfaceMgr::CEBSurfaceMgr() {
  SetBaseDirectory(GetModuleDirectory(CEBString("Keystone")));
  m_EntryAddSignal = std::make_unique<EntrySignal>(this, &CEBSurfaceMgr::OnEntryAdd, reinterpret_cast<uintptr_t>(this));
  m_EntryRemoveSignal =
      std::make_unique<EntrySignal>(this, &CEBSurfaceMgr::OnEntryRemove, reinterpret_cast<uintptr_t>(this));
  CEBRepository::OnEntryAddConnectSignal(m_EntryAddSignal.get());
  CEBRepository::OnEntryRemoveConnectSignal(m_EntryRemoveSignal.get());
  m_SurfaceRemoveSignal = std::make_unique<CEBSignalM<CEBSurfaceMgr, CEBSurface *>>(
      this, &CEBSurfaceMgr::OnSurfaceRemove, reinterpret_cast<uintptr_t>(this));
  CEBSurface::OnRemoveConnectSignal(m_SurfaceRemoveSignal.get());
  CEBPtrArray<CEBRepositoryEntry> *entries = CEBRepository::GetEntries();
  for (int32_t i = 0; i < entries->GetSize(); ++i)
    OnEntryAdd(entries->GetAt(i), reinterpret_cast<uintptr_t>(this));
}

// Disconnects first, so no repository or surface event reaches a manager being torn down.
CEBSurfaceMgr::~CEBSurfaceMgr() {
  CEBRepository::OnEntryAddDisconnectSignalById(m_EntryAddSignal->GetId());
  CEBRepository::OnEntryRemoveDisconnectSignalById(m_EntryRemoveSignal->GetId());
  CEBSurface::OnRemoveDisconnectSignalById(m_SurfaceRemoveSignal->GetId());
  // Instances of classes whose entries went were let go with them; the
  // others' code is still loaded.
  m_PrimitiveCanvasCache.ReleaseAll();
  m_StaticLoaderCache.ReleaseAll();
  m_TransformationCanvasCache.ReleaseAll();
  // Cached surfaces may outlive the manager: they must not call back into it.
  for (CEBStaticSurfaceData &record : m_StaticSurfaceArray)
    if (record.m_Surface)
      record.m_Surface->SetReloadHandler(nullptr);
}

// The first ancestor that matches, in the order tested, decides the list, so an entry is filed in
// one list at most.
void CEBSurfaceMgr::OnEntryAdd(CEBRepositoryEntry *entry, uintptr_t) {
  if (!entry)
    return;
  // An entry that claims an ancestor without being of its entry class could
  // not be asked what it supports: it is left out.
  if (entry->IsDerivedFrom(kPrimitiveCanvasId)) {
    if (auto canvas = dynamic_cast<CEBCanvasEntry *>(entry))
      m_PrimitiveCanvasEntries.AddLast(canvas);
  } else if (entry->IsDerivedFrom(kStaticLoaderId)) {
    if (auto loader = dynamic_cast<CEBStaticSurfaceLoaderEntry *>(entry))
      m_StaticLoaderEntries.AddLast(loader);
  } else if (entry->IsDerivedFrom(kConverterId)) {
    if (auto converter = dynamic_cast<CEBSurfaceConverterEntry *>(entry))
      m_ConverterEntries.AddLast(converter);
  } else if (entry->IsDerivedFrom(kTransformationCanvasId)) {
    if (auto canvas = dynamic_cast<CEBCanvasEntry *>(entry))
      m_TransformationCanvasEntries.AddLast(canvas);
  }
}

// Tests ancestors in the same order as OnEntryAdd, then drops cached instances of the class
// whichever list held it.
void CEBSurfaceMgr::OnEntryRemove(CEBRepositoryEntry *entry, uintptr_t) {
  if (!entry)
    return;
  if (entry->IsDerivedFrom(kPrimitiveCanvasId))
    m_PrimitiveCanvasEntries.RemoveFirst(dynamic_cast<CEBCanvasEntry *>(entry));
  else if (entry->IsDerivedFrom(kStaticLoaderId))
    m_StaticLoaderEntries.RemoveFirst(dynamic_cast<CEBStaticSurfaceLoaderEntry *>(entry));
  else if (entry->IsDerivedFrom(kConverterId))
    m_ConverterEntries.RemoveFirst(dynamic_cast<CEBSurfaceConverterEntry *>(entry));
  else if (entry->IsDerivedFrom(kTransformationCanvasId))
    m_TransformationCanvasEntries.RemoveFirst(dynamic_cast<CEBCanvasEntry *>(entry));
  DropCachedInstances(entry);
}

namespace {

// Takes the instances of the class out of a cache and releases them while
// the code of their class is still loaded.
template <class T> void dropInstances(CEBPtrArray<T> &cache, CEBPtrArray<CEBRepositoryEntry> &entries,
                                      CEBRepositoryEntry *entry) {
  // Walks backwards so RemoveAt does not shift entries still to be visited; cache and entries stay
  // index-aligned.
  for (int32_t i = cache.GetSize() - 1; i >= 0; --i) {
    if (entries.GetAt(i) != entry)
      continue;
    T *instance = cache.GetAt(i);
    cache.RemoveAt(i);
    entries.RemoveAt(i);
    instance->Release();
  }
}

} // namespace

void CEBSurfaceMgr::DropCachedInstances(CEBRepositoryEntry *entry) {
  // A record whose loader goes can no longer reload its surface; the
  // collection then keeps its pixels.
  for (int32_t i = 0; i < m_StaticLoaderCache.GetSize(); ++i) {
    if (m_StaticLoaderCacheEntries.GetAt(i) != entry)
      continue;
    for (CEBStaticSurfaceData &record : m_StaticSurfaceArray)
      if (record.m_Loader == m_StaticLoaderCache.GetAt(i))
        record.m_Loader = nullptr;
  }
  dropInstances(m_PrimitiveCanvasCache, m_PrimitiveCanvasCacheEntries, entry);
  dropInstances(m_StaticLoaderCache, m_StaticLoaderCacheEntries, entry);
  dropInstances(m_TransformationCanvasCache, m_TransformationCanvasCacheEntries, entry);
}

// Asks the entry of each cached instance first, then makes an instance of the first registered
// entry that supports the request. A cached instance stays held by the cache; with Uncached the
// new instance is not stored and the manager keeps no hold on it. A null format gives null.
template <class Canvas>
Canvas *CEBSurfaceMgr::GetCanvas(CEBPtrArray<Canvas> &cache, CEBPtrArray<CEBRepositoryEntry> &cacheEntries,
                                 CEBPtrArray<CEBCanvasEntry> &entries, CEBFormat *format, uint32_t blendMode,
                                 uint32_t operation, uint32_t source, uint32_t flags) {
  if (!format)
    return nullptr;
  const bool cached = (flags & Uncached) == 0;
  if (cached) {
    for (int32_t i = 0; i < cache.GetSize(); ++i)
      if (static_cast<CEBCanvasEntry *>(cacheEntries.GetAt(i))->Supports(format, blendMode, operation, source))
        return cache.GetAt(i);
  }
  for (int32_t i = 0; i < entries.GetSize(); ++i) {
    CEBCanvasEntry *entry = entries.GetAt(i);
    if (!entry->Supports(format, blendMode, operation, source))
      continue;
    Canvas *canvas = instantiate<Canvas>(entry);
    if (!canvas)
      continue;
    if (cached) {
      cache.AddLast(canvas);
      cacheEntries.AddLast(entry);
    }
    return canvas;
  }
  return nullptr;
}

CEBPrimitiveCanvas *CEBSurfaceMgr::GetPrimitiveCanvas(CEBFormat *format, uint32_t blendMode, uint32_t operation,
                                                      uint32_t source, uint32_t flags) {
  return GetCanvas(m_PrimitiveCanvasCache, m_PrimitiveCanvasCacheEntries, m_PrimitiveCanvasEntries, format,
                   blendMode, operation, source, flags);
}

CEBTransformationCanvas *CEBSurfaceMgr::GetTransformationCanvas(CEBFormat *format, uint32_t blendMode,
                                                                uint32_t operation, uint32_t source,
                                                                uint32_t flags) {
  return GetCanvas(m_TransformationCanvasCache, m_TransformationCanvasCacheEntries, m_TransformationCanvasEntries,
                   format, blendMode, operation, source, flags);
}

// Converters are never cached: each call makes a new instance, and the Convert methods release it
// after use; the third argument is unused.
CEBSurfaceConverter *CEBSurfaceMgr::GetConverter(CEBFormat *from, CEBFormat *to, uint32_t) {
  if (!from || !to)
    return nullptr;
  for (int32_t i = 0; i < m_ConverterEntries.GetSize(); ++i) {
    CEBSurfaceConverterEntry *entry = m_ConverterEntries.GetAt(i);
    if (!entry->SupportsConversion(from, to))
      continue;
    if (CEBSurfaceConverter *converter = instantiate<CEBSurfaceConverter>(entry))
      return converter;
  }
  return nullptr;
}

// The converter is chosen by the surface's current format and the target format.
bool CEBSurfaceMgr::Convert(CEBSurface *surface, CEBFormat *format) {
  if (!surface || !format)
    return false;
  CEBSurfaceConverter *converter = GetConverter(surface->GetFormat(), format);
  if (!converter)
    return false;
  const bool converted = converter->Convert(surface, format);
  converter->Release();
  return converted;
}

bool CEBSurfaceMgr::Convert(CEBSurface *source, CEBSurface *destination) {
  if (!source || !destination)
    return false;
  CEBSurfaceConverter *converter = GetConverter(source->GetFormat(), destination->GetFormat());
  if (!converter)
    return false;
  const bool converted = converter->Convert(source, destination);
  converter->Release();
  return converted;
}

// The path is made absolute before matching, so relative and absolute names of one file reach the
// same loader. Cached loaders are asked first; otherwise the first supporting entry in
// registration order is instantiated.
CEBStaticSurfaceLoader *CEBSurfaceMgr::GetStaticLoader(CEBString path, uint32_t flags) {
  path = RelToAbs(path);
  const bool cached = (flags & Uncached) == 0;
  if (cached) {
    for (int32_t i = 0; i < m_StaticLoaderCache.GetSize(); ++i)
      if (static_cast<CEBStaticSurfaceLoaderEntry *>(m_StaticLoaderCacheEntries.GetAt(i))->SupportsFile(path))
        return m_StaticLoaderCache.GetAt(i);
  }
  for (int32_t i = 0; i < m_StaticLoaderEntries.GetSize(); ++i) {
    CEBStaticSurfaceLoaderEntry *entry = m_StaticLoaderEntries.GetAt(i);
    if (!entry->SupportsFile(path))
      continue;
    CEBStaticSurfaceLoader *loader = instantiate<CEBStaticSurfaceLoader>(entry);
    if (!loader)
      continue;
    if (cached) {
      m_StaticLoaderCache.AddLast(loader);
      m_StaticLoaderCacheEntries.AddLast(entry);
    }
    return loader;
  }
  return nullptr;
}

// The cached lookup matches the class id exactly.
CEBStaticSurfaceLoader *CEBSurfaceMgr::GetStaticLoader(uint32_t classId, uint32_t flags) {
  const bool cached = (flags & Uncached) == 0;
  if (cached) {
    for (int32_t i = 0; i < m_StaticLoaderCache.GetSize(); ++i)
      if (m_StaticLoaderCacheEntries.GetAt(i)->GetClassId() == classId)
        return m_StaticLoaderCache.GetAt(i);
  }
  // Only a loader class may be made here: an id of another kind of class
  // would be called as a loader.
  CEBRepositoryEntry *entry = CEBRepository::GetEntry(classId, kStaticLoaderId);
  if (!entry || !dynamic_cast<CEBStaticSurfaceLoaderEntry *>(entry))
    return nullptr;
  CEBStaticSurfaceLoader *loader = instantiate<CEBStaticSurfaceLoader>(entry);
  if (loader && cached) {
    m_StaticLoaderCache.AddLast(loader);
    m_StaticLoaderCacheEntries.AddLast(entry);
  }
  return loader;
}

namespace {

CEBString popularNameOf(CEBStaticSurfaceLoader *loader) {
  CEBRepositoryEntry *entry = loader ? loader->GetEntry() : nullptr;
  return entry ? entry->GetPopularName() : CEBString("CEBSurfaceMgr");
}

} // namespace

// Cache hits match the absolute path without regard to case and append just the first recorded
// surface of that name, with no new load.
bool CEBSurfaceMgr::LoadStatic(CEBString path, CEBPtrArray<CEBSurface> *surfaces, uint32_t flags,
                               uint32_t loaderArgument) {
  if (!surfaces)
    return false;
  path = RelToAbs(path);
  const bool cached = (flags & Uncached) == 0;
  if (cached) {
    for (CEBStaticSurfaceData &record : m_StaticSurfaceArray) {
      if (record.m_Surface && record.m_Name.IsEqualNoCase(path)) {
        surfaces->AddLast(record.m_Surface);
        return true;
      }
    }
  }

  // A "#" part may name one image of the file; the file is what must exist.
  if (!CEBImagePath(path).Exists()) {
    CEBLog::Warning(CEBString("[") + path + "] does not exist");
    return false;
  }

  CEBStaticSurfaceLoader *loader = GetStaticLoader(path, 0);
  if (!loader) {
    CEBLog::Warning(CEBString("Could not find appropriate loader for [") + path + "] out of [" +
                    m_StaticLoaderEntries.GetSize() + "] loaders");
    return false;
  }

  // The first surface is made here with one reference; the loader fills it and may append more.
  auto surface = new CEBSurface;
  surface->AddRef();
  const int32_t first = surfaces->GetSize();
  surfaces->AddLast(surface);
  if (!loader->LoadSurfaces(path, surfaces, loaderArgument)) {
    CEBLog::Error(CEBString("[") + popularNameOf(loader) + "] could not load [" + path + "]");
    // On failure the appended surfaces are freed, the array is emptied and the first surface's
    // reference is dropped.
    freeSurfacesFrom(*surfaces, first + 1);
    surfaces->RemoveAll(false);
    surface->Release();
    return false;
  }
  // Uncached loads get no record and no reload handler, so the memory limit never frees their
  // pixels.
  if (!cached)
    return true;

  // Only the surfaces of this load are recorded under its name.
  for (int32_t i = first; i < surfaces->GetSize(); ++i) {
    CEBStaticSurfaceData *record = m_StaticSurfaceArray.AddLast();
    record->m_Surface = surfaces->GetAt(i);
    record->m_Name = path;
    // Every record of one load shares the loader, so removing that loader's class clears all of
    // them.
    record->m_Loader = loader;
    record->m_Flags = flags;
    OnStaticSurfaceAddEmitSignal(m_StaticSurfaceArray.GetLast());
  }
  // Only the first surface gets a reload handler here, carrying its own address as data; a surface
  // with no handler is never chosen to free pixels.
  surface->SetReloadHandler(
      new CEBSignalM<CEBSurfaceMgr>(this, &CEBSurfaceMgr::ExNoData, reinterpret_cast<uintptr_t>(surface)));
  // Frees pixels of older surfaces if this load pushed use past the limit.
  GarbageCollect(0);
  return true;
}

// The loader is chosen by class id, not by the file's name; the last argument is unused.
bool CEBSurfaceMgr::SaveStatic(CEBString path, CEBPtrArray<CEBSurface> *surfaces, uint32_t loaderClassId,
                               uint32_t) {
  if (!surfaces)
    return false;
  path = RelToAbs(path);
  CEBStaticSurfaceLoader *loader = GetStaticLoader(loaderClassId, 0);
  if (!loader)
    return false;
  if (!loader->SaveSurfaces(path, surfaces)) {
    CEBString line = CEBString("[") + popularNameOf(loader) + "] could not save [" + path + "]";
    if (const CEBString &reason = loader->GetSaveFailure().reason; !reason.IsEmpty())
      line = line + ": " + reason;
    CEBLog::Error(line);
    return false;
  }
  return true;
}

// Counts only recorded surfaces that hold pixels, so uncached loads and freed surfaces fall
// outside the budget.
int64_t CEBSurfaceMgr::GetMemorySize() const {
  int64_t size = 0;
  for (const CEBStaticSurfaceData &record : m_StaticSurfaceArray)
    if (record.m_Surface && record.m_Surface->IsCreated())
      size += record.m_Surface->GetSize();
  return size;
}

// A limit of 0 or less turns collection off; a new limit is applied at once.
void CEBSurfaceMgr::SetMemorySizeMax(int64_t bytes) {
  m_MemorySizeMax = bytes;
  GarbageCollect(0);
}

// First record of the surface, or null when it was never recorded or its load was uncached.
CEBStaticSurfaceData *CEBSurfaceMgr::GetStaticData(CEBSurface *surface) {
  for (CEBStaticSurfaceData &record : m_StaticSurfaceArray)
    if (record.m_Surface == surface)
      return &record;
  return nullptr;
}

// Clears each record of a destroyed surface, so later lookups and collection skip it; the record
// itself stays.
void CEBSurfaceMgr::OnSurfaceRemove(CEBSurface *surface, uintptr_t) {
  for (CEBStaticSurfaceData &record : m_StaticSurfaceArray)
    if (record.m_Surface == surface)
      record.m_Surface = nullptr;
}

// Picks the reloadable record with the oldest time of use; on a tie the earlier record stays
// chosen.
CEBStaticSurfaceData *CEBSurfaceMgr::GetStaticDataGarbage() {
  CEBStaticSurfaceData *garbage = nullptr;
  for (CEBStaticSurfaceData &record : m_StaticSurfaceArray) {
    CEBSurface *surface = record.m_Surface;
    // Only pixels that can be read again are given up.
    if (!surface || !surface->IsCreated() || surface->IsLocked() || !surface->HasReloadHandler() ||
        !record.m_Loader)
      continue;
    if (!garbage || surface->GetLastUsedTime() < garbage->m_Surface->GetLastUsedTime())
      garbage = &record;
  }
  return garbage;
}

// Frees pixels until current use plus needed fits the limit: with limit 100, use 90 and needed 30,
// oldest surfaces are freed until use is 70 or less, or until none can be freed.
void CEBSurfaceMgr::GarbageCollect(int64_t needed) {
  if (m_MemorySizeMax <= 0)
    return;
  while (GetMemorySize() + needed > m_MemorySizeMax) {
    CEBStaticSurfaceData *garbage = GetStaticDataGarbage();
    if (!garbage)
      return;
    garbage->m_Surface->Destroy();
  }
}

// Runs as a surface's reload handler, with the surface's address as data: it finds the record,
// makes room for the surface's size, reloads the file into that same surface and frees any extra
// surfaces the loader appends. If reloading fails the surface is left without pixels.
void CEBSurfaceMgr::ExNoData(uintptr_t word) {
  auto surface = reinterpret_cast<CEBSurface *>(word);
  CEBStaticSurfaceData *record = GetStaticData(surface);
  if (!record)
    return;
  // The loader may load further files and move the records.
  const CEBString name = record->m_Name;
  CEBStaticSurfaceLoader *loader = record->m_Loader;
  if (!loader) {
    CEBLog::Error(CEBString("[CEBSurfaceMgr] could not reload [") + name + "]");
    return;
  }
  GarbageCollect(surface->GetSize());
  CEBPtrArray<CEBSurface> surfaces(64);
  surfaces.AddLast(surface);
  const bool loaded = loader->LoadSurfaces(name, &surfaces, 0);
  freeSurfacesFrom(surfaces, 1);
  if (!loaded) {
    CEBLog::Error(CEBString("[") + popularNameOf(loader) + "] could not reload [" + name + "]");
    surface->Destroy();
  }
}

// Listeners get the address of a record inside m_StaticSurfaceArray, which later loads may move.
void CEBSurfaceMgr::OnStaticSurfaceAddEmitSignal(CEBStaticSurfaceData *data) {
  ebEmitSignal<CEBStaticSurfaceData *>(m_OnStaticSurfaceAddSignalArray, data);
}

uint32_t CEBSurfaceMgr::OnStaticSurfaceAddConnectSignal(CEBStaticSurfaceDataSignal *signal) {
  return ebConnectSignal(m_OnStaticSurfaceAddSignalArray, signal);
}

void CEBSurfaceMgr::OnStaticSurfaceAddDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(m_OnStaticSurfaceAddSignalArray, data, true);
}

void CEBSurfaceMgr::OnStaticSurfaceAddDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(m_OnStaticSurfaceAddSignalArray, id, true);
}

void CEBSurfaceMgr::OnStaticSurfaceRemoveEmitSignal(CEBStaticSurfaceData *data) {
  ebEmitSignal<CEBStaticSurfaceData *>(m_OnStaticSurfaceRemoveSignalArray, data);
}

uint32_t CEBSurfaceMgr::OnStaticSurfaceRemoveConnectSignal(CEBStaticSurfaceDataSignal *signal) {
  return ebConnectSignal(m_OnStaticSurfaceRemoveSignalArray, signal);
}

void CEBSurfaceMgr::OnStaticSurfaceRemoveDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(m_OnStaticSurfaceRemoveSignalArray, data, true);
}

void CEBSurfaceMgr::OnStaticSurfaceRemoveDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(m_OnStaticSurfaceRemoveSignalArray, id, true);
}
