/*
 * Editor operations on the scene: showing times in frames or seconds, copying media to the
 * clipboard and pasting it back, deleting media, nodes and resources, renaming, and rescaling
 * keyframe ranges. Most changes record an undo state in the history before the change and run
 * inside a ZnUpdateLocker for the whole batch. Deletions that may free other objects track them
 * through a CUIObjectWatch and look each one up again by id before touching it. The one shared
 * state is the preference pointer set by Initialize and cleared by UnInitialize, which Convert and
 * UnConvert read at every call.
 */
#include "CUIContext.h"

#include "CEBData.h"
#include "CEBLog.h"
#include "CEBRegistry.h"
#include "CEBRepository.h"
#include "ZnContext.h"
#include "ZnGeometry.h"
#include "ZnHistory.h"
#include "ZnImage.h"
#include "ZnInterpolator.h"
#include "ZnKeyframeRangeState.h"
#include "ZnNameState.h"
#include "ZnNode.h"
#include "ZnNodeState.h"
#include "ZnResource.h"
#include "ZnResourceLoader.h"
#include "ZnResourceLoaderInfo.h"
#include "ZnResourceMgr.h"
#include "ZnSelectionMgr.h"
#include "ZnShader.h"
#include "ZnSound.h"
#include "ZnTimeMgr.h"
#include "ZnUnknownState.h"
#include "ZnUpdateLocker.h"
#include "internal/CUIObjectWatch.h"
#include "internal/PasteKit.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <unordered_set>
#include <vector>

// Points into the registry's stored byte after Initialize. It is null when that key is not one
// byte wide, or after UnInitialize; in both cases times are shown in frames.
uint8_t *CUIContext::m_pTimeVisualisation = nullptr;

