/*
 * Holds a mesh pointer and a surface pointer and tells listeners of every change. Each setter
 * emits the old and new values before storing the new one, and neither adds nor releases
 * references. The destructor sets both to null first, so connected listeners hear the geometry
 * lose its mesh and surface before their signals are deleted.
 */
#include "ZnGeometry.h"

ZnGeometry::ZnGeometry() = default;

ZnGeometry::~ZnGeometry() {
  SetMesh(nullptr);
  SetSurface(nullptr);
  OnMeshChangedSignalArray.DeleteAll();
  OnSurfaceChangedSignalArray.DeleteAll();
}

void ZnGeometry::SetMesh(ZnMesh *mesh) {
  if (mesh == m_pMesh)
    return;
  // Listeners run while m_pMesh still holds the old mesh.
  OnMeshChangedEmitSignal(m_pMesh, mesh, true);
  m_pMesh = mesh;
}

void ZnGeometry::SetSurface(ZnSurface *surface) {
  if (surface == m_pSurface)
    return;
  // This keeps the same order as SetMesh: the old surface is still stored during the signal.
  OnSurfaceChangedEmitSignal(m_pSurface, surface, true);
  m_pSurface = surface;
}

void ZnGeometry::OnMeshChangedEmitSignal(ZnMesh *oldMesh, ZnMesh *newMesh, bool changed) {
  ebEmitSignal<ZnMesh *, ZnMesh *, bool>(OnMeshChangedSignalArray, oldMesh, newMesh, changed);
}
uint32_t ZnGeometry::OnMeshChangedConnectSignal(ZnGeometryMeshSignal *signal) {
  return ebConnectSignal(OnMeshChangedSignalArray, signal);
}
void ZnGeometry::OnMeshChangedDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnMeshChangedSignalArray, data, true);
}
void ZnGeometry::OnMeshChangedDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnMeshChangedSignalArray, id, true);
}
void ZnGeometry::OnSurfaceChangedEmitSignal(ZnSurface *oldSurface, ZnSurface *newSurface, bool changed) {
  ebEmitSignal<ZnSurface *, ZnSurface *, bool>(OnSurfaceChangedSignalArray, oldSurface, newSurface, changed);
}
uint32_t ZnGeometry::OnSurfaceChangedConnectSignal(ZnGeometrySurfaceSignal *signal) {
  return ebConnectSignal(OnSurfaceChangedSignalArray, signal);
}
void ZnGeometry::OnSurfaceChangedDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnSurfaceChangedSignalArray, data, true);
}
void ZnGeometry::OnSurfaceChangedDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnSurfaceChangedSignalArray, id, true);
}
