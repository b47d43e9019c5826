#pragma once

#include <cstdint>
#include <memory>

#include "CEBArray.h"
#include "CEBPathConverter.h"
#include "CEBPtrArray.h"
#include "CEBRepository.h"
#include "CEBSignal.h"
#include "CEBStaticSurfaceData.h"
#include "CEBString.h"
#include "LumenExport.h"

class CEBCanvasEntry;
class CEBFormat;
class CEBPrimitiveCanvas;
class CEBStaticSurfaceLoader;
class CEBStaticSurfaceLoaderEntry;
class CEBSurface;
class CEBSurfaceConverter;
class CEBSurfaceConverterEntry;
class CEBTransformationCanvas;

// Finds canvases, converters and image loaders among the repository's
// entries, loads image files into surfaces, keeps them cached by name and
// keeps their pixel memory under a limit by freeing the least recently used
// pixels and reloading them when they are locked again.
//
// Paths are made absolute against the program's folder. Flag bit 0 of the
// requests means: uncached (the caller owns what it gets).
class LUMEN_API CEBSurfaceMgr : public CEBPathConverter {
public:
  enum : uint32_t { Uncached = 0x1 };

  CEBSurfaceMgr();
  ~CEBSurfaceMgr() override;
  CEBSurfaceMgr(const CEBSurfaceMgr &) = delete;
  CEBSurfaceMgr &operator=(const CEBSurfaceMgr &) = delete;

  CEBPrimitiveCanvas *GetPrimitiveCanvas(CEBFormat *format, uint32_t blendMode, uint32_t operation,
                                         uint32_t source, uint32_t flags);
  CEBTransformationCanvas *GetTransformationCanvas(CEBFormat *format, uint32_t blendMode, uint32_t operation,
                                                   uint32_t source, uint32_t flags);
  // A new converter, owned by the caller; null when none converts the pair.
  CEBSurfaceConverter *GetConverter(CEBFormat *from, CEBFormat *to, uint32_t unused = 0);
  // In place; a format of another pixel size gets a new block of pixels.
  bool Convert(CEBSurface *surface, CEBFormat *format);
  // Into the destination's own format.
  bool Convert(CEBSurface *source, CEBSurface *destination);

  CEBStaticSurfaceLoader *GetStaticLoader(CEBString path, uint32_t flags);
  CEBStaticSurfaceLoader *GetStaticLoader(uint32_t classId, uint32_t flags);
  // Loads the image named by the path (or takes it from the cache) and
  // appends its surfaces to the array. Cached surfaces stay the manager's.
  bool LoadStatic(CEBString path, CEBPtrArray<CEBSurface> *surfaces, uint32_t flags, uint32_t loaderArgument = 0);
  // Writes the surfaces through the loader of that class (the one
  // GetStaticLoader (loaderClassId, 0) gives, whose GetSaveFailure tells
  // why a save failed).
  bool SaveStatic(CEBString path, CEBPtrArray<CEBSurface> *surfaces, uint32_t loaderClassId, uint32_t unused = 0);

  // Bytes of pixels that the cached surfaces hold.
  int64_t GetMemorySize() const;
  // 0 or less: no limit.
  void SetMemorySizeMax(int64_t bytes);
  int64_t GetMemorySizeMax() const { return m_MemorySizeMax; }
  CEBArray<CEBStaticSurfaceData> *GetStaticSurfaceArray() { return &m_StaticSurfaceArray; }

  // Every new record. Disconnecting deletes the signal.
  void OnStaticSurfaceAddEmitSignal(CEBStaticSurfaceData *data);
  uint32_t OnStaticSurfaceAddConnectSignal(CEBStaticSurfaceDataSignal *signal);
  void OnStaticSurfaceAddDisconnectSignalByData(uintptr_t data);
  void OnStaticSurfaceAddDisconnectSignalById(uint32_t id);
  // Offered to listeners; the manager never removes a record.
  void OnStaticSurfaceRemoveEmitSignal(CEBStaticSurfaceData *data);
  uint32_t OnStaticSurfaceRemoveConnectSignal(CEBStaticSurfaceDataSignal *signal);
  void OnStaticSurfaceRemoveDisconnectSignalByData(uintptr_t data);
  void OnStaticSurfaceRemoveDisconnectSignalById(uint32_t id);

protected:
  void OnEntryAdd(CEBRepositoryEntry *entry, uintptr_t data);
  void OnEntryRemove(CEBRepositoryEntry *entry, uintptr_t data);
  // The reload handler of the surfaces that the manager loaded.
  void ExNoData(uintptr_t surface);

private:
  template <class Canvas>
  Canvas *GetCanvas(CEBPtrArray<Canvas> &cache, CEBPtrArray<CEBRepositoryEntry> &cacheEntries,
                    CEBPtrArray<CEBCanvasEntry> &entries, CEBFormat *format, uint32_t blendMode,
                    uint32_t operation, uint32_t source, uint32_t flags);
  CEBStaticSurfaceData *GetStaticData(CEBSurface *surface);
  CEBStaticSurfaceData *GetStaticDataGarbage();
  void GarbageCollect(int64_t needed);
  void DropCachedInstances(CEBRepositoryEntry *entry);
  // A cached surface that its holder destroyed after all leaves its record
  // without a surface, rather than dangling.
  void OnSurfaceRemove(CEBSurface *surface, uintptr_t data);

  CEBPtrArray<CEBPrimitiveCanvas> m_PrimitiveCanvasCache{64};
  CEBPtrArray<CEBCanvasEntry> m_PrimitiveCanvasEntries{64};
  CEBArray<CEBStaticSurfaceData> m_StaticSurfaceArray{64};
  CEBPtrArray<CEBStaticSurfaceLoader> m_StaticLoaderCache{64};
  CEBPtrArray<CEBStaticSurfaceLoaderEntry> m_StaticLoaderEntries{64};
  CEBPtrArray<CEBSurfaceConverterEntry> m_ConverterEntries{64};
  CEBPtrArray<CEBTransformationCanvas> m_TransformationCanvasCache{64};
  CEBPtrArray<CEBCanvasEntry> m_TransformationCanvasEntries{64};
  int64_t m_MemorySizeMax = 0;
  CEBPtrArray<CEBSignal> m_OnStaticSurfaceAddSignalArray{64};
  CEBPtrArray<CEBSignal> m_OnStaticSurfaceRemoveSignalArray{64};
  // The entries that the cached instances were made from, index by index.
  CEBPtrArray<CEBRepositoryEntry> m_PrimitiveCanvasCacheEntries{64};
  CEBPtrArray<CEBRepositoryEntry> m_StaticLoaderCacheEntries{64};
  CEBPtrArray<CEBRepositoryEntry> m_TransformationCanvasCacheEntries{64};
  // Our listeners on the repository, taken out again when the manager goes.
  std::unique_ptr<CEBRepositoryEntrySignal> m_EntryAddSignal;
  std::unique_ptr<CEBRepositoryEntrySignal> m_EntryRemoveSignal;
  std::unique_ptr<CEBBaseSignal<CEBSurface *>> m_SurfaceRemoveSignal;
};
