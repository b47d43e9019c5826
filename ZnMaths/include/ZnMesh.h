#pragma once

#include "CEBPtrArray.h"
#include "CEBShareable.h"
#include "CEBSignal.h"
#include "ZnMathsExport.h"
#include "ZnMeshFormat.h"

#include <cstdint>
#include <memory>

class ZnMesh;

// A listener of a mesh's OnChanged: Emit(bool).
using ZnMeshChangedSignal = CEBBaseSignal<bool>;
// A listener of the class-wide OnAdd and OnRemove: Emit(mesh).
using ZnMeshSignal = CEBBaseSignal<ZnMesh *>;

// A block of interleaved vertex data laid out by a ZnMeshFormat. Made with
// Create, filled between Lock and Unlock (each Unlock announces OnChanged),
// emptied by Destroy. Every mesh is announced to the class-wide OnAdd when it
// is made and to OnRemove when it dies.
class ZNMATHS_API ZnMesh : public CEBShareable {
public:
  ZnMesh();
  // Copies the layout and the vertices into a block of its own; the
  // listeners of OnChanged stay with the source.
  ZnMesh(const ZnMesh &other);
  ZnMesh &operator=(const ZnMesh &other);
  ~ZnMesh() override;

  // Frees any block held, then allocates count vertices of the layout.
  // False, with no block, when the layout has no size (typed values not
  // installed) or the memory cannot be had; both are logged.
  bool Create(const ZnMeshFormat &format, uint32_t vertexCount);
  void Destroy();
  bool IsCreated() const { return m_pData != nullptr; }
  void *GetData() const { return m_pData.get(); }
  void *Lock() const { return m_pData.get(); }
  void Unlock() { OnChangedEmitSignal(false); }
  ZnMeshFormat GetFormat() const { return m_Format; }
  uint32_t GetVertexCount() const { return m_VertexCount; }

  // Class events: disconnecting leaves the callback object to the listener.
  static void OnAddEmitSignal(ZnMesh *mesh);
  static uint32_t OnAddConnectSignal(ZnMeshSignal *signal);
  static void OnAddDisconnectSignalByData(uintptr_t data);
  static void OnAddDisconnectSignalById(uint32_t id);
  static void OnRemoveEmitSignal(ZnMesh *mesh);
  static uint32_t OnRemoveConnectSignal(ZnMeshSignal *signal);
  static void OnRemoveDisconnectSignalByData(uintptr_t data);
  static void OnRemoveDisconnectSignalById(uint32_t id);
  // The mesh's own event: disconnecting destroys the callback object.
  void OnChangedEmitSignal(bool value);
  uint32_t OnChangedConnectSignal(ZnMeshChangedSignal *signal);
  void OnChangedDisconnectSignalByData(uintptr_t data);
  void OnChangedDisconnectSignalById(uint32_t id);

  static CEBPtrArray<CEBSignal> OnAddSignalArray;
  static CEBPtrArray<CEBSignal> OnRemoveSignalArray;
  CEBPtrArray<CEBSignal> OnChangedSignalArray;

private:
  // A block for count elements, copied from source when it is given.
  bool Allocate(uint32_t vertexCount, const unsigned char *source);

  ZnMeshFormat m_Format;
  std::unique_ptr<unsigned char[]> m_pData;
  uint32_t m_VertexCount = 0;
};
