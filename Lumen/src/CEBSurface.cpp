/*
 * Holds one pixel block with its format, size and pitch, either allocated here or handed in by the
 * caller, and frees it in Destroy. Readers and writers bracket access with Lock and Unlock: the
 * counts show whether the surface is in use, the last write unlock tells the surface's own
 * listeners it changed, and each unlock records the time of use. Locking a surface with no pixels
 * first runs its reload handler, which may fill them again. Class-wide add and remove listeners
 * hear of every surface made and destroyed.
 */
#include "CEBSurface.h"

#include <ctime>
#include <limits>
#include <new>

// Listener arrays shared by all surfaces; every constructor and destructor emits through them.
CEBPtrArray<CEBSignal> CEBSurface::OnAddSignalArray{64};
CEBPtrArray<CEBSignal> CEBSurface::OnRemoveSignalArray{64};

namespace {

// Whole seconds from the C clock cut to 32 bits; the manager compares these to find the least
// recently used surface.
uint32_t now() { return static_cast<uint32_t>(std::time(nullptr)); }

} // namespace

CEBSurface::CEBSurface() : m_LastUsedTime(now()) { OnAddEmitSignal(this); }

// Pixels are freed before the remove listeners run, and the surface's own change listeners are
// deleted last.
CEBSurface::~CEBSurface() {
  Destroy();
  OnRemoveEmitSignal(this);
  // Listeners of the surface's own event are the surface's to delete.
  m_OnChangedSignalArray.DeleteAll();
}

// Example: width 10 at 24 bits per pixel gives pitch 10*24/8 = 30 bytes and a block of 30*height.
// A negative width gives pitch -1, m_Pitch 0 and no block; format, width and height are stored
// even when no block is made.
unsigned char *CEBSurface::Create(const CEBFormat &format, int32_t width, int32_t height) {
  m_Format = format;
  m_Width = width;
  m_Height = height;
  // Sizes are computed in 64 bits: a size that does not fit, or that the heap
  // refuses, gives no pixels rather than a short block.
  const int64_t pitch = width < 0 ? -1 : int64_t(width) * format.GetBitsPerPixel() / 8;
  m_Pitch = pitch >= 0 && pitch <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(pitch) : 0;
  m_Data = nullptr;
  m_DataBorrowed = false;
  if (pitch < 0 || pitch > std::numeric_limits<int32_t>::max() || height < 0)
    return nullptr;
  const int64_t size = pitch * height;
  if (uint64_t(size) > std::numeric_limits<size_t>::max() / 2)
    return nullptr;
  unsigned char *data = new (std::nothrow) unsigned char[static_cast<size_t>(size)];
  if (!data)
    return nullptr;
  m_Data = data;
  m_Palette = nullptr;
  return m_Data;
}

unsigned char *CEBSurface::Create(const CEBFormat &format, int32_t width, int32_t height, void *data,
                                  void *palette) {
  m_Format = format;
  m_Width = width;
  m_Height = height;
  // Takes over the caller's blocks: m_DataBorrowed stays false, so Destroy will delete[] both data
  // and palette. A negative width gives pitch 0 here.
  const int64_t pitch = width < 0 ? 0 : int64_t(width) * format.GetBitsPerPixel() / 8;
  m_Pitch = pitch <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(pitch) : 0;
  m_Data = static_cast<unsigned char *>(data);
  m_DataBorrowed = false;
  m_Palette = static_cast<unsigned char *>(palette);
  return m_Data;
}

// Frees the pixels unless marked borrowed, always frees the palette, and leaves the surface empty
// so the next Lock runs the reload handler.
void CEBSurface::Destroy() {
  if (!m_DataBorrowed)
    delete[] m_Data;
  delete[] m_Palette;
  m_Data = nullptr;
  m_DataBorrowed = false;
  m_Palette = nullptr;
}

// The count rises before the data check, so each Lock needs a matching Unlock of the same kind
// even when it returns null.
unsigned char *CEBSurface::Lock(bool write) {
  if (write)
    ++m_WriteLocks;
  else
    ++m_ReadLocks;
  if (!m_Data)
    ExNoDataCallSignal();
  return m_Data;
}

// Row address: y whole rows of m_Pitch bytes, worked in 64 bits; y 3 with pitch 30 is 90 bytes in.
unsigned char *CEBSurface::Lock(int32_t y, bool write) {
  unsigned char *data = Lock(write);
  return data ? data + int64_t(y) * m_Pitch : nullptr;
}

// Adds GetPitch(x) to the row address as the column offset.
unsigned char *CEBSurface::Lock(int32_t x, int32_t y, bool write) {
  unsigned char *data = Lock(write);
  return data ? data + int64_t(y) * m_Pitch + GetPitch(x) : nullptr;
}

// The change event fires only when the last of overlapping write locks ends; read unlocks never
// fire it, and both kinds stamp the time of use.
void CEBSurface::Unlock(bool write) {
  if (write) {
    --m_WriteLocks;
    if (m_WriteLocks == 0)
      OnChangedEmitSignal(false);
  } else {
    --m_ReadLocks;
  }
  StampLastUsedTime();
}

void CEBSurface::StampLastUsedTime() { m_LastUsedTime = now(); }

// The surface owns the handler through m_ExNoData: another pointer deletes the old handler, null
// removes it, and passing the current one again leaves it undeleted.
void CEBSurface::SetReloadHandler(CEBBaseSignal<> *handler) {
  if (handler != m_ExNoData.get())
    m_ExNoData.reset(handler);
}

void CEBSurface::ExNoDataCallSignal() {
  // A loader that locks the surface while reloading it must not start
  // another reload.
  if (m_ExNoData && !m_Reloading) {
    m_Reloading = true;
    m_ExNoData->Emit();
    m_Reloading = false;
  }
}

void CEBSurface::OnAddEmitSignal(CEBSurface *surface) { ebEmitSignal<CEBSurface *>(OnAddSignalArray, surface); }

uint32_t CEBSurface::OnAddConnectSignal(CEBSurfaceSignal *signal) {
  return ebConnectSignal(OnAddSignalArray, signal);
}

void CEBSurface::OnAddDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnAddSignalArray, data, false);
}

void CEBSurface::OnAddDisconnectSignalById(uint32_t id) { ebDisconnectSignalById(OnAddSignalArray, id, false); }

void CEBSurface::OnRemoveEmitSignal(CEBSurface *surface) {
  ebEmitSignal<CEBSurface *>(OnRemoveSignalArray, surface);
}

uint32_t CEBSurface::OnRemoveConnectSignal(CEBSurfaceSignal *signal) {
  return ebConnectSignal(OnRemoveSignalArray, signal);
}

void CEBSurface::OnRemoveDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnRemoveSignalArray, data, false);
}

void CEBSurface::OnRemoveDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnRemoveSignalArray, id, false);
}

void CEBSurface::OnChangedEmitSignal(bool value) { ebEmitSignal<bool>(m_OnChangedSignalArray, value); }

uint32_t CEBSurface::OnChangedConnectSignal(CEBSurfaceChangedSignal *signal) {
  return ebConnectSignal(m_OnChangedSignalArray, signal);
}

void CEBSurface::OnChangedDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(m_OnChangedSignalArray, data, true);
}

void CEBSurface::OnChangedDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(m_OnChangedSignalArray, id, true);
}
