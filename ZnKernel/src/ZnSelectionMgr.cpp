/*
 * Keeps a selection of factory objects and resources plus a time range, and tells listeners what
 * changed. Edits run inside Block/UnBlock batches: the first Block copies the committed selection
 * into a pending one, edits touch only that copy, and the last UnBlock commits by comparing
 * pending with committed, applying each difference with per-object select and unselect events,
 * then announcing one round of change events. An object is filed under each kind its class entry
 * derives from and it casts to, each kind holding an ordered set and a single pointer. Released
 * objects and removed resources leave both selections at once.
 */
#include "ZnSelectionMgr.h"

#include "CEBFactoryObject.h"
#include "CEBRepositoryEntry.h"
#include "ZnGeometry.h"
#include "ZnInterpolator.h"
#include "ZnNode.h"
#include "ZnResource.h"
#include "ZnShader.h"
#include "ZnSound.h"
#include "ZnTool.h"
#include "ZnUnknown.h"

#include <algorithm>

namespace {

// A kind of selected object: its class id, its set and single pointer in a
// selection, and its flag in a changed record.
template <class K>
struct Kind {
  // Tested with IsDerivedFrom against the object's class entry when selecting.
  uint32_t classId;
  // OR'ed into the kinds mask that Select and UnSelect return and that EmitSelect and EmitUnSelect
  // read.
  uint32_t bit;
  // Member pointers let one generic body reach a kind's ordered set, single pointer and changed
  // flag in any ZnSelectionMgrData or ZnSelectionMgrChangedData.
  CEBPtrArray<K> ZnSelectionMgrData::*set;
  K *ZnSelectionMgrData::*single;
  bool ZnSelectionMgrChangedData::*flag;
};

// The bits 0x2 to 0x80 don't overlap, so one mask can name several kinds at once.
constexpr Kind<ZnUnknown> kUnknown{102, 0x2, &ZnSelectionMgrData::m_Unknowns, &ZnSelectionMgrData::m_pUnknown,
                                   &ZnSelectionMgrChangedData::m_Unknowns};
constexpr Kind<ZnGeometry> kGeometry{108, 0x4, &ZnSelectionMgrData::m_Geometries, &ZnSelectionMgrData::m_pGeometry,
                                     &ZnSelectionMgrChangedData::m_Geometries};
constexpr Kind<ZnInterpolator> kInterpolator{110, 0x8, &ZnSelectionMgrData::m_Interpolators,
                                             &ZnSelectionMgrData::m_pInterpolator,
                                             &ZnSelectionMgrChangedData::m_Interpolators};
constexpr Kind<ZnNode> kNode{103, 0x10, &ZnSelectionMgrData::m_Nodes, &ZnSelectionMgrData::m_pNode,
                             &ZnSelectionMgrChangedData::m_Nodes};
constexpr Kind<ZnShader> kShader{109, 0x20, &ZnSelectionMgrData::m_Shaders, &ZnSelectionMgrData::m_pShader,
                                 &ZnSelectionMgrChangedData::m_Shaders};
constexpr Kind<ZnSound> kSound{250, 0x40, &ZnSelectionMgrData::m_Sounds, &ZnSelectionMgrData::m_pSound,
                               &ZnSelectionMgrChangedData::m_Sounds};
constexpr Kind<ZnTool> kTool{117, 0x80, &ZnSelectionMgrData::m_Tools, &ZnSelectionMgrData::m_pTool,
                             &ZnSelectionMgrChangedData::m_Tools};

// Calls f(kind) for every kind in the order in which kinds are tested and
// announced: unknown, geometry, interpolator, node, shader, sound, tool.
template <class F>
void ForEachKind(F &&f) {
  f(kUnknown);
  f(kGeometry);
  f(kInterpolator);
  f(kNode);
  f(kShader);
  f(kSound);
  f(kTool);
}

// The single-pointer rule after a removal: the one member left, else null
// when the removed one was the single, else unchanged.
template <class K>
void AfterRemoval(const CEBPtrArray<K> &set, K *&single, const K *removed) {
  // Example: removing B from {A, B, C} with single B leaves {A, C} and a null single; removing C
  // then leaves {A} and makes A the single.
  if (set.GetSize() == 1)
    single = set.GetAt(0);
  else if (single == removed)
    single = nullptr;
}

template <class K>
void RemoveEach(CEBPtrArray<K> &set, const ZnPointerSet &gone) {
  // std::remove_if moves the kept items forward in their order, so [A, B, C, D] minus {B, D}
  // becomes [A, C] and the size is cut to 2, in one pass instead of a search per removed item.
  K **first = set.begin();
  K **last = std::remove_if(first, set.end(), [&](K *item) { return gone.contains(item); });
  set.SetSize(static_cast<int32_t>(last - first));
}

template <class K>
void Fill(ZnPointerSet &members, const CEBPtrArray<K> &set) {
  // Cleared first, so the table ends up holding exactly the set's current members.
  members.clear();
  members.reserve(static_cast<std::size_t>(set.GetSize()));
  for (K *item : set)
    members.insert(item);
}

} // namespace

