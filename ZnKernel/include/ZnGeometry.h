#pragma once

#include "CEBPtrArray.h"
#include "CEBSignal.h"
#include "ZnKernelExport.h"
#include "ZnUnknown.h"

#include <cstdint>

class ZnMesh;
class ZnSurface;

// Listeners of OnMeshChanged and OnSurfaceChanged: (old, new, true).
using ZnGeometryMeshSignal = CEBBaseSignal<ZnMesh *, ZnMesh *, bool>;
using ZnGeometrySurfaceSignal = CEBBaseSignal<ZnSurface *, ZnSurface *, bool>;

// Drawable geometry: a mesh (vertex buffer) and a surface (index buffer of
// its polygons), both held by plain pointer; the concrete class owns what it
// sets.
class ZNKERNEL_API ZnGeometry : public ZnUnknown {
public:
  static constexpr uint32_t m_ClassId = 108;

  ZnGeometry();
  // Clears the mesh and the surface, announcing both; destroys the callbacks
  // still connected.
  ~ZnGeometry() override;

  uint32_t GetClassId() override;
  // Slot 9: draws the geometry with the current OpenGL state.
  virtual void Draw(uint32_t flags) = 0;

  ZnMesh *GetMesh() const { return m_pMesh; }
  ZnSurface *GetSurface() const { return m_pSurface; }
  // A change is announced before it is stored: listeners still read the old
  // one from the geometry. The same pointer again announces nothing.
  void SetMesh(ZnMesh *mesh);
  void SetSurface(ZnSurface *surface);

  // Events of this geometry: disconnecting destroys the callback.
  void OnMeshChangedEmitSignal(ZnMesh *oldMesh, ZnMesh *newMesh, bool changed);
  uint32_t OnMeshChangedConnectSignal(ZnGeometryMeshSignal *signal);
  void OnMeshChangedDisconnectSignalByData(uintptr_t data);
  void OnMeshChangedDisconnectSignalById(uint32_t id);
  void OnSurfaceChangedEmitSignal(ZnSurface *oldSurface, ZnSurface *newSurface, bool changed);
  uint32_t OnSurfaceChangedConnectSignal(ZnGeometrySurfaceSignal *signal);
  void OnSurfaceChangedDisconnectSignalByData(uintptr_t data);
  void OnSurfaceChangedDisconnectSignalById(uint32_t id);

  CEBPtrArray<CEBSignal> OnMeshChangedSignalArray{64};
  CEBPtrArray<CEBSignal> OnSurfaceChangedSignalArray{64};

  // The first live geometry of that name, ignoring case.
  static ZnGeometry *GetGeometry(const CEBString &name) { return znFindByName(m_Array, name); }

  ZN_LIVE_LIST(ZnGeometry)

private:
  ZnMesh *m_pMesh = nullptr;
  ZnSurface *m_pSurface = nullptr;
};