namespace {

const char kTimeVisualization[] = "TimeVisualization";
// The shader's channel that holds its image.
constexpr uint32_t kShaderImageId = 1805;

// The unique_ptr gives the state up here, so from then on only the history holds it.
void Record(std::unique_ptr<ZnState> state) { ZnContext::GetHistory()->Insert(state.release()); }

// Gathers every current reference of the class and searches them one by one; FindFirst gives a
// negative index when the object is absent.
bool IsReferenced(ZnUnknown *object, uint32_t referenceClass) {
  CEBPtrArray<void> references(64);
  ZnUnknown::GetAllReferences(&references, referenceClass);
  return references.FindFirst(object) >= 0;
}

// A state that brings the object back on undo, then the creator's
// reference goes.
void Remove(ZnUnknown *object) {
  // The state is recorded while the object is still alive, before the Release that may free it.
  Record(std::make_unique<ZnUnknownState>(object));
  object->Release();
}

// Null or still-referenced objects are left untouched and give false; true means the object was
// recorded and released.
bool DeleteUnreferenced(ZnUnknown *object, uint32_t referenceClass) {
  if (!object || IsReferenced(object, referenceClass))
    return false;
  Remove(object);
  return true;
}

// The image the shader shows, when its image channel really holds one.
ZnImage *ShaderImage(ZnShader *shader) {
  // Looks the image channel up by its id in the shader's own record; a shader without that channel
  // shows no image.
  ZnInterpolator *channel = shader->GetRecord().Find(kShaderImageId);
  if (!channel || !channel->GetOutputData())
    return nullptr;
  const uint32_t type = channel->GetOutputType();
  // Only ZnImage or a class derived from it passes, so output data of any other type is never read
  // as an image pointer.
  if (type != ZnImage::m_ClassId && !CEBRepository::IsDerivedFrom(type, ZnImage::m_ClassId))
    return nullptr;
  // The output buffer holds a pointer to a factory object; dynamic_cast still gives null if that
  // object is not a ZnImage.
  return dynamic_cast<ZnImage *>(*static_cast<CEBFactoryObject **>(channel->GetOutputData()));
}

// Deletes an unreferenced shader and then its image, if nothing else references the image; false
// when the shader itself is null or referenced.
bool DeleteShaderWithImage(ZnShader *shader, CUIObjectWatch &watch) {
  if (!shader || IsReferenced(shader, ZnShader::m_ClassId))
    return false;
  ZnImage *image = ShaderImage(shader);
  // The id is taken before the shader goes, since the image pointer may dangle afterwards; the
  // image is later found again only through the watch.
  const uint16_t imageId = image ? image->GetId() : CEBFactoryObject::m_NoId;
  watch.Watch(image);
  Remove(shader);
  // The shader may have taken the image with it.
  if (imageId != CEBFactoryObject::m_NoId)
    DeleteUnreferenced(watch.Find<ZnImage>(imageId), ZnImage::m_ClassId);
  return true;
}

// Per-call counts of DeleteEach; objects already gone when their turn comes are counted in neither
// field.
struct Tally {
  uint32_t deleted = 0;
  // Tried and refused: still referenced.
  uint32_t kept = 0;
};

// Tries each object of the list once, looked up by id just before: an
// earlier deletion may have freed it, or it may be listed twice.
template <class T, class Delete>
Tally DeleteEach(const CEBPtrArray<T> &objects, Delete deleteOne) {
  // Ids are collected before any deletion, because a deletion may free objects later in the list
  // and their pointers could not be trusted.
  CUIObjectWatch watch;
  std::vector<uint16_t> ids;
  ids.reserve(static_cast<size_t>(objects.GetSize()));
  for (T *object : objects)
    if (watch.Watch(object))
      ids.push_back(object->GetId());
  Tally tally;
  // Each id is looked up just before its try, so an object freed by an earlier deletion is skipped
  // rather than touched.
  for (uint16_t id : ids)
    if (T *object = watch.Find<T>(id))
      ++(deleteOne(object, watch) ? tally.deleted : tally.kept);
  return tally;
}

// Adapts DeleteUnreferenced to the (object, watch) form that DeleteEach calls; the watch is not
// needed here.
template <class T>
bool DeleteUnreferencedOf(T *object, CUIObjectWatch &) {
  return DeleteUnreferenced(object, T::m_ClassId);
}

// The array forms report the objects they did not delete.
template <class T, class Delete>
uint32_t DeleteArray(CEBPtrArray<T> *objects, Delete deleteOne) {
  if (!objects)
    return 0;
  ZnUpdateLocker lock(0);
  // Works on a copy, so deletions never walk the caller's own array while objects go.
  const CEBPtrArray<T> copy(*objects);
  return DeleteEach(copy, deleteOne).kept;
}

// Clean-up works on a snapshot of the live list: an object that outlives
// its release stays listed and must not be released a second time.
template <class T, class Delete>
uint32_t Cleanup(Delete deleteOne) {
  ZnUpdateLocker lock(0);
  const CEBPtrArray<T> snapshot(*T::GetArray());
  return DeleteEach(snapshot, deleteOne).deleted;
}

// Records the node before detaching it, so undo can put it back under its parent.
void DeleteAttached(ZnNode *node) {
  // A parentless node is the scene's root (or a loose one): a state of it
  // would release it on undo.
  if (!node || !node->GetParent())
    return;
  Record(std::make_unique<ZnNodeState>(node));
  node->SetParentH(nullptr);
}

// The loader saves lists, so the single object is wrapped in one; a null object, a missing loader
// or a failed save leaves the clipboard unchanged and gives false.
bool SaveToClipboard(ZnUnknown *object) {
  ZnResourceLoader *loader = ZnContext::GetResourceLoader();
  if (!object || !loader)
    return false;
  CEBPtrArray<ZnUnknown> objects(64);
  objects.AddLast(object);
  ZnResource *resource = loader->SaveUnknown(&objects, 0, 0);
  if (!resource)
    return false;
  ZnContext::GetClipboard()->Add(resource);
  return true;
}

// Both spans are recorded before the scale: keys leave the first and land in the second, so undo
// needs what each held.
void ScaleChannel(ZnInterpolator *channel, float begin, float end, float newBegin, float newEnd) {
  Record(std::make_unique<ZnKeyframeRangeState>(channel, begin, end));
  Record(std::make_unique<ZnKeyframeRangeState>(channel, newBegin, newEnd));
  channel->ScaleRange(begin, end, newBegin, newEnd);
  // The channel's output is evaluated again at the current time, so the shown value matches the
  // moved keys.
  if (void *buffer = channel->MakeOutputData())
    channel->EvaluateOutput(trellis::paste::CurrentTime(), buffer);
}

} // namespace

// --- Times -----------------------------------------------------------------------

void CUIContext::Initialize() {
  // The default is registered first, so the key exists before its type and value are read.
  CEBRegistry::SetDefaultu8(kTimeVisualization, 0);
  // A key of another size (from a damaged preference file) would be read
  // through the wrong type: frames are shown instead.
  if (CEBData::GetDataSize(CEBRegistry::GetType(kTimeVisualization), 1) != 1) {
    CEBLog::Warning(CEBString("Preference [") + kTimeVisualization + "] is not a byte, showing frames");
    m_pTimeVisualisation = nullptr;
    return;
  }
  // The pointer is kept, not the value, so each Convert reads the byte as it stands at that
  // moment.
  m_pTimeVisualisation = static_cast<uint8_t *>(CEBRegistry::Get(kTimeVisualization));
}

void CUIContext::UnInitialize() { m_pTimeVisualisation = nullptr; }

