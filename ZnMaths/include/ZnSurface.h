#pragma once

#include "CEBPtrArray.h"
#include "CEBShareable.h"
#include "CEBSignal.h"
#include "ZnMathsExport.h"
#include "ZnSurfaceFormat.h"

#include <cstdint>
#include <memory>

class ZnSurface;

// A listener of an index surface's OnChanged: Emit(bool).
using ZnSurfaceChangedSignal = CEBBaseSignal<bool>;
// A listener of the class-wide OnAdd and OnRemove: Emit(surface).
using ZnSurfaceSignal = CEBBaseSignal<ZnSurface *>;

// The index buffer that goes with a mesh: vertex indices of the width that
// its ZnSurfaceFormat gives. Made with Create, filled between Lock and Unlock
// (each Unlock announces OnChanged), emptied by Destroy. Every surface is
// announced to the class-wide OnAdd when it is made and to OnRemove when it
// dies.
class ZNMATHS_API ZnSurface : public CEBShareable {
public:
  ZnSurface();
  // Copies the format and the indices into a block of its own; the
  // listeners of OnChanged stay with the source.
  ZnSurface(const ZnSurface &other);
  ZnSurface &operator=(const ZnSurface &other);
  ~ZnSurface() override;

  // Frees any block held, then allocates count indices of the format.
  // False, with no block, when the index has no size (typed values not
  // installed) or the memory cannot be had; both are logged.
  bool Create(const ZnSurfaceFormat &format, uint32_t indexCount);
  void Destroy();
  bool IsCreated() const { return m_pData != nullptr; }
  void *GetData() const { return m_pData.get(); }
  void *Lock() const { return m_pData.get(); }
  void Unlock() {
    Touch();
    OnChangedEmitSignal(false);
  }
  ZnSurfaceFormat GetFormat() const { return m_Format; }
  uint32_t GetIndexCount() const { return m_IndexCount; }
  // A value that Create, Destroy, assignment and Unlock change to one that
  // no surface had before: what was worked out from the indices holds while
  // it stays the same.
  uint64_t GetGeneration() const { return m_Generation; }

  // Class events: disconnecting leaves the callback object to the listener.
  static void OnAddEmitSignal(ZnSurface *surface);
  static uint32_t OnAddConnectSignal(ZnSurfaceSignal *signal);
  static void OnAddDisconnectSignalByData(uintptr_t data);
  static void OnAddDisconnectSignalById(uint32_t id);
  static void OnRemoveEmitSignal(ZnSurface *surface);
  static uint32_t OnRemoveConnectSignal(ZnSurfaceSignal *signal);
  static void OnRemoveDisconnectSignalByData(uintptr_t data);
  static void OnRemoveDisconnectSignalById(uint32_t id);
  // The surface's own event: disconnecting destroys the callback object.
  void OnChangedEmitSignal(bool value);
  uint32_t OnChangedConnectSignal(ZnSurfaceChangedSignal *signal);
  void OnChangedDisconnectSignalByData(uintptr_t data);
  void OnChangedDisconnectSignalById(uint32_t id);

  static CEBPtrArray<CEBSignal> OnAddSignalArray;
  static CEBPtrArray<CEBSignal> OnRemoveSignalArray;
  CEBPtrArray<CEBSignal> OnChangedSignalArray;

private:
  // A block for count elements, copied from source when it is given.
  bool Allocate(uint32_t indexCount, const unsigned char *source);
  void Touch();

  ZnSurfaceFormat m_Format;
  std::unique_ptr<unsigned char[]> m_pData;
  uint32_t m_IndexCount = 0;
  uint64_t m_Generation = 0;
};