ZnSelectionMgrData::~ZnSelectionMgrData() = default;

// Merges flag by flag: a flag set in either record stays set, and none is cleared here.
ZnSelectionMgrChangedData &ZnSelectionMgrChangedData::operator|=(const ZnSelectionMgrChangedData &other) {
  m_Interpolators |= other.m_Interpolators;
  m_Geometries |= other.m_Geometries;
  m_Nodes |= other.m_Nodes;
  m_Objects |= other.m_Objects;
  m_Resources |= other.m_Resources;
  m_Shaders |= other.m_Shaders;
  m_Sounds |= other.m_Sounds;
  m_Time |= other.m_Time;
  m_Tools |= other.m_Tools;
  m_Unknowns |= other.m_Unknowns;
  return *this;
}

// --- Construction -----------------------------------------------------------

ZnSelectionMgr::ZnSelectionMgr()
    : m_pRemoveSignal(std::make_unique<CEBSignalM<ZnSelectionMgr, CEBFactoryObject *>>(
          this, &ZnSelectionMgr::OnRemove, reinterpret_cast<uintptr_t>(this))) {
  // The manager owns its remove listener through m_pRemoveSignal and passes itself as the
  // listener's data; here it is only hooked into the class-wide remove event.
  ConnectRemoveSignal();
}

ZnSelectionMgr::~ZnSelectionMgr() {
  // The listener is unhooked without being deleted, before m_pRemoveSignal frees it with the
  // members, so the class-wide array never keeps a freed pointer. Every listener still connected
  // to any of the manager's own events is then deleted.
  CEBFactoryObject::OnRemoveSignalArray.RemoveFirst(m_pRemoveSignal.get());
  for (CEBPtrArray<CEBSignal> *array :
       {&OnGeometrySelectionChangedSignalArray, &OnGeometrySelectSignalArray, &OnGeometryUnSelectSignalArray,
        &OnInterpolatorSelectionChangedSignalArray, &OnInterpolatorSelectSignalArray,
        &OnInterpolatorUnSelectSignalArray, &OnNodeSelectionChangedSignalArray, &OnNodeSelectSignalArray,
        &OnNodeUnSelectSignalArray, &OnObjectSelectionChangedSignalArray, &OnObjectSelectSignalArray,
        &OnObjectUnSelectSignalArray, &OnSelectionChangedSignalArray, &OnResourceSelectionChangedSignalArray,
        &OnResourceSelectSignalArray, &OnResourceUnSelectSignalArray, &OnShaderSelectionChangedSignalArray,
        &OnShaderSelectSignalArray, &OnShaderUnSelectSignalArray, &OnSoundSelectionChangedSignalArray,
        &OnSoundSelectSignalArray, &OnSoundUnSelectSignalArray, &OnTimeSelectionChangedSignalArray,
        &OnToolSelectionChangedSignalArray, &OnToolSelectSignalArray, &OnToolUnSelectSignalArray,
        &OnUnknownSelectionChangedSignalArray, &OnUnknownSelectSignalArray, &OnUnknownUnSelectSignalArray})
    array->DeleteAll();
}

void ZnSelectionMgr::ConnectRemoveSignal() {
  // Connects only when the listener isn't in the array yet, so a second call doesn't make OnRemove
  // run twice per released object.
  if (CEBFactoryObject::OnRemoveSignalArray.FindFirst(m_pRemoveSignal.get()) < 0)
    CEBFactoryObject::OnRemoveConnectSignal(m_pRemoveSignal.get());
}

// --- Work on one selection --------------------------------------------------

uint32_t ZnSelectionMgr::Select(ZnSelectionMgrData &data, CEBFactoryObject *object,
                                ZnSelectionMgrChangedData *changed) {
  // Null or already selected objects change nothing and return 0, which CommitSelect takes as
  // nothing to announce.
  if (!object || data.Contains(object))
    return 0;
  // The latest selected object becomes the single object; m_Objects keeps selection order and
  // m_ObjectIndex holds the same pointers as a set.
  data.m_pObject = object;
  data.m_Objects.AddLast(object);
  data.m_ObjectIndex.insert(object);
  if (changed)
    changed->m_Objects = true;
  uint32_t kinds = KIND_OBJECT;
  // One look-up of the class entry serves every kind.
  CEBRepositoryEntry *entry = object->GetEntry();
  // Without a class entry the object is filed under no kind but the object one.
  if (!entry)
    return kinds;
  ForEachKind([&](const auto &kind) {
    using K = std::remove_pointer_t<std::remove_reference_t<decltype(data.*kind.single)>>;
    // A kind is taken only when the entry derives from its class id and the cast succeeds; a
    // ZnNode, say, returns KIND_OBJECT | 0x10 and becomes the single node.
    if (!entry->IsDerivedFrom(kind.classId))
      return;
    K *member = dynamic_cast<K *>(object);
    if (!member)
      return;
    data.*kind.single = member;
    (data.*kind.set).AddLast(member);
    if (changed)
      changed->*kind.flag = true;
    kinds |= kind.bit;
  });
  return kinds;
}

