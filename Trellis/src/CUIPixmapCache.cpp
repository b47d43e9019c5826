/*
 * Keeps one rendered QPixmap per request of kind, object, time, flags and size. Each pixmap is
 * drawn on first request by the first visualizer that supports that kind and object. Initialize
 * creates an instance of every repository class derived from CUIVisualizer and connects listeners:
 * removing an object, surface or resource evicts its pictures, and a shader reload redraws them in
 * place. Evicted pixmaps are emptied but stay alive in m_Retired until UnInitialize, so pointers
 * handed out earlier stay valid. Until Initialize and after UnInitialize, each call does nothing
 * or returns null or zero.
 */
#include "CUIPixmapCache.h"

#include "CEBFactoryObject.h"
#include "CEBLog.h"
#include "CEBRepository.h"
#include "CEBSignal.h"
#include "CEBSurface.h"
#include "CUIPixmapCacheKey.h"
#include "CUIVisualizer.h"
#include "CUIVisualizerEntry.h"
#include "ZnContext.h"
#include "ZnResource.h"
#include "ZnResourceMgr.h"
#include "ZnShader.h"

#include <QCoreApplication>
#include <QPixmap>

#include <limits>
#include <map>
#include <vector>

struct CUIPixmapCache::State {
  // Ordered by CUIPixmapCacheKey::operator<, which groups every key of one kind and object
  // together; Evict and Redraw rely on that grouping.
  std::map<CUIPixmapCacheKey, std::unique_ptr<QPixmap>> m_Cache;
  // Pictures of things that went: empty, kept for whoever still points at
  // them.
  std::vector<std::unique_ptr<QPixmap>> m_Retired;
  // The visualizers created by Initialize, in repository order; the first one that supports a
  // request draws it.
  CEBPtrArray<CUIVisualizer> m_Array{64};
  // Ids of the listeners, by the array that owns each.
  uint32_t m_ObjectRemoveId = 0;
  uint32_t m_ShaderReloadId = 0;
  uint32_t m_SurfaceRemoveId = 0;
  uint32_t m_ResourceRemoveId = 0;
  uint32_t m_ClipboardRemoveId = 0;
};

std::unique_ptr<CUIPixmapCache::State> CUIPixmapCache::m_pState;
// Bytes of the live cached pixmaps, at four per pixel of the asked size; retired pixmaps no longer
// count.
uint64_t CUIPixmapCache::m_MemUsage = 0;

namespace {

// Widened to 64 bits before multiplying: a 64 by 32 request gives 8192.
uint64_t BytesOf(const CUIPixmapCacheKey &key) { return uint64_t(key.m_Width) * uint64_t(key.m_Height) * 4u; }

// The first key of a thing: every key of it follows without a gap.
CUIPixmapCacheKey FirstKeyOf(uint32_t kind, void *object) {
  // Flags 0, time minus infinity and the lowest width and height are the smallest values each
  // field can take in the ordering, so lower_bound lands on the object's first key.
  return CUIPixmapCacheKey(kind, object, -std::numeric_limits<float>::infinity(), 0,
                           std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min());
}

} // namespace

bool CUIPixmapCache::IsInitialized() { return m_pState != nullptr; }

