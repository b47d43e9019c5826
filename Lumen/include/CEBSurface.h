#pragma once

#include <cstdint>
#include <memory>

#include "CEBFormat.h"
#include "CEBPtrArray.h"
#include "CEBRefCounter.h"
#include "CEBSignal.h"
#include "LumenExport.h"

class CEBSurface;

// Listeners of CEBSurface's OnAdd and OnRemove: Emit(surface).
using CEBSurfaceSignal = CEBBaseSignal<CEBSurface *>;
// Listeners of a surface's OnChanged: Emit(value).
using CEBSurfaceChangedSignal = CEBBaseSignal<bool>;

// An image buffer: a pixel format, a size, one block of packed pixel rows and
// an optional palette, with counted read and write locks. Writers announce
// their changes by unlocking. A surface that the surface manager loaded may
// lose its pixels while it is unlocked; its next lock reloads them.
//
// A new surface has a reference count of 0: whoever keeps it adds a
// reference; owners that hold it alone may also simply delete it.
class LUMEN_API CEBSurface : public CEBRefCounter {
public:
  CEBSurface();
  ~CEBSurface() override;
  CEBSurface(const CEBSurface &) = delete;
  CEBSurface &operator=(const CEBSurface &) = delete;

  // Allocates height rows of packed pixels (not cleared) and returns them;
  // null when the size cannot be allocated. Pixels already held are not
  // freed: call Destroy first.
  unsigned char *Create(const CEBFormat &format, int32_t width, int32_t height);
  // The same; null without a format.
  unsigned char *Create(const CEBFormat *format, int32_t width, int32_t height) {
    return format ? Create(*format, width, height) : nullptr;
  }
  // Adopts the given blocks (either may be null); they must come from
  // new unsigned char[] since the surface frees them with delete[].
  unsigned char *Create(const CEBFormat &format, int32_t width, int32_t height, void *data, void *palette);
  // Frees pixels and palette; format and size stay, so that the pixels can
  // be reloaded into the same surface.
  void Destroy();

  // Every lock is matched by one unlock of the same kind, also when it
  // returned null. A lock that finds no pixels calls the reload handler.
  unsigned char *Lock(bool write);
  unsigned char *Lock(int32_t y, bool write);
  unsigned char *Lock(int32_t x, int32_t y, bool write);
  // The last write unlock announces OnChanged(false); every unlock stamps
  // the last-used time.
  void Unlock(bool write);

  bool IsCreated() const { return m_Data != nullptr; }
  bool IsLocked() const { return m_ReadLocks != 0 || m_WriteLocks != 0; }

  unsigned char *GetData() const { return m_Data; }
  unsigned char *GetPalette() const { return m_Palette; }
  int32_t GetWidth() const { return m_Width; }
  int32_t GetHeight() const { return m_Height; }
  int32_t GetPitch() const { return m_Pitch; }
  // Byte offset of column x.
  int64_t GetPitch(int32_t x) const { return int64_t(x) * m_Format.GetBitsPerPixel() / 8; }
  // Bytes of pixels: pitch times height.
  int64_t GetSize() const { return int64_t(m_Pitch) * m_Height; }
  uint32_t GetLastUsedTime() const { return m_LastUsedTime; }
  CEBFormat *GetFormat() { return &m_Format; }
  const CEBFormat *GetFormat() const { return &m_Format; }
  int16_t GetReadLocks() const { return m_ReadLocks; }
  int16_t GetWriteLocks() const { return m_WriteLocks; }

  // New surfaces. Class-wide: disconnecting leaves the signal to the listener.
  static void OnAddEmitSignal(CEBSurface *surface);
  static uint32_t OnAddConnectSignal(CEBSurfaceSignal *signal);
  static void OnAddDisconnectSignalByData(uintptr_t data);
  static void OnAddDisconnectSignalById(uint32_t id);
  // Surfaces being destroyed. Class-wide, as OnAdd.
  static void OnRemoveEmitSignal(CEBSurface *surface);
  static uint32_t OnRemoveConnectSignal(CEBSurfaceSignal *signal);
  static void OnRemoveDisconnectSignalByData(uintptr_t data);
  static void OnRemoveDisconnectSignalById(uint32_t id);
  // Changes of this surface. Disconnecting deletes the signal.
  void OnChangedEmitSignal(bool value);
  uint32_t OnChangedConnectSignal(CEBSurfaceChangedSignal *signal);
  void OnChangedDisconnectSignalByData(uintptr_t data);
  void OnChangedDisconnectSignalById(uint32_t id);

  // Calls the reload handler, when one is set.
  void ExNoDataCallSignal();

  static CEBPtrArray<CEBSignal> OnAddSignalArray;
  static CEBPtrArray<CEBSignal> OnRemoveSignalArray;

private:
  friend class CEBSurfaceMgr;
  friend class CEBSurfaceConverter;
  friend class CEBBrush;

  // The surface owns the handler and deletes it when it goes.
  void SetReloadHandler(CEBBaseSignal<> *handler);
  bool HasReloadHandler() const { return m_ExNoData != nullptr; }
  void StampLastUsedTime();

  CEBFormat m_Format;
  int32_t m_Width = 0;
  int32_t m_Height = 0;
  int32_t m_Pitch = 0;
  unsigned char *m_Data = nullptr;
  unsigned char *m_Palette = nullptr;
  int16_t m_ReadLocks = 0;
  int16_t m_WriteLocks = 0;
  uint32_t m_LastUsedTime = 0;
  CEBPtrArray<CEBSignal> m_OnChangedSignalArray{64};
  std::unique_ptr<CEBBaseSignal<>> m_ExNoData;
  bool m_Reloading = false;
  // The pixels belong to another surface (a brush showing one of its
  // shifted copies): Destroy lets go of them without freeing.
  bool m_DataBorrowed = false;
};