uint32_t ZnSelectionMgr::UnSelect(ZnSelectionMgrData &data, CEBFactoryObject *object,
                                  ZnSelectionMgrChangedData *changed) {
  // Objects that aren't selected return 0, so no unselect event goes out for them.
  if (!object || !data.Contains(object))
    return 0;
  data.m_Objects.RemoveFirst(object);
  data.m_ObjectIndex.erase(object);
  AfterRemoval(data.m_Objects, data.m_pObject, object);
  if (changed)
    changed->m_Objects = true;
  uint32_t kinds = KIND_OBJECT;
  // A kind's set is searched rather than the class entry asked: the entry
  // may be gone already (plug-ins unloaded) when the object is released.
  ForEachKind([&](const auto &kind) {
    using K = std::remove_pointer_t<std::remove_reference_t<decltype(data.*kind.single)>>;
    K *member = dynamic_cast<K *>(object);
    // RemoveFirst reports whether the member was in the kind's set, so kinds the object was never
    // filed under, such as when it had no entry at selection time, are skipped.
    if (!member || !(data.*kind.set).RemoveFirst(member))
      return;
    // A tool's single pointer is cleared on every removal, even when one tool is left; the other
    // kinds follow AfterRemoval.
    if (kind.bit == KIND_TOOL)
      data.*kind.single = nullptr;
    else
      AfterRemoval(data.*kind.set, data.*kind.single, member);
    if (changed)
      changed->*kind.flag = true;
    kinds |= kind.bit;
  });
  return kinds;
}

void ZnSelectionMgr::UnSelectMany(ZnSelectionMgrData &data, const std::vector<CEBFactoryObject *> &objects,
                                  ZnSelectionMgrChangedData *changed) {
  // Scratch tables kept between calls: nothing here calls out, so no second
  // call can start while one runs.
  static ZnPointerSet gone;
  static ZnPointerSet goneMembers;
  gone.clear();
  gone.reserve(objects.size());
  // Only non-null objects in the selection go into gone, and duplicates in objects collapse to one
  // entry.
  for (CEBFactoryObject *object : objects)
    if (object && data.Contains(object))
      gone.insert(object);
  if (gone.empty())
    return;
  // Removing one by one leaves the one member left as the single, or null
  // when the single went, or the single unchanged: the same from the end.
  RemoveEach(data.m_Objects, gone);
  for (CEBFactoryObject *object : objects)
    data.m_ObjectIndex.erase(object);
  // Same rule as AfterRemoval, tested against the whole removed set: [A, B, C] with single C and
  // gone {B, C} leaves [A] with single A; gone {B} leaves [A, C] with single C.
  const auto fixSingle = [&](auto &set, auto *&single) {
    if (set.GetSize() == 1)
      single = set.GetAt(0);
    else if (single && gone.contains(single))
      single = nullptr;
  };
  fixSingle(data.m_Objects, data.m_pObject);
  if (changed)
    changed->m_Objects = true;
  // The kinds' members are the same objects seen through another class.
  ForEachKind([&](const auto &kind) {
    using K = std::remove_pointer_t<std::remove_reference_t<decltype(data.*kind.single)>>;
    CEBPtrArray<K> &set = data.*kind.set;
    // Empty sets are skipped without building the member table.
    if (set.IsEmpty())
      return;
    goneMembers.clear();
    // Members are looked up by their K pointer, the cast result the set holds, since under
    // multiple inheritance it can differ in address from the CEBFactoryObject pointer.
    for (CEBFactoryObject *object : objects)
      if (gone.contains(object))
        if (K *member = dynamic_cast<K *>(object))
          goneMembers.insert(member);
    const int32_t before = set.GetSize();
    RemoveEach(set, goneMembers);
    // An unchanged size means no removed object was of this kind: no single fix and no flag.
    if (set.GetSize() == before)
      return;
    // Tools lose their single pointer as in UnSelect; the other kinds follow the rule used for
    // objects above.
    if (kind.bit == KIND_TOOL) {
      data.*kind.single = nullptr;
    } else if (set.GetSize() == 1) {
      data.*kind.single = set.GetAt(0);
    } else if (data.*kind.single && goneMembers.contains(data.*kind.single)) {
      data.*kind.single = nullptr;
    }
    if (changed)
      changed->*kind.flag = true;
  });
}

bool ZnSelectionMgr::Select(ZnSelectionMgrData &data, ZnResource *resource, ZnSelectionMgrChangedData *changed) {
  // Resources are tracked apart from objects: an ordered list, a set index and a single pointer
  // set to the latest one, with no kinds and no entry look-up.
  if (!resource || data.Contains(resource))
    return false;
  data.m_pResource = resource;
  data.m_Resources.AddLast(resource);
  data.m_ResourceIndex.insert(resource);
  if (changed)
    changed->m_Resources = true;
  return true;
}

