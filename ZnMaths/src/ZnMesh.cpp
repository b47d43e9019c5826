/*
 * A mesh owns one block of vertex data whose per-vertex byte size comes from its ZnMeshFormat, so
 * the format must be set before Allocate runs. Both constructors announce the new mesh through the
 * OnAdd signals. The destructor releases the data and then announces removal through the OnRemove
 * signals. Those two arrays are static and shared by all meshes, while each mesh has its own
 * OnChanged array that carries a bool.
 */
#include "ZnMesh.h"

#include "internal/Blocks.h"

// Static, so listeners connected here hear about every mesh constructed anywhere.
CEBPtrArray<CEBSignal> ZnMesh::OnAddSignalArray(64);
CEBPtrArray<CEBSignal> ZnMesh::OnRemoveSignalArray(64);

ZnMesh::ZnMesh() : OnChangedSignalArray(64) { OnAddEmitSignal(this); }

ZnMesh::ZnMesh(const ZnMesh &other)
    : CEBShareable(other), OnChangedSignalArray(64), m_Format(other.m_Format) {
  if (other.m_pData)
    Allocate(other.m_VertexCount, other.m_pData.get());
  OnAddEmitSignal(this);
}

ZnMesh &ZnMesh::operator=(const ZnMesh &other) {
  // Without this check, Destroy would release the source's own data before it could be copied.
  if (this == &other)
    return *this;
  Destroy();
  m_Format = other.m_Format;
  if (other.m_pData)
    Allocate(other.m_VertexCount, other.m_pData.get());
  return *this;
}

ZnMesh::~ZnMesh() {
  Destroy();
  OnRemoveEmitSignal(this);
}

bool ZnMesh::Allocate(uint32_t vertexCount, const unsigned char *source) {
  m_pData = ZnBlock::Allocate("ZnMesh", vertexCount, m_Format.GetSize(), source);
  // On failure the count drops to 0 so that count and data agree; with a null source the initial
  // contents are left to ZnBlock::Allocate.
  m_VertexCount = m_pData ? vertexCount : 0;
  return m_pData != nullptr;
}

bool ZnMesh::Create(const ZnMeshFormat &format, uint32_t vertexCount) {
  Destroy();
  m_Format = format;
  return Allocate(vertexCount, nullptr);
}

void ZnMesh::Destroy() {
  m_pData.reset();
  m_VertexCount = 0;
}

void ZnMesh::OnAddEmitSignal(ZnMesh *mesh) { ebEmitSignal<ZnMesh *>(OnAddSignalArray, mesh); }

uint32_t ZnMesh::OnAddConnectSignal(ZnMeshSignal *signal) {
  return ebConnectSignal(OnAddSignalArray, signal);
}

void ZnMesh::OnAddDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnAddSignalArray, data, false);
}

void ZnMesh::OnAddDisconnectSignalById(uint32_t id) { ebDisconnectSignalById(OnAddSignalArray, id, false); }

void ZnMesh::OnRemoveEmitSignal(ZnMesh *mesh) { ebEmitSignal<ZnMesh *>(OnRemoveSignalArray, mesh); }

uint32_t ZnMesh::OnRemoveConnectSignal(ZnMeshSignal *signal) {
  return ebConnectSignal(OnRemoveSignalArray, signal);
}

void ZnMesh::OnRemoveDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnRemoveSignalArray, data, false);
}

void ZnMesh::OnRemoveDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnRemoveSignalArray, id, false);
}

void ZnMesh::OnChangedEmitSignal(bool value) { ebEmitSignal<bool>(OnChangedSignalArray, value); }

uint32_t ZnMesh::OnChangedConnectSignal(ZnMeshChangedSignal *signal) {
  return ebConnectSignal(OnChangedSignalArray, signal);
}

void ZnMesh::OnChangedDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnChangedSignalArray, data, true);
}

void ZnMesh::OnChangedDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnChangedSignalArray, id, true);
}