// Without a time manager the milliseconds come back unchanged. With a frame factor of 0.025, for
// example, 1000 ms is shown as 25.
float CUIContext::Convert(float ms) {
  const ZnTimeMgr *time = ZnContext::GetTimeMgr();
  if (!time)
    return ms;
  const bool seconds = m_pTimeVisualisation && *m_pTimeVisualisation != 0;
  return ms * (seconds ? time->GetMilliSecondToSecond() : time->GetMilliSecondToFrame());
}

// Picks the inverse factor by the same test as Convert, so converting a value and then
// unconverting it gives it back.
float CUIContext::UnConvert(float value) {
  const ZnTimeMgr *time = ZnContext::GetTimeMgr();
  if (!time)
    return value;
  const bool seconds = m_pTimeVisualisation && *m_pTimeVisualisation != 0;
  return value * (seconds ? time->GetSecondToMilliSecond() : time->GetFrameToMilliSecond());
}

// --- Clipboard -------------------------------------------------------------------

bool CUIContext::CopyToClipboard(ZnGeometry *geometry) { return SaveToClipboard(geometry); }

bool CUIContext::CopyToClipboard(ZnShader *shader) { return SaveToClipboard(shader); }

bool CUIContext::CopyToClipboard(ZnSound *sound) { return SaveToClipboard(sound); }

// Only the newest clipboard entry is tried, and only if it holds objects; the load info is local
// and dropped on return.
bool CUIContext::PasteFromClipboard() {
  ZnResource *resource = ZnContext::GetClipboard()->GetLast();
  ZnResourceLoader *loader = ZnContext::GetResourceLoader();
  if (!resource || resource->GetType() != ZnResource::m_ObjectType || !loader)
    return false;
  ZnResourceLoaderInfo info;
  return loader->LoadUnknown(resource, &info, 0, 0);
}

// --- Geometry, shaders, sounds ------------------------------------------------------

bool CUIContext::DeleteGeometry(ZnGeometry *geometry) {
  // Returns false for a null or still-referenced geometry; otherwise its undo state is recorded
  // and it is released.
  ZnUpdateLocker lock(0);
  return DeleteUnreferenced(geometry, ZnGeometry::m_ClassId);
}

// Returns the number of listed geometries refused as still referenced.
uint32_t CUIContext::DeleteGeometry(CEBPtrArray<ZnGeometry> *geometries) {
  return DeleteArray(geometries, DeleteUnreferencedOf<ZnGeometry>);
}

// A null selection list gives 0.
uint32_t CUIContext::DeleteGeometrySelection() {
  return DeleteGeometry(ZnContext::GetSelectionMgr()->GetMultipleGeometries());
}

// Returns how many unreferenced geometries were removed from the live list.
uint32_t CUIContext::CleanupGeometry() { return Cleanup<ZnGeometry>(DeleteUnreferencedOf<ZnGeometry>); }

bool CUIContext::DeleteShader(ZnShader *shader) {
  ZnUpdateLocker lock(0);
  // A fresh watch per call, so the shader's image is tracked for this deletion only.
  CUIObjectWatch watch;
  return DeleteShaderWithImage(shader, watch);
}

uint32_t CUIContext::DeleteShader(CEBPtrArray<ZnShader> *shaders) {
  // Returns the number of shaders kept; a shader's image goes with it only when nothing else
  // references that image.
  return DeleteArray(shaders, DeleteShaderWithImage);
}

uint32_t CUIContext::DeleteShaderSelection() { return DeleteShader(ZnContext::GetSelectionMgr()->GetMultipleShaders()); }

uint32_t CUIContext::CleanupShader() {
  // Shaders removed here may take their images too; the count covers shaders only.
  return Cleanup<ZnShader>(DeleteShaderWithImage);
}

bool CUIContext::DeleteSound(ZnSound *sound) {
  ZnUpdateLocker lock(0);
  // Returns false for a null or still-referenced sound.
  return DeleteUnreferenced(sound, ZnSound::m_ClassId);
}

uint32_t CUIContext::CleanupSound() { return Cleanup<ZnSound>(DeleteUnreferencedOf<ZnSound>); }

// --- Nodes -------------------------------------------------------------------------

void CUIContext::DeleteNode(ZnNode *node) {
  // Null and parentless nodes are ignored, with nothing recorded.
  ZnUpdateLocker lock(0);
  DeleteAttached(node);
}

// Nodes are detached one subtree at a time. If A and its grandchild C are both listed, C's walk up
// reaches A, so only A is detached and C goes with it.
void CUIContext::DeleteNode(CEBPtrArray<ZnNode> *nodes) {
  if (!nodes)
    return;
  ZnUpdateLocker lock(0);
  // A set of the listed pointers, so each step of the ancestor walk is a constant-time test.
  const std::unordered_set<const ZnNode *> listed(nodes->begin(), nodes->end());
  // A node whose ancestor is listed goes with that ancestor.
  CUIObjectWatch watch;
  std::vector<uint16_t> kept;
  for (ZnNode *node : *nodes) {
    if (!node)
      continue;
    bool nested = false;
    for (const ZnNode *ancestor = node->GetParent(); ancestor && !nested; ancestor = ancestor->GetParent())
      nested = listed.contains(ancestor);
    // Only nodes the watch accepts get their id kept; the detach loop finds them again by that id.
    if (!nested && watch.Watch(node))
      kept.push_back(node->GetId());
  }
  for (uint16_t id : kept)
    DeleteAttached(watch.Find<ZnNode>(id));
}