bool ZnSelectionMgr::UnSelect(ZnSelectionMgrData &data, ZnResource *resource,
                              ZnSelectionMgrChangedData *changed) {
  if (!resource || !data.Contains(resource))
    return false;
  data.m_Resources.RemoveFirst(resource);
  data.m_ResourceIndex.erase(resource);
  AfterRemoval(data.m_Resources, data.m_pResource, resource);
  if (changed)
    changed->m_Resources = true;
  return true;
}

// --- Edits ------------------------------------------------------------------

void ZnSelectionMgr::Select(CEBFactoryObject *object) {
  // A null object returns before Block, so no batch and no commit run.
  if (!object)
    return;
  Block();
  // The tool selection is exclusive.
  if (object->IsDerivedFrom(kTool.classId)) {
    const CEBPtrArray<ZnTool> tools(m_Committed.m_Tools);
    for (int32_t i = tools.GetSize() - 1; i >= 0; --i)
      UnSelect(m_Pending, tools.GetAt(i), nullptr);
  }
  Select(m_Pending, object, nullptr);
  UnBlock();
}

void ZnSelectionMgr::UnSelect(CEBFactoryObject *object) {
  // A null or unselected object changes nothing here, and the batch then commits with no
  // difference to apply.
  Block();
  UnSelect(m_Pending, object, nullptr);
  UnBlock();
}

void ZnSelectionMgr::Select(ZnResource *resource) {
  Block();
  Select(m_Pending, resource, nullptr);
  UnBlock();
}

void ZnSelectionMgr::UnSelect(ZnResource *resource) {
  Block();
  UnSelect(m_Pending, resource, nullptr);
  UnBlock();
}

void ZnSelectionMgr::Select(float a, float b) {
  // The range is stored ordered, so Select(5, 2) keeps begin 2 and end 5; the commit flags the
  // time only when either end differs.
  Block();
  m_Pending.m_BeginTime = std::min(a, b);
  m_Pending.m_EndTime = std::max(a, b);
  UnBlock();
}

template <class T>
void ZnSelectionMgr::SelectArray(CEBPtrArray<T> *array) {
  if (!array)
    return;
  // One outer batch spans the whole array, so each Select's own Block and UnBlock only count and a
  // single commit follows; each element still goes through the tool rule of Select.
  Block();
  for (int32_t i = 0; i < array->GetSize(); ++i)
    Select(static_cast<CEBFactoryObject *>(array->GetAt(i)));
  UnBlock();
}

template <class T>
void ZnSelectionMgr::UnSelectArray(CEBPtrArray<T> *array) {
  if (!array)
    return;
  Block();
  // Items are gathered once and removed from the pending selection by UnSelectMany in a single
  // pass; the unselect events come later, from the commit.
  std::vector<CEBFactoryObject *> objects;
  objects.reserve(static_cast<std::size_t>(array->GetSize()));
  for (T *item : *array)
    objects.push_back(item);
  UnSelectMany(m_Pending, objects, nullptr);
  UnBlock();
}

template <class T>
void ZnSelectionMgr::UnSelectCommitted(const CEBPtrArray<T> &set) {
  // A copy: the committed set may change while it is walked.
  CEBPtrArray<T> copy(set);
  UnSelectArray(&copy);
}

void ZnSelectionMgr::SelectObjects(CEBPtrArray<CEBFactoryObject> *objects) { SelectArray(objects); }
void ZnSelectionMgr::SelectGeometries(CEBPtrArray<ZnGeometry> *geometries) { SelectArray(geometries); }
void ZnSelectionMgr::SelectInterpolators(CEBPtrArray<ZnInterpolator> *interpolators) {
  SelectArray(interpolators);
}
void ZnSelectionMgr::SelectNodes(CEBPtrArray<ZnNode> *nodes) { SelectArray(nodes); }
void ZnSelectionMgr::SelectShaders(CEBPtrArray<ZnShader> *shaders) { SelectArray(shaders); }
void ZnSelectionMgr::SelectSounds(CEBPtrArray<ZnSound> *sounds) { SelectArray(sounds); }
void ZnSelectionMgr::SelectUnknowns(CEBPtrArray<ZnUnknown> *unknowns) { SelectArray(unknowns); }
void ZnSelectionMgr::UnSelectObjects(CEBPtrArray<CEBFactoryObject> *objects) { UnSelectArray(objects); }
void ZnSelectionMgr::UnSelectGeometries(CEBPtrArray<ZnGeometry> *geometries) { UnSelectArray(geometries); }
void ZnSelectionMgr::UnSelectInterpolators(CEBPtrArray<ZnInterpolator> *interpolators) {
  UnSelectArray(interpolators);
}
void ZnSelectionMgr::UnSelectNodes(CEBPtrArray<ZnNode> *nodes) { UnSelectArray(nodes); }
void ZnSelectionMgr::UnSelectShaders(CEBPtrArray<ZnShader> *shaders) { UnSelectArray(shaders); }
void ZnSelectionMgr::UnSelectSounds(CEBPtrArray<ZnSound> *sounds) { UnSelectArray(sounds); }
void ZnSelectionMgr::UnSelectUnknowns(CEBPtrArray<ZnUnknown> *unknowns) { UnSelectArray(unknowns); }

