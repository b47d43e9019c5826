#pragma once

#include "CEBPtrArray.h"
#include "CEBShareable.h"
#include "CEBSignal.h"
#include "ZnKernelExport.h"
#include "ZnSelectionMgrData.h"

#include <cstdint>
#include <memory>
#include <vector>

class CEBFactoryObject;
class ZnGeometry;
class ZnInterpolator;
class ZnNode;
class ZnResource;
class ZnShader;
class ZnSound;
class ZnTool;
class ZnUnknown;

// Declares the four members and the signal array of one event of the
// selection manager (an event of the object: disconnecting destroys).
#define ZN_SELECTION_EVENT(Name, ...)                                                                                  \
  void Name##EmitSignal(__VA_ARGS__);                                                                                  \
  uint32_t Name##ConnectSignal(CEBBaseSignal<__VA_ARGS__> *signal);                                                    \
  void Name##DisconnectSignalByData(uintptr_t data);                                                                   \
  void Name##DisconnectSignalById(uint32_t id);                                                                        \
  CEBPtrArray<CEBSignal> Name##SignalArray { 64 }

// Everything the user has selected: kernel objects of every kind, resources
// and one time range. Readers see the committed selection; edits go to a
// pending copy between Block and the matching UnBlock, and the outermost
// UnBlock applies the difference object by object (announcing each object
// that leaves or enters) and then announces once which kinds changed. Every
// edit blocks by itself, so an edit outside a batch is announced at once.
// The kernel context holds the one instance.
class ZNKERNEL_API ZnSelectionMgr : public CEBShareable {
public:
  // Listens to the release of factory objects, so that a released object
  // leaves the selection.
  ZnSelectionMgr();
  ZnSelectionMgr(const ZnSelectionMgr &) = delete;
  ZnSelectionMgr &operator=(const ZnSelectionMgr &) = delete;
  // Stops listening; destroys the callbacks still connected.
  ~ZnSelectionMgr() override;

  // Connects the release listener again when the kernel's stop took it out
  // (a restarted kernel must still unselect released objects).
  void ConnectRemoveSignal();

  // --- Readers: the committed selection --------------------------------
  CEBPtrArray<CEBFactoryObject> *GetMultipleObjects() { return &m_Committed.m_Objects; }
  CEBPtrArray<ZnUnknown> *GetMultipleUnknowns() { return &m_Committed.m_Unknowns; }
  CEBPtrArray<ZnGeometry> *GetMultipleGeometries() { return &m_Committed.m_Geometries; }
  CEBPtrArray<ZnInterpolator> *GetMultipleInterpolators() { return &m_Committed.m_Interpolators; }
  CEBPtrArray<ZnNode> *GetMultipleNodes() { return &m_Committed.m_Nodes; }
  CEBPtrArray<ZnShader> *GetMultipleShaders() { return &m_Committed.m_Shaders; }
  CEBPtrArray<ZnSound> *GetMultipleSounds() { return &m_Committed.m_Sounds; }
  CEBPtrArray<ZnResource> *GetMultipleResources() { return &m_Committed.m_Resources; }

  // The current member of a kind: the last one that entered, or what the
  // removals left (the one remaining member, or null).
  CEBFactoryObject *GetSingleObject() const { return m_Committed.m_pObject; }
  ZnUnknown *GetSingleUnknown() const { return m_Committed.m_pUnknown; }
  ZnGeometry *GetSingleGeometry() const { return m_Committed.m_pGeometry; }
  ZnInterpolator *GetSingleInterpolator() const { return m_Committed.m_pInterpolator; }
  ZnNode *GetSingleNode() const { return m_Committed.m_pNode; }
  ZnShader *GetSingleShader() const { return m_Committed.m_pShader; }
  ZnSound *GetSingleSound() const { return m_Committed.m_pSound; }
  ZnTool *GetSingleTool() const { return m_Committed.m_pTool; }
  ZnResource *GetSingleResource() const { return m_Committed.m_pResource; }

  float GetBeginTime() const { return m_Committed.m_BeginTime; }
  float GetEndTime() const { return m_Committed.m_EndTime; }

  bool IsSelected(CEBFactoryObject *object) const { return object && m_Committed.Contains(object); }
  bool IsSelected(ZnResource *resource) const { return resource && m_Committed.Contains(resource); }
  // Exactly the committed range.
  bool IsSelected(float begin, float end) const {
    return m_Committed.m_BeginTime == begin && m_Committed.m_EndTime == end;
  }
  // Whether the time lies in the committed range [begin, end).
  bool IsSelected(float time) const { return time >= m_Committed.m_BeginTime && time < m_Committed.m_EndTime; }

