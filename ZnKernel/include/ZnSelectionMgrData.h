#pragma once

#include "CEBPtrArray.h"
#include "CEBShareable.h"
#include "ZnKernelExport.h"
#include "ZnPointerSet.h"

#include <cstdint>

class CEBFactoryObject;
class ZnGeometry;
class ZnInterpolator;
class ZnNode;
class ZnResource;
class ZnShader;
class ZnSound;
class ZnTool;
class ZnUnknown;

// One complete selection: every selected object once in the objects set and
// also in the set of each kind it derives from, the selected resources, the
// current (single) member of each kind and a time range in milliseconds. The
// sets hold plain pointers in insertion order.
class ZNKERNEL_API ZnSelectionMgrData : public CEBShareable {
public:
  ZnSelectionMgrData() = default;
  ZnSelectionMgrData(const ZnSelectionMgrData &other) = default;
  ZnSelectionMgrData &operator=(const ZnSelectionMgrData &other) = default;
  ~ZnSelectionMgrData() override;

  bool Contains(CEBFactoryObject *object) const { return m_ObjectIndex.contains(object); }
  bool Contains(ZnResource *resource) const { return m_ResourceIndex.contains(resource); }

  CEBPtrArray<ZnGeometry> m_Geometries{64};
  CEBPtrArray<ZnInterpolator> m_Interpolators{64};
  CEBPtrArray<ZnNode> m_Nodes{64};
  CEBPtrArray<CEBFactoryObject> m_Objects{64};
  CEBPtrArray<ZnResource> m_Resources{64};
  CEBPtrArray<ZnShader> m_Shaders{64};
  CEBPtrArray<ZnSound> m_Sounds{64};
  CEBPtrArray<ZnTool> m_Tools{64};
  CEBPtrArray<ZnUnknown> m_Unknowns{64};

  ZnGeometry *m_pGeometry = nullptr;
  ZnInterpolator *m_pInterpolator = nullptr;
  ZnNode *m_pNode = nullptr;
  CEBFactoryObject *m_pObject = nullptr;
  ZnResource *m_pResource = nullptr;
  ZnShader *m_pShader = nullptr;
  ZnSound *m_pSound = nullptr;
  ZnTool *m_pTool = nullptr;
  ZnUnknown *m_pUnknown = nullptr;

  float m_BeginTime = 0.0f;
  float m_EndTime = 0.0f;

private:
  friend class ZnSelectionMgr;

  // Membership of the objects and resources sets, so that a selection of
  // thousands is not searched element by element.
  ZnPointerSet m_ObjectIndex;
  ZnPointerSet m_ResourceIndex;
};

// What one commit changed, kind by kind.
struct ZNKERNEL_API ZnSelectionMgrChangedData {
  bool m_Interpolators = false;
  bool m_Geometries = false;
  bool m_Nodes = false;
  bool m_Objects = false;
  bool m_Resources = false;
  bool m_Shaders = false;
  bool m_Sounds = false;
  bool m_Time = false;
  bool m_Tools = false;
  bool m_Unknowns = false;

  bool IsChanged() const {
    return m_Interpolators || m_Geometries || m_Nodes || m_Objects || m_Resources || m_Shaders || m_Sounds ||
           m_Time || m_Tools || m_Unknowns;
  }
  ZnSelectionMgrChangedData &operator|=(const ZnSelectionMgrChangedData &other);
};
