#pragma once

#include "CEBFactoryObject.h"
#include "CEBPtrArray.h"
#include "ZnKernelExport.h"

#include <unordered_set>
#include <vector>

class ZnNode;

// The objects of one read or write of scene text, by kind: geometries,
// images, nodes, shaders, sounds, the root nodes and the nodes of the parent
// tree. The arrays refer to the objects; they hold no reference.
//
// A read also records what it created. Every object that the read created
// starts with one reference: a node that the tree gave a parent handed it to
// that parent; every other one (roots, media, nodes without a parent) keeps
// it for the caller, who takes it over (IsCreated) or lets it go
// (ReleaseCreated). Objects that the read found by name and shared were not
// created and carry no reference of the read's.
class ZNKERNEL_API ZnResourceLoaderInfo {
public:
  ZnResourceLoaderInfo();
  ZnResourceLoaderInfo(const ZnResourceLoaderInfo &other) = default;
  ZnResourceLoaderInfo &operator=(const ZnResourceLoaderInfo &other) = default;
  // The objects are not released.
  virtual ~ZnResourceLoaderInfo();

  CEBPtrArray<CEBFactoryObject> *GetGeometryArray() { return &m_GeometryArray; }
  CEBPtrArray<CEBFactoryObject> *GetImageArray() { return &m_ImageArray; }
  CEBPtrArray<CEBFactoryObject> *GetNodeArray() { return &m_NodeArray; }
  CEBPtrArray<CEBFactoryObject> *GetShaderArray() { return &m_ShaderArray; }
  CEBPtrArray<CEBFactoryObject> *GetSoundArray() { return &m_SoundArray; }
  CEBPtrArray<ZnNode> *GetRootArray() { return &m_RootArray; }
  CEBPtrArray<ZnNode> *GetTransformationArray() { return &m_TransformationArray; }
  bool HasRegistry() const { return m_HasRegistry; }
  bool HasSorting() const { return m_HasSorting; }

  // Whether the read created the object and its creation reference is the
  // caller's to take over.
  bool IsCreated(const CEBFactoryObject *object) const;
  // Every object whose creation reference is the caller's, in creation order.
  std::vector<CEBFactoryObject *> GetCreated() const;
  // Releases the creation references that are the caller's, newest first
  // (for a read whose result is not wanted, a failed one for instance).
  void ReleaseCreated();

private:
  friend class ZnResourceLoader;

  void Created(CEBFactoryObject *object);
  // The creation reference went to the object's parent.
  void HandedOver(CEBFactoryObject *object) { m_Owned.erase(object); }

  CEBPtrArray<CEBFactoryObject> m_GeometryArray{64};
  CEBPtrArray<CEBFactoryObject> m_ImageArray{64};
  CEBPtrArray<CEBFactoryObject> m_NodeArray{64};
  CEBPtrArray<CEBFactoryObject> m_ShaderArray{64};
  CEBPtrArray<CEBFactoryObject> m_SoundArray{64};
  CEBPtrArray<ZnNode> m_RootArray{64};
  CEBPtrArray<ZnNode> m_TransformationArray{64};
  bool m_HasRegistry = false;
  bool m_HasSorting = false;

  std::vector<CEBFactoryObject *> m_Created;
  std::unordered_set<const CEBFactoryObject *> m_Owned;
};