  int32_t GetBlockCount() const { return m_BlockCount; }

  // --- Edits ------------------------------------------------------------
  // Selecting a tool first unselects the tools selected so far.
  void Select(CEBFactoryObject *object);
  void UnSelect(CEBFactoryObject *object);
  void Select(ZnResource *resource);
  void UnSelect(ZnResource *resource);
  // The range becomes [min(a, b), max(a, b)].
  void Select(float a, float b);

  // First to last.
  void SelectObjects(CEBPtrArray<CEBFactoryObject> *objects);
  void SelectGeometries(CEBPtrArray<ZnGeometry> *geometries);
  void SelectInterpolators(CEBPtrArray<ZnInterpolator> *interpolators);
  void SelectNodes(CEBPtrArray<ZnNode> *nodes);
  void SelectShaders(CEBPtrArray<ZnShader> *shaders);
  void SelectSounds(CEBPtrArray<ZnSound> *sounds);
  void SelectUnknowns(CEBPtrArray<ZnUnknown> *unknowns);
  void UnSelectObjects(CEBPtrArray<CEBFactoryObject> *objects);
  void UnSelectGeometries(CEBPtrArray<ZnGeometry> *geometries);
  void UnSelectInterpolators(CEBPtrArray<ZnInterpolator> *interpolators);
  void UnSelectNodes(CEBPtrArray<ZnNode> *nodes);
  void UnSelectShaders(CEBPtrArray<ZnShader> *shaders);
  void UnSelectSounds(CEBPtrArray<ZnSound> *sounds);
  void UnSelectUnknowns(CEBPtrArray<ZnUnknown> *unknowns);
  // Last to first.
  void SelectResources(CEBPtrArray<ZnResource> *resources);
  void UnSelectResources(CEBPtrArray<ZnResource> *resources);

  // Every member of the kind's committed set.
  void UnSelectObjects();
  void UnSelectGeometries();
  void UnSelectInterpolators();
  void UnSelectNodes();
  void UnSelectShaders();
  void UnSelectSounds();
  void UnSelectTools();
  void UnSelectUnknowns();
  void UnSelectResources();

  // Unselect the whole kind, then select what is given, in one batch.
  void ReplaceObjects(CEBPtrArray<CEBFactoryObject> *objects);
  void ReplaceObjects(CEBFactoryObject *object);
  void ReplaceGeometries(CEBPtrArray<ZnGeometry> *geometries);
  void ReplaceGeometries(ZnGeometry *geometry);
  void ReplaceNodes(CEBPtrArray<ZnNode> *nodes);
  void ReplaceNodes(ZnNode *node);
  void ReplaceShaders(CEBPtrArray<ZnShader> *shaders);
  void ReplaceShaders(ZnShader *shader);
  void ReplaceSounds(CEBPtrArray<ZnSound> *sounds);
  void ReplaceSounds(ZnSound *sound);
  void ReplaceUnknowns(CEBPtrArray<ZnUnknown> *unknowns);
  void ReplaceUnknowns(ZnUnknown *unknown);
  void ReplaceResources(CEBPtrArray<ZnResource> *resources);
  void ReplaceResources(ZnResource *resource);
  void ReplaceInterpolators(ZnInterpolator *interpolator);

  // Batches nest; the UnBlock that ends the outermost one commits. Balance
  // is the caller's business.
  void Block();
  void UnBlock();

  // --- Events, in the order of their signal arrays ----------------------
  ZN_SELECTION_EVENT(OnGeometrySelectionChanged);
  ZN_SELECTION_EVENT(OnGeometrySelect, ZnGeometry *);
  ZN_SELECTION_EVENT(OnGeometryUnSelect, ZnGeometry *);
  ZN_SELECTION_EVENT(OnInterpolatorSelectionChanged);
  ZN_SELECTION_EVENT(OnInterpolatorSelect, ZnInterpolator *);
  ZN_SELECTION_EVENT(OnInterpolatorUnSelect, ZnInterpolator *);
  ZN_SELECTION_EVENT(OnNodeSelectionChanged);
  ZN_SELECTION_EVENT(OnNodeSelect, ZnNode *);
  ZN_SELECTION_EVENT(OnNodeUnSelect, ZnNode *);
  ZN_SELECTION_EVENT(OnObjectSelectionChanged);
  ZN_SELECTION_EVENT(OnObjectSelect, CEBFactoryObject *);
  ZN_SELECTION_EVENT(OnObjectUnSelect, CEBFactoryObject *);
  ZN_SELECTION_EVENT(OnSelectionChanged);
  ZN_SELECTION_EVENT(OnResourceSelectionChanged);
  ZN_SELECTION_EVENT(OnResourceSelect, ZnResource *);
  ZN_SELECTION_EVENT(OnResourceUnSelect, ZnResource *);
  ZN_SELECTION_EVENT(OnShaderSelectionChanged);
  ZN_SELECTION_EVENT(OnShaderSelect, ZnShader *);
  ZN_SELECTION_EVENT(OnShaderUnSelect, ZnShader *);
  ZN_SELECTION_EVENT(OnSoundSelectionChanged);
  ZN_SELECTION_EVENT(OnSoundSelect, ZnSound *);
  ZN_SELECTION_EVENT(OnSoundUnSelect, ZnSound *);
  ZN_SELECTION_EVENT(OnTimeSelectionChanged, float, float);
  ZN_SELECTION_EVENT(OnToolSelectionChanged);
  ZN_SELECTION_EVENT(OnToolSelect, ZnTool *);
  ZN_SELECTION_EVENT(OnToolUnSelect, ZnTool *);
  ZN_SELECTION_EVENT(OnUnknownSelectionChanged);
  ZN_SELECTION_EVENT(OnUnknownSelect, ZnUnknown *);
  ZN_SELECTION_EVENT(OnUnknownUnSelect, ZnUnknown *);

private:
  friend class ZnResource;

