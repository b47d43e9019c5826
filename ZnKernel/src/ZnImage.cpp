/*
 * Wraps one surface and re-announces its changes. SetSurface moves the image's callback from the
 * old surface to the new one and reports the swap, and each change of the current surface is
 * reported with that surface as both the old and the new value.
 */
#include "ZnImage.h"

#include "CEBSurface.h"

ZnImage::ZnImage() = default;

ZnImage::~ZnImage() {
  SetSurface(nullptr);
  OnChangedSignalArray.DeleteAll();
}

void ZnImage::SetSurface(CEBSurface *surface) {
  if (surface == m_pSurface)
    return;
  CEBSurface *old = m_pSurface;
  // The callback was connected with this image's address as its data word, and that word is how it
  // is found here.
  if (old)
    old->OnChangedDisconnectSignalByData(reinterpret_cast<uintptr_t>(this));
  m_pSurface = surface;
  if (surface)
    surface->OnChangedConnectSignal(
        new CEBSignalM<ZnImage, bool>(this, &ZnImage::OnChanged, reinterpret_cast<uintptr_t>(this)));
  OnChangedEmitSignal(old, surface);
}

void ZnImage::OnChanged(bool, uintptr_t) { OnChangedEmitSignal(m_pSurface, m_pSurface); }

void ZnImage::OnChangedEmitSignal(CEBSurface *oldSurface, CEBSurface *newSurface) {
  ebEmitSignal<CEBSurface *, CEBSurface *>(OnChangedSignalArray, oldSurface, newSurface);
}
uint32_t ZnImage::OnChangedConnectSignal(ZnImageChangedSignal *signal) {
  return ebConnectSignal(OnChangedSignalArray, signal);
}
void ZnImage::OnChangedDisconnectSignalByData(uintptr_t data) {
  ebDisconnectSignalByData(OnChangedSignalArray, data, true);
}
void ZnImage::OnChangedDisconnectSignalById(uint32_t id) { ebDisconnectSignalById(OnChangedSignalArray, id, true); }