void ZnSelectionMgr::SelectResources(CEBPtrArray<ZnResource> *resources) {
  if (!resources)
    return;
  Block();
  // Walked from the end, and each Select sets the single resource, so [R1, R2, R3], all new,
  // leaves R1 as the single and the list as R3, R2, R1.
  for (int32_t i = resources->GetSize() - 1; i >= 0; --i)
    Select(m_Pending, resources->GetAt(i), nullptr);
  UnBlock();
}

void ZnSelectionMgr::UnSelectResources(CEBPtrArray<ZnResource> *resources) {
  if (!resources)
    return;
  Block();
  for (int32_t i = resources->GetSize() - 1; i >= 0; --i)
    UnSelect(m_Pending, resources->GetAt(i), nullptr);
  UnBlock();
}

// Each clears one committed set through the pending selection. An object leaves the whole
// selection, so UnSelectNodes also drops those objects from the object set and from every other
// kind they belong to.
void ZnSelectionMgr::UnSelectObjects() { UnSelectCommitted(m_Committed.m_Objects); }
void ZnSelectionMgr::UnSelectGeometries() { UnSelectCommitted(m_Committed.m_Geometries); }
void ZnSelectionMgr::UnSelectInterpolators() { UnSelectCommitted(m_Committed.m_Interpolators); }
void ZnSelectionMgr::UnSelectNodes() { UnSelectCommitted(m_Committed.m_Nodes); }
void ZnSelectionMgr::UnSelectShaders() { UnSelectCommitted(m_Committed.m_Shaders); }
void ZnSelectionMgr::UnSelectSounds() { UnSelectCommitted(m_Committed.m_Sounds); }
void ZnSelectionMgr::UnSelectTools() { UnSelectCommitted(m_Committed.m_Tools); }
void ZnSelectionMgr::UnSelectUnknowns() { UnSelectCommitted(m_Committed.m_Unknowns); }

void ZnSelectionMgr::UnSelectResources() {
  CEBPtrArray<ZnResource> copy(m_Committed.m_Resources);
  UnSelectResources(&copy);
}

// Both steps run in one batch, so the commit compares only the state before and after: an item
// selected in both gets neither an unselect nor a select event.
#define ZN_REPLACE(Kind, Type)                                                                                         \
  void ZnSelectionMgr::Replace##Kind(CEBPtrArray<Type> *items) {                                                      \
    Block();                                                                                                           \
    UnSelect##Kind();                                                                                                  \
    Select##Kind(items);                                                                                               \
    UnBlock();                                                                                                         \
  }
ZN_REPLACE(Objects, CEBFactoryObject)
ZN_REPLACE(Geometries, ZnGeometry)
ZN_REPLACE(Nodes, ZnNode)
ZN_REPLACE(Shaders, ZnShader)
ZN_REPLACE(Sounds, ZnSound)
ZN_REPLACE(Unknowns, ZnUnknown)
ZN_REPLACE(Resources, ZnResource)
#undef ZN_REPLACE

#define ZN_REPLACE_ONE(Kind, Type)                                                                                     \
  void ZnSelectionMgr::Replace##Kind(Type *item) {                                                                    \
    Block();                                                                                                           \
    UnSelect##Kind();                                                                                                  \
    Select(item);                                                                                                      \
    UnBlock();                                                                                                         \
  }
ZN_REPLACE_ONE(Objects, CEBFactoryObject)
ZN_REPLACE_ONE(Geometries, ZnGeometry)
ZN_REPLACE_ONE(Nodes, ZnNode)
ZN_REPLACE_ONE(Shaders, ZnShader)
ZN_REPLACE_ONE(Sounds, ZnSound)
ZN_REPLACE_ONE(Unknowns, ZnUnknown)
ZN_REPLACE_ONE(Resources, ZnResource)
ZN_REPLACE_ONE(Interpolators, ZnInterpolator)
#undef ZN_REPLACE_ONE

void ZnSelectionMgr::Block() {
  // The first Block copies the committed selection into the pending one so edits start from it;
  // nested Blocks only count. Each Block needs a matching UnBlock.
  if (m_BlockCount++ == 0)
    m_Pending = m_Committed;
}

void ZnSelectionMgr::UnBlock() {
  // Only the UnBlock that brings the count from 1 to 0 commits, so nested batches fold into one
  // commit.
  if (m_BlockCount-- == 1)
    Commit();
}

// --- Commit -----------------------------------------------------------------

