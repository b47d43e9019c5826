#pragma once

#include "CEBPtrArray.h"
#include "CEBSignal.h"
#include "ZnKernelExport.h"
#include "ZnUnknown.h"

#include <cstdint>

class CEBSurface;

// Listeners of OnChanged: (old surface, new surface).
using ZnImageChangedSignal = CEBBaseSignal<CEBSurface *, CEBSurface *>;

// A picture that shaders use: a raster surface held by plain pointer (the
// concrete class owns what it sets). A change of the surface's pixels is
// announced as OnChanged(surface, surface).
class ZNKERNEL_API ZnImage : public ZnUnknown {
public:
  static constexpr uint32_t m_ClassId = 119;

  ZnImage();
  // Clears the surface (leaving its change event) and destroys the callbacks
  // still connected.
  ~ZnImage() override;

  uint32_t GetClassId() override;
  CEBSurface *GetSurface() const { return m_pSurface; }

  // The event of this image: disconnecting destroys the callback.
  void OnChangedEmitSignal(CEBSurface *oldSurface, CEBSurface *newSurface);
  uint32_t OnChangedConnectSignal(ZnImageChangedSignal *signal);
  void OnChangedDisconnectSignalByData(uintptr_t data);
  void OnChangedDisconnectSignalById(uint32_t id);

  CEBPtrArray<CEBSignal> OnChangedSignalArray{64};

  // The first live image of that name, ignoring case.
  static ZnImage *GetImage(const CEBString &name) { return znFindByName(m_Array, name); }

  // Moves the image's listening from the old surface to the new one, then
  // announces OnChanged(old, new) with the new one stored. The same surface
  // again announces nothing. The caller keeps the surface alive (the concrete
  // class, or the surface manager's cache) while the image shows it.
  void SetSurface(CEBSurface *surface);

  ZN_LIVE_LIST(ZnImage)


private:
  void OnChanged(bool changed, uintptr_t data);

  CEBSurface *m_pSurface = nullptr;
};