void CUIPixmapCache::Initialize() {
  if (m_pState)
    return;
  m_pState = std::make_unique<State>();
  State &state = *m_pState;

  // The arrays own the listeners once connected.
  state.m_ObjectRemoveId = CEBFactoryObject::OnRemoveConnectSignal(new CEBSignalF<CEBFactoryObject *>(
      [](CEBFactoryObject *object, uintptr_t) { Evict(m_ObjectKind, object); }, 0));
  state.m_ShaderReloadId = ZnShader::OnReloadConnectSignal(new CEBSignalF<ZnShader *>(
      [](ZnShader *shader, uintptr_t) { Redraw(m_ObjectKind, static_cast<CEBFactoryObject *>(shader)); }, 0));
  state.m_SurfaceRemoveId = CEBSurface::OnRemoveConnectSignal(
      new CEBSignalF<CEBSurface *>([](CEBSurface *surface, uintptr_t) { Evict(m_SurfaceKind, surface); }, 0));
  state.m_ResourceRemoveId = ZnContext::GetResourceMgr()->OnRemoveConnectSignal(
      new CEBSignalF<ZnResource *>([](ZnResource *resource, uintptr_t) { Evict(m_ResourceKind, resource); }, 0));
  state.m_ClipboardRemoveId = ZnContext::GetClipboard()->OnRemoveConnectSignal(
      new CEBSignalF<ZnResource *>([](ZnResource *resource, uintptr_t) { Evict(m_ResourceKind, resource); }, 0));

  // Each class derived from CUIVisualizer is instantiated once; an instance that turns out not to
  // be a CUIVisualizer is released and logged.
  std::unique_ptr<CEBPtrArray<CEBRepositoryEntry>> entries(CEBRepository::GetEntriesDerivedFrom(CUIVisualizer::m_ClassId));
  for (int32_t i = 0; entries && i < entries->GetSize(); ++i) {
    CEBRepositoryEntry *entry = entries->GetAt(i);
    auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(entry->GetClassId(), nullptr, 0));
    auto *visualizer = dynamic_cast<CUIVisualizer *>(object);
    if (visualizer) {
      state.m_Array.AddLast(visualizer);
      continue;
    }
    if (object)
      object->Release();
    CEBLog::Warning(CEBString("Could not create visualizer [") + entry->GetPopularName() + "]");
  }

  // Pixmaps may not outlive the application object.
  static bool hooked = false;
  // The post routine is added once, and only when an application object exists; a later Initialize
  // with an application adds it if an earlier call found none.
  if (!hooked && QCoreApplication::instance()) {
    qAddPostRoutine(&CUIPixmapCache::UnInitialize);
    hooked = true;
  }
}

void CUIPixmapCache::UnInitialize() {
  if (!m_pState)
    return;
  State &state = *m_pState;
  // Listeners are disconnected first, so no removal or reload reaches the cache while it is being
  // torn down.
  ebDisconnectSignalById(CEBFactoryObject::OnRemoveSignalArray, state.m_ObjectRemoveId, true);
  ebDisconnectSignalById(ZnShader::OnReloadSignalArray, state.m_ShaderReloadId, true);
  ebDisconnectSignalById(CEBSurface::OnRemoveSignalArray, state.m_SurfaceRemoveId, true);
  ZnContext::GetResourceMgr()->OnRemoveDisconnectSignalById(state.m_ResourceRemoveId);
  ZnContext::GetClipboard()->OnRemoveDisconnectSignalById(state.m_ClipboardRemoveId);

  // Each visualizer is released before the array is emptied; resetting the state then destroys
  // every cached and retired pixmap.
  for (int32_t i = state.m_Array.GetSize() - 1; i >= 0; --i)
    if (CUIVisualizer *visualizer = state.m_Array.GetAt(i))
      visualizer->Release();
  state.m_Array.RemoveAll(true);
  m_pState.reset();
  m_MemUsage = 0;
}

int32_t CUIPixmapCache::GetCount() { return m_pState ? int32_t(m_pState->m_Cache.size()) : 0; }

int32_t CUIPixmapCache::GetVisualizerCount() { return m_pState ? m_pState->m_Array.GetSize() : 0; }

QPixmap *CUIPixmapCache::Create(uint32_t kind, void *object, float time, int32_t w, int32_t h, uint32_t flags) {
  if (!m_pState || !object || w < 1 || h < 1)
    return nullptr;
  // Only kind, object, flags, time and asked size order the key, so the computed size stored in it
  // below plays no part in lookups.
  CUIPixmapCacheKey key(kind, object, time, flags, w, h);
  auto &cache = m_pState->m_Cache;
  if (auto found = cache.find(key); found != cache.end())
    return found->second.get();

  auto pixmap = std::make_unique<QPixmap>(w, h);
  // A new pixmap holds whatever the memory held.
  pixmap->fill(Qt::transparent);
  key.m_ComputedWidth = w;
  key.m_ComputedHeight = h;
  // The visualizer may change the asked size, for example to keep an aspect ratio; the pixmap
  // keeps the asked size and is drawn at the computed one.
  Compute(kind, object, &key.m_ComputedWidth, &key.m_ComputedHeight, flags);
  QPixmap *drawn = pixmap.get();
  Visualize(kind, object, time, key.m_ComputedWidth, key.m_ComputedHeight, flags, &drawn);
  // Drawing may have stopped the cache or cached the same request itself.
  if (!m_pState)
    return nullptr;
  // If drawing already cached the same key, emplace keeps that entry and destroys the new pixmap,
  // so the usage counts only once.
  auto [place, added] = m_pState->m_Cache.emplace(key, std::move(pixmap));
  if (added)
    m_MemUsage += BytesOf(key);
  return place->second.get();
}

