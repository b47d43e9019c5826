/*
 * Loads an image's surface from a file whenever its path channel evaluates to a new path. OnRead
 * hooks OnPathChanged to the channel and holds a reference on it. StopListening undoes both,
 * before each new hook and on destruction.
 */
#include "ZnxStaticFileImage.h"

#include "internal/Channels.h"

#include "CEBPtrArray.h"
#include "CEBSignal.h"
#include "CEBString.h"
#include "CEBSurfaceMgr.h"
#include "ZnContext.h"
#include "ZnInterpolator.h"

ZnxStaticFileImage::ZnxStaticFileImage() = default;

ZnxStaticFileImage::~ZnxStaticFileImage() { StopListening(); }

void ZnxStaticFileImage::StopListening() {
  if (!m_pPathChannel)
    return;
  // Disconnects by the address that was passed as data at connect time, then gives back the
  // reference taken in OnRead.
  m_pPathChannel->OnEvaluateOutputDisconnectSignalByData(reinterpret_cast<uintptr_t>(this));
  m_pPathChannel->Release();
  m_pPathChannel = nullptr;
}

bool ZnxStaticFileImage::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnImage::OnRead(parser, flags))
    return false;
  StopListening();
  ZnInterpolator *channel = GetRecord().Find(znx::kPathId);
  if (channel && channel->GetOutputType() == znx::kTypePathName && channel->GetOutputDim() >= 1) {
    channel->AddRef();
    m_pPathChannel = channel;
    channel->OnEvaluateOutputConnectSignal(new CEBSignalM<ZnxStaticFileImage, float, void *, void *>(
        this, &ZnxStaticFileImage::OnPathChanged, reinterpret_cast<uintptr_t>(this)));
  }
  return true;
}

void ZnxStaticFileImage::OnPathChanged(float, void *, void *current, uintptr_t) {
  if (!current)
    return;
  const CEBString path = *static_cast<CEBString *>(current);
  // The surfaces stay the surface manager's: its cache holds them.
  CEBPtrArray<CEBSurface> surfaces(64);
  // A failed load or an empty result leaves the current surface as it was; when there are several
  // surfaces, only the first is used.
  if (ZnContext::GetSurfaceMgr()->LoadStatic(path, &surfaces, 2, 0) && surfaces.GetSize() > 0)
    SetSurface(surfaces.GetFirst());
}