void ZnSelectionMgr::Commit() {
  // Flags from objects released while the batch was open start the record and are cleared, so this
  // commit announces them along with its own changes.
  ZnSelectionMgrChangedData changed = m_RemovedChanged;
  m_RemovedChanged = {};
  // Everything the commit applies is taken now: a listener that edits the
  // selection starts a batch of its own, which replaces the pending copy.
  CEBPtrArray<CEBFactoryObject> oldObjects(m_Committed.m_Objects);
  CEBPtrArray<CEBFactoryObject> newObjects(m_Pending.m_Objects);
  CEBPtrArray<ZnResource> oldResources(m_Committed.m_Resources);
  CEBPtrArray<ZnResource> newResources(m_Pending.m_Resources);
  const float begin = m_Pending.m_BeginTime;
  const float end = m_Pending.m_EndTime;

  ++m_CommitDepth;
  // The copies are registered so that ForgetInCommit can blank out anything released by a
  // listener; a nested commit pushes two more of each, keeping the stacks in order.
  m_CommitObjects.push_back(&oldObjects);
  m_CommitObjects.push_back(&newObjects);
  m_CommitResources.push_back(&oldResources);
  m_CommitResources.push_back(&newResources);

  // The outermost commit reuses the manager's tables; one that a listener
  // starts inside it needs its own.
  ZnPointerSet localOld, localNew;
  ZnPointerSet &inOld = m_CommitDepth == 1 ? m_CommitOld : localOld;
  ZnPointerSet &inNew = m_CommitDepth == 1 ? m_CommitNew : localNew;
  Fill(inOld, oldObjects);
  Fill(inNew, newObjects);
  std::vector<CEBFactoryObject *> leaving;
  for (CEBFactoryObject *object : oldObjects)
    if (!inNew.contains(object))
      leaving.push_back(object);
  // With no unselect listener, per-object events would reach nobody, so all leaving objects go out
  // in one UnSelectMany call, which still sets the changed flags.
  if (!leaving.empty() && !HasUnSelectListeners()) {
    // Nobody watches the objects leave one by one: take them out at once.
    UnSelectMany(m_Committed, leaving, &changed);
  } else {
    // Otherwise each old object missing from the new selection is removed and announced in the old
    // order; slots blanked by ForgetInCommit are null and skipped.
    for (int32_t i = 0; i < oldObjects.GetSize(); ++i)
      if (CEBFactoryObject *object = oldObjects.GetAt(i); object && !inNew.contains(object))
        CommitUnSelect(object, &changed);
  }
  // Selections follow all removals, in the new order: old [A, B] and new [B, C] unselect A, then
  // select C, and leave B untouched.
  for (int32_t i = 0; i < newObjects.GetSize(); ++i)
    if (CEBFactoryObject *object = newObjects.GetAt(i); object && !inOld.contains(object))
      CommitSelect(object, &changed);

  // Resources reuse the same tables once objects are done, with the same remove-then-add order.
  Fill(inOld, oldResources);
  Fill(inNew, newResources);
  for (int32_t i = 0; i < oldResources.GetSize(); ++i)
    if (ZnResource *resource = oldResources.GetAt(i); resource && !inNew.contains(resource))
      CommitUnSelect(resource, &changed);
  for (int32_t i = 0; i < newResources.GetSize(); ++i)
    if (ZnResource *resource = newResources.GetAt(i); resource && !inOld.contains(resource))
      CommitSelect(resource, &changed);

  // Pops the two copies this commit pushed, which are locals that end with this call.
  m_CommitObjects.resize(m_CommitObjects.size() - 2);
  m_CommitResources.resize(m_CommitResources.size() - 2);
  --m_CommitDepth;

  // The time range read before any listener ran is applied last and flagged only when begin or end
  // differs.
  if (m_Committed.m_BeginTime != begin || m_Committed.m_EndTime != end) {
    m_Committed.m_BeginTime = begin;
    m_Committed.m_EndTime = end;
    changed.m_Time = true;
  }
  // One Announce per commit covers both removals during the batch and everything applied here.
  Announce(changed);
}

void ZnSelectionMgr::CommitSelect(CEBFactoryObject *object, ZnSelectionMgrChangedData *changed) {
  // Events go out only when the object actually entered the committed selection, with the mask
  // naming the kinds to announce.
  if (const uint32_t kinds = Select(m_Committed, object, changed))
    EmitSelect(object, kinds);
}

void ZnSelectionMgr::CommitUnSelect(CEBFactoryObject *object, ZnSelectionMgrChangedData *changed) {
  if (const uint32_t kinds = UnSelect(m_Committed, object, changed))
    EmitUnSelect(object, kinds);
}

void ZnSelectionMgr::CommitSelect(ZnResource *resource, ZnSelectionMgrChangedData *changed) {
  if (Select(m_Committed, resource, changed))
    OnResourceSelectEmitSignal(resource);
}

void ZnSelectionMgr::CommitUnSelect(ZnResource *resource, ZnSelectionMgrChangedData *changed) {
  if (UnSelect(m_Committed, resource, changed))
    OnResourceUnSelectEmitSignal(resource);
}

