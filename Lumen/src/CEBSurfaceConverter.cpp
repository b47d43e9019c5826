#include "CEBSurfaceConverter.h"

#include <utility>

#include "CEBFormat.h"
#include "CEBSurface.h"

CEBSurfaceConverter::CEBSurfaceConverter() = default;

CEBSurfaceConverter::~CEBSurfaceConverter() = default;

uint32_t CEBSurfaceConverter::GetClassId() { return ClassId; }

bool CEBSurfaceConverter::Convert(CEBSurface *surface, CEBFormat *format) {
  if (!surface || !format)
    return false;
  if (format->GetBytesPerPixel() == surface->GetFormat()->GetBytesPerPixel())
    return ConvertPixels(surface, surface, format);

  // Another pixel size does not fit the block: convert into a new one and
  // hand that to the surface, with the pitch of the new format.
  if (!surface->Lock(false)) {
    surface->Unlock(false);
    return false;
  }
  CEBSurface target;
  bool converted = target.Create(*format, surface->GetWidth(), surface->GetHeight()) != nullptr &&
                   ConvertPixels(surface, &target, format);
  if (converted) {
    surface->Lock(true);
    std::swap(surface->m_Data, target.m_Data);
    std::swap(surface->m_DataBorrowed, target.m_DataBorrowed);
    surface->m_Format = *format;
    surface->m_Pitch = target.m_Pitch;
    surface->Unlock(true);
  }
  surface->Unlock(false);
  return converted;
}

bool CEBSurfaceConverter::Convert(CEBSurface *source, CEBSurface *destination) {
  if (!source || !destination)
    return false;
  return ConvertPixels(source, destination, destination->GetFormat());
}