  // Kinds an object was added to or removed from, one bit each, in the order
  // in which their events are emitted.
  enum EKind : uint32_t {
    KIND_OBJECT = 0x1,
    KIND_UNKNOWN = 0x2,
    KIND_GEOMETRY = 0x4,
    KIND_INTERPOLATOR = 0x8,
    KIND_NODE = 0x10,
    KIND_SHADER = 0x20,
    KIND_SOUND = 0x40,
    KIND_TOOL = 0x80,
  };

  // Work on one selection; return the kinds touched (0: nothing changed).
  static uint32_t Select(ZnSelectionMgrData &data, CEBFactoryObject *object, ZnSelectionMgrChangedData *changed);
  static uint32_t UnSelect(ZnSelectionMgrData &data, CEBFactoryObject *object, ZnSelectionMgrChangedData *changed);
  static bool Select(ZnSelectionMgrData &data, ZnResource *resource, ZnSelectionMgrChangedData *changed);
  static bool UnSelect(ZnSelectionMgrData &data, ZnResource *resource, ZnSelectionMgrChangedData *changed);
  // Removes many at once; the result is that of removing them one by one.
  static void UnSelectMany(ZnSelectionMgrData &data, const std::vector<CEBFactoryObject *> &objects,
                           ZnSelectionMgrChangedData *changed);

  template <class T>
  void SelectArray(CEBPtrArray<T> *array);
  template <class T>
  void UnSelectArray(CEBPtrArray<T> *array);
  template <class T>
  void UnSelectCommitted(const CEBPtrArray<T> &set);

  void Commit();
  void CommitSelect(CEBFactoryObject *object, ZnSelectionMgrChangedData *changed);
  void CommitUnSelect(CEBFactoryObject *object, ZnSelectionMgrChangedData *changed);
  void CommitSelect(ZnResource *resource, ZnSelectionMgrChangedData *changed);
  void CommitUnSelect(ZnResource *resource, ZnSelectionMgrChangedData *changed);
  void EmitSelect(CEBFactoryObject *object, uint32_t kinds);
  void EmitUnSelect(CEBFactoryObject *object, uint32_t kinds);
  bool HasUnSelectListeners() const;
  void Announce(const ZnSelectionMgrChangedData &changed);

  // A released object or a destroyed resource leaves both selections at once
  // (its UnSelect events run while it is still alive); an open batch then
  // announces the change when it commits.
  void OnRemove(CEBFactoryObject *object, uintptr_t data);
  void OnRemoveResource(ZnResource *resource);
  void AnnounceRemoved();
  void ForgetInCommit(const void *item);

  ZnSelectionMgrData m_Committed;
  int32_t m_BlockCount = 0;
  ZnSelectionMgrData m_Pending;

  // Kinds that left the committed selection through a release inside a batch.
  ZnSelectionMgrChangedData m_RemovedChanged;
  // The copies that running commits walk; a released object is taken out of
  // them so that no commit touches it afterwards.
  int32_t m_CommitDepth = 0;
  std::vector<CEBPtrArray<CEBFactoryObject> *> m_CommitObjects;
  std::vector<CEBPtrArray<ZnResource> *> m_CommitResources;
  ZnPointerSet m_CommitOld;
  ZnPointerSet m_CommitNew;
  std::unique_ptr<CEBBaseSignal<CEBFactoryObject *>> m_pRemoveSignal;
};

#undef ZN_SELECTION_EVENT