// The object event goes first, then one event per kind in the mask in ForEachKind order, each
// listener getting the pointer cast to its own class.
void ZnSelectionMgr::EmitSelect(CEBFactoryObject *object, uint32_t kinds) {
  OnObjectSelectEmitSignal(object);
  if (kinds & KIND_UNKNOWN)
    OnUnknownSelectEmitSignal(dynamic_cast<ZnUnknown *>(object));
  if (kinds & KIND_GEOMETRY)
    OnGeometrySelectEmitSignal(dynamic_cast<ZnGeometry *>(object));
  if (kinds & KIND_INTERPOLATOR)
    OnInterpolatorSelectEmitSignal(dynamic_cast<ZnInterpolator *>(object));
  if (kinds & KIND_NODE)
    OnNodeSelectEmitSignal(dynamic_cast<ZnNode *>(object));
  if (kinds & KIND_SHADER)
    OnShaderSelectEmitSignal(dynamic_cast<ZnShader *>(object));
  if (kinds & KIND_SOUND)
    OnSoundSelectEmitSignal(dynamic_cast<ZnSound *>(object));
  if (kinds & KIND_TOOL)
    OnToolSelectEmitSignal(dynamic_cast<ZnTool *>(object));
}

// Mirrors EmitSelect for removals, in the same order.
void ZnSelectionMgr::EmitUnSelect(CEBFactoryObject *object, uint32_t kinds) {
  OnObjectUnSelectEmitSignal(object);
  if (kinds & KIND_UNKNOWN)
    OnUnknownUnSelectEmitSignal(dynamic_cast<ZnUnknown *>(object));
  if (kinds & KIND_GEOMETRY)
    OnGeometryUnSelectEmitSignal(dynamic_cast<ZnGeometry *>(object));
  if (kinds & KIND_INTERPOLATOR)
    OnInterpolatorUnSelectEmitSignal(dynamic_cast<ZnInterpolator *>(object));
  if (kinds & KIND_NODE)
    OnNodeUnSelectEmitSignal(dynamic_cast<ZnNode *>(object));
  if (kinds & KIND_SHADER)
    OnShaderUnSelectEmitSignal(dynamic_cast<ZnShader *>(object));
  if (kinds & KIND_SOUND)
    OnSoundUnSelectEmitSignal(dynamic_cast<ZnSound *>(object));
  if (kinds & KIND_TOOL)
    OnToolUnSelectEmitSignal(dynamic_cast<ZnTool *>(object));
}

bool ZnSelectionMgr::HasUnSelectListeners() const {
  // Resource unselect listeners aren't checked: resources always leave one by one through
  // CommitUnSelect.
  return !OnObjectUnSelectSignalArray.IsEmpty() || !OnUnknownUnSelectSignalArray.IsEmpty() ||
         !OnGeometryUnSelectSignalArray.IsEmpty() || !OnInterpolatorUnSelectSignalArray.IsEmpty() ||
         !OnNodeUnSelectSignalArray.IsEmpty() || !OnShaderUnSelectSignalArray.IsEmpty() ||
         !OnSoundUnSelectSignalArray.IsEmpty() || !OnToolUnSelectSignalArray.IsEmpty();
}

void ZnSelectionMgr::Announce(const ZnSelectionMgrChangedData &changed) {
  // The general change event goes first, then one event per flagged part; the time event carries
  // the committed range, e.g. 2 and 5 after Select(5, 2).
  if (changed.IsChanged())
    OnSelectionChangedEmitSignal();
  if (changed.m_Objects)
    OnObjectSelectionChangedEmitSignal();
  if (changed.m_Unknowns)
    OnUnknownSelectionChangedEmitSignal();
  if (changed.m_Geometries)
    OnGeometrySelectionChangedEmitSignal();
  if (changed.m_Interpolators)
    OnInterpolatorSelectionChangedEmitSignal();
  if (changed.m_Nodes)
    OnNodeSelectionChangedEmitSignal();
  if (changed.m_Shaders)
    OnShaderSelectionChangedEmitSignal();
  if (changed.m_Sounds)
    OnSoundSelectionChangedEmitSignal();
  if (changed.m_Tools)
    OnToolSelectionChangedEmitSignal();
  if (changed.m_Resources)
    OnResourceSelectionChangedEmitSignal();
  if (changed.m_Time)
    OnTimeSelectionChangedEmitSignal(m_Committed.m_BeginTime, m_Committed.m_EndTime);
}

// --- Released objects and destroyed resources --------------------------------

void ZnSelectionMgr::ForgetInCommit(const void *item) {
  // Every registered copy of every active commit, outer ones included, has each slot equal to the
  // pointer set to null; objects and resources are compared by address alike.
  for (CEBPtrArray<CEBFactoryObject> *array : m_CommitObjects)
    for (CEBFactoryObject *&slot : *array)
      if (slot == item)
        slot = nullptr;
  for (CEBPtrArray<ZnResource> *array : m_CommitResources)
    for (ZnResource *&slot : *array)
      if (slot == item)
        slot = nullptr;
}

