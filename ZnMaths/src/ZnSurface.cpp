/*
 * Owns a block of indexCount indices, each of the size that the surface's format gives. Every
 * change to the block stamps the surface with a fresh generation number. Construction, including
 * copying, raises the class-wide add signals, and destruction raises the remove signals, so
 * listeners connected once hear about every surface. Each instance also carries its own
 * changed-signal array. Allocate reads the format's index size, so the format must be set before
 * it is called.
 */
#include "ZnSurface.h"

#include <atomic>

#include "internal/Blocks.h"

namespace {
// Generations are counted across all surfaces, so that a surface made where
// another was never shows that one's.
std::atomic<uint64_t> g_Generations{0};
} // namespace

CEBPtrArray<CEBSignal> ZnSurface::OnAddSignalArray(64);
CEBPtrArray<CEBSignal> ZnSurface::OnRemoveSignalArray(64);

ZnSurface::ZnSurface() : OnChangedSignalArray(64) {
  Touch();
  OnAddEmitSignal(this);
}

// The counter is atomic and only grows, so no two stamps are equal, even across threads. Create
// stamps twice, once in Destroy and once in Allocate.
void ZnSurface::Touch() { m_Generation = ++g_Generations; }

ZnSurface::ZnSurface(const ZnSurface &other)
    : CEBShareable(other), OnChangedSignalArray(64), m_Format(other.m_Format) {
  if (other.m_pData)
    Allocate(other.m_IndexCount, other.m_pData.get());
  Touch();
  OnAddEmitSignal(this);
}

ZnSurface &ZnSurface::operator=(const ZnSurface &other) {
  // Without this check, Destroy would free other's block before it could be copied.
  if (this == &other)
    return *this;
  Destroy();
  m_Format = other.m_Format;
  if (other.m_pData)
    Allocate(other.m_IndexCount, other.m_pData.get());
  return *this;
}

// The block is freed before the remove signal, so listeners receive an already emptied surface.
ZnSurface::~ZnSurface() {
  Destroy();
  OnRemoveEmitSignal(this);
}

bool ZnSurface::Allocate(uint32_t indexCount, const unsigned char *source) {
  // Assigning to the unique_ptr releases any previous block. A failed allocation leaves the count
  // at 0, so count and data stay consistent.
  m_pData = ZnBlock::Allocate("ZnSurface", indexCount, m_Format.GetIndexSize(), source);
  m_IndexCount = m_pData ? indexCount : 0;
  Touch();
  return m_pData != nullptr;
}

bool ZnSurface::Create(const ZnSurfaceFormat &format, uint32_t indexCount) {
  Destroy();
  m_Format = format;
  return Allocate(indexCount, nullptr);
}

void ZnSurface::Destroy() {
  m_pData.reset();
  m_IndexCount = 0;
  Touch();
}

void ZnSurface::OnAddEmitSignal(ZnSurface *surface) { ebEmitSignal<ZnSurface *>(OnAddSignalArray, surface); }

uint32_t ZnSurface::OnAddConnectSignal(ZnSurfaceSignal *signal) {
  return ebConnectSignal(OnAddSignalArray, signal);
}

void ZnSurface::OnAddDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnAddSignalArray, data, false);
}

void ZnSurface::OnAddDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnAddSignalArray, id, false);
}

void ZnSurface::OnRemoveEmitSignal(ZnSurface *surface) {
  ebEmitSignal<ZnSurface *>(OnRemoveSignalArray, surface);
}

uint32_t ZnSurface::OnRemoveConnectSignal(ZnSurfaceSignal *signal) {
  return ebConnectSignal(OnRemoveSignalArray, signal);
}

void ZnSurface::OnRemoveDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnRemoveSignalArray, data, false);
}

void ZnSurface::OnRemoveDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnRemoveSignalArray, id, false);
}

void ZnSurface::OnChangedEmitSignal(bool value) { ebEmitSignal<bool>(OnChangedSignalArray, value); }

uint32_t ZnSurface::OnChangedConnectSignal(ZnSurfaceChangedSignal *signal) {
  return ebConnectSignal(OnChangedSignalArray, signal);
}

void ZnSurface::OnChangedDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnChangedSignalArray, data, true);
}

void ZnSurface::OnChangedDisconnectSignalById(uint32_t id) {
  ebDisconnectSignalById(OnChangedSignalArray, id, true);
}