QPixmap *CUIPixmapCache::Create(CEBFactoryObject *object, float time, int32_t w, int32_t h, uint32_t flags) {
  return Create(m_ObjectKind, object, time, w, h, flags);
}

QPixmap *CUIPixmapCache::Create(ZnResource *resource, int32_t w, int32_t h, uint32_t flags) {
  return Create(m_ResourceKind, resource, 0.0f, w, h, flags);
}

QPixmap *CUIPixmapCache::Create(CEBSurface *surface, int32_t w, int32_t h, uint32_t flags) {
  return Create(m_SurfaceKind, surface, 0.0f, w, h, flags);
}

CUIVisualizer *CUIPixmapCache::GetVisualizer(uint32_t kind, void *object) {
  if (!m_pState)
    return nullptr;
  for (CUIVisualizer *visualizer : m_pState->m_Array)
    if (visualizer && visualizer->Supports(kind, object))
      return visualizer;
  return nullptr;
}

void CUIPixmapCache::Compute(uint32_t kind, void *object, int32_t *w, int32_t *h, uint32_t flags) {
  if (CUIVisualizer *visualizer = GetVisualizer(kind, object))
    visualizer->OnCompute(kind, object, w, h, flags);
}

bool CUIPixmapCache::Visualize(uint32_t kind, void *object, float time, int32_t w, int32_t h, uint32_t flags,
                               QPixmap **pixmap) {
  CUIVisualizer *visualizer = GetVisualizer(kind, object);
  if (!visualizer)
    return false;
  visualizer->OnVisualize(kind, object, time, w, h, flags, pixmap);
  return true;
}

void CUIPixmapCache::Evict(uint32_t kind, void *object) {
  if (!m_pState)
    return;
  auto &cache = m_pState->m_Cache;
  auto it = cache.lower_bound(FirstKeyOf(kind, object));
  while (it != cache.end() && it->first.m_Kind == kind && it->first.m_pObject == object) {
    *it->second = QPixmap();
    m_MemUsage -= BytesOf(it->first);
    m_pState->m_Retired.push_back(std::move(it->second));
    it = cache.erase(it);
  }
}

namespace {

// Draws one cached request again, when it is still cached: the walks go over
// copies of the keys, since drawing may add or drop pictures.
void RedrawKey(std::map<CUIPixmapCacheKey, std::unique_ptr<QPixmap>> &cache, const CUIPixmapCacheKey &key) {
  auto found = cache.find(key);
  if (found == cache.end())
    return;
  const CUIPixmapCacheKey &held = found->first;
  QPixmap *pixmap = found->second.get();
  // The computed size is reset to the asked size before the visualizer computes again, as Create
  // does for a new key.
  held.m_ComputedWidth = held.m_Width;
  held.m_ComputedHeight = held.m_Height;
  int32_t w = held.m_Width, h = held.m_Height;
  CUIPixmapCache::Compute(held.m_Kind, held.m_pObject, &w, &h, held.m_Flags);
  held.m_ComputedWidth = w;
  held.m_ComputedHeight = h;
  // The existing pixmap is cleared and redrawn in place, so pointers already handed out show the
  // new picture.
  pixmap->fill(Qt::transparent);
  CUIPixmapCache::Visualize(key.m_Kind, key.m_pObject, key.m_Time, w, h, key.m_Flags, &pixmap);
}

} // namespace

void CUIPixmapCache::Redraw(uint32_t kind, void *object) {
  if (!m_pState)
    return;
  // Keys are copied first, because drawing may evict or add entries and so invalidate iterators
  // into the map.
  std::vector<CUIPixmapCacheKey> keys;
  auto &cache = m_pState->m_Cache;
  for (auto it = cache.lower_bound(FirstKeyOf(kind, object));
       it != cache.end() && it->first.m_Kind == kind && it->first.m_pObject == object; ++it)
    keys.push_back(it->first);
  for (const CUIPixmapCacheKey &key : keys)
    if (m_pState)
      RedrawKey(m_pState->m_Cache, key);
}

// Redraws every cached picture in place, using the same copy-then-redraw walk as Redraw.
void CUIPixmapCache::Reload() {
  if (!m_pState)
    return;
  std::vector<CUIPixmapCacheKey> keys;
  for (const auto &[key, pixmap] : m_pState->m_Cache)
    keys.push_back(key);
  for (const CUIPixmapCacheKey &key : keys)
    if (m_pState)
      RedrawKey(m_pState->m_Cache, key);
}