void CUIContext::DeleteNodeSelection() {
  // Copies the selection list first, so DeleteNode walks a list that does not change while nodes
  // are detached.
  CEBPtrArray<ZnNode> selected(*ZnContext::GetSelectionMgr()->GetMultipleNodes());
  DeleteNode(&selected);
}

// --- Resources ---------------------------------------------------------------------

void CUIContext::DeleteResource(ZnResourceMgr *manager, ZnResource *resource) {
  // Null arguments are ignored; a resource the manager does not hold is left alone.
  if (!manager || !resource)
    return;
  ZnUpdateLocker lock(0);
  if (manager->Contains(resource))
    manager->Delete(resource);
}

void CUIContext::DeleteResource(ZnResourceMgr *manager, CEBPtrArray<ZnResource> *resources) {
  if (!manager || !resources)
    return;
  ZnUpdateLocker lock(0);
  // Only listed resources are deleted, so one listed twice goes once.
  const CEBPtrArray<ZnResource> copy(*resources);
  for (ZnResource *resource : copy)
    if (resource && manager->Contains(resource))
      manager->Delete(resource);
}

// Keeps only the selected resources this manager holds, so resources of other managers are never
// passed to its Delete.
void CUIContext::DeleteResourceSelection(ZnResourceMgr *manager) {
  if (!manager)
    return;
  CEBPtrArray<ZnResource> selected(64);
  for (ZnResource *resource : *ZnContext::GetSelectionMgr()->GetMultipleResources())
    if (manager->Contains(resource))
      selected.AddLast(resource);
  DeleteResource(manager, &selected);
}

// --- Names ---------------------------------------------------------------------------

namespace {

// An item editor lets any text through; a name must show something.
bool MayRename(const CEBString &current, const CEBString &name) {
  const std::string_view text = name.GetView();
  if (std::ranges::all_of(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; })) {
    CEBLog::Info(CEBString("Could not rename [") + current + "]: the name is blank");
    return false;
  }
  return current != name;
}

} // namespace

// Records the old name before setting the new one, then commits the pair as one undo step labelled
// Rename.
bool CUIContext::Rename(CEBNameable<CEBFactoryObject> *object, const CEBString &name) {
  if (!object || !MayRename(object->GetName(), name))
    return false;
  ZnUpdateLocker lock(0);
  Record(std::make_unique<ZnNameState>(object));
  object->SetName(name);
  Commit("Rename");
  return true;
}

// Resource names record no undo state and commit nothing.
bool CUIContext::Rename(ZnResource *resource, const CEBString &name) {
  if (!resource || !MayRename(resource->GetName(), name))
    return false;
  resource->SetName(name);
  return true;
}

// --- Keyframes -----------------------------------------------------------------------

void CUIContext::ScaleRange(ZnInterpolator *interpolator, float begin, float end, float newBegin, float newEnd) {
  // A null interpolator is ignored.
  if (interpolator)
    ScaleChannel(interpolator, begin, end, newBegin, newEnd);
}

// Each listed channel is scaled at most once; null entries are skipped.
void CUIContext::ScaleRange(CEBPtrArray<ZnInterpolator> *interpolators, float begin, float end, float newBegin,
                            float newEnd) {
  if (!interpolators)
    return;
  // A channel listed twice would be scaled twice.
  std::unordered_set<const ZnInterpolator *> done;
  for (ZnInterpolator *interpolator : *interpolators)
    if (interpolator && done.insert(interpolator).second)
      ScaleChannel(interpolator, begin, end, newBegin, newEnd);
}

// Walks every channel in each object's record; a channel seen on an earlier object is not scaled
// again.
void CUIContext::ScaleRange(CEBPtrArray<ZnUnknown> *objects, float begin, float end, float newBegin, float newEnd) {
  if (!objects)
    return;
  // Objects may share channels (a copy shares those of its source).
  std::unordered_set<const ZnInterpolator *> done;
  for (ZnUnknown *object : *objects) {
    if (!object)
      continue;
    for (ZnInterpolator *interpolator : object->GetRecord())
      if (interpolator && done.insert(interpolator).second)
        ScaleChannel(interpolator, begin, end, newBegin, newEnd);
  }
}

// --- Undo --------------------------------------------------------------------------

void CUIContext::Commit(const CEBString &label) { ZnContext::GetHistory()->Commit(label); }