void ZnSelectionMgr::OnRemove(CEBFactoryObject *object, uintptr_t) {
  // Inside a commit the released object is blanked from its copies so the commit loops skip it.
  if (m_CommitDepth > 0)
    ForgetInCommit(object);
  // In an open batch it also leaves the pending selection, so the commit won't add it back.
  if (m_BlockCount > 0)
    UnSelect(m_Pending, object, nullptr);
  // It leaves the committed selection now, while it is still alive; outside
  // a batch that is a whole change of its own, inside one the commit
  // announces it with the rest.
  const uint32_t kinds = UnSelect(m_Committed, object, &m_RemovedChanged);
  // Unselect events are sent at once, while the object still exists; nothing is sent or announced
  // if it wasn't in the committed selection.
  if (kinds)
    EmitUnSelect(object, kinds);
  if (m_BlockCount == 0 && kinds)
    AnnounceRemoved();
}

void ZnSelectionMgr::OnRemoveResource(ZnResource *resource) {
  // Same steps as OnRemove, for a resource.
  if (m_CommitDepth > 0)
    ForgetInCommit(resource);
  if (m_BlockCount > 0)
    UnSelect(m_Pending, resource, nullptr);
  const bool removed = UnSelect(m_Committed, resource, &m_RemovedChanged);
  if (removed)
    OnResourceUnSelectEmitSignal(resource);
  if (m_BlockCount == 0 && removed)
    AnnounceRemoved();
}

void ZnSelectionMgr::AnnounceRemoved() {
  // The record is taken and cleared before announcing, so a removal caused by a listener starts a
  // fresh record rather than being announced twice.
  const ZnSelectionMgrChangedData changed = m_RemovedChanged;
  m_RemovedChanged = {};
  Announce(changed);
}

// --- Events -----------------------------------------------------------------

#define ZN_EVENT_BODY(Name, Params, Args, ...)                                                                         \
  void ZnSelectionMgr::Name##EmitSignal Params { ebEmitSignal<__VA_ARGS__> Args; }                                   \
  uint32_t ZnSelectionMgr::Name##ConnectSignal(CEBBaseSignal<__VA_ARGS__> *signal) {                                   \
    return ebConnectSignal(Name##SignalArray, signal);                                                                 \
  }                                                                                                                    \
  void ZnSelectionMgr::Name##DisconnectSignalByData(uintptr_t data) {                                                  \
    ebDisconnectSignalByData(Name##SignalArray, data, true);                                                           \
  }                                                                                                                    \
  void ZnSelectionMgr::Name##DisconnectSignalById(uint32_t id) { ebDisconnectSignalById(Name##SignalArray, id, true); }

// ZN_EVENT_BODY defines four methods per event on its Name##SignalArray: emit, connect returning
// the listener id, and disconnect by data or by id; ZN_EVENT0 makes an event with no arguments.
#define ZN_EVENT0(Name) ZN_EVENT_BODY(Name, (), (Name##SignalArray))
// ZN_EVENT1 passes one argument of type T; OnTimeSelectionChanged below uses ZN_EVENT_BODY
// directly for its two floats.
#define ZN_EVENT1(Name, T) ZN_EVENT_BODY(Name, (T value), (Name##SignalArray, value), T)

// Each event listed here has its remaining listeners deleted by the destructor.
ZN_EVENT0(OnGeometrySelectionChanged)
ZN_EVENT1(OnGeometrySelect, ZnGeometry *)
ZN_EVENT1(OnGeometryUnSelect, ZnGeometry *)
ZN_EVENT0(OnInterpolatorSelectionChanged)
ZN_EVENT1(OnInterpolatorSelect, ZnInterpolator *)
ZN_EVENT1(OnInterpolatorUnSelect, ZnInterpolator *)
ZN_EVENT0(OnNodeSelectionChanged)
ZN_EVENT1(OnNodeSelect, ZnNode *)
ZN_EVENT1(OnNodeUnSelect, ZnNode *)
ZN_EVENT0(OnObjectSelectionChanged)
ZN_EVENT1(OnObjectSelect, CEBFactoryObject *)
ZN_EVENT1(OnObjectUnSelect, CEBFactoryObject *)
ZN_EVENT0(OnSelectionChanged)
ZN_EVENT0(OnResourceSelectionChanged)
ZN_EVENT1(OnResourceSelect, ZnResource *)
ZN_EVENT1(OnResourceUnSelect, ZnResource *)
ZN_EVENT0(OnShaderSelectionChanged)
ZN_EVENT1(OnShaderSelect, ZnShader *)
ZN_EVENT1(OnShaderUnSelect, ZnShader *)
ZN_EVENT0(OnSoundSelectionChanged)
ZN_EVENT1(OnSoundSelect, ZnSound *)
ZN_EVENT1(OnSoundUnSelect, ZnSound *)
ZN_EVENT_BODY(OnTimeSelectionChanged, (float begin, float end), (OnTimeSelectionChangedSignalArray, begin, end),
              float, float)
ZN_EVENT0(OnToolSelectionChanged)
ZN_EVENT1(OnToolSelect, ZnTool *)
ZN_EVENT1(OnToolUnSelect, ZnTool *)
ZN_EVENT0(OnUnknownSelectionChanged)
ZN_EVENT1(OnUnknownSelect, ZnUnknown *)
ZN_EVENT1(OnUnknownUnSelect, ZnUnknown *)
