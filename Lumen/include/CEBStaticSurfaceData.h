#pragma once

#include <cstdint>

#include "CEBSignal.h"
#include "CEBString.h"

class CEBSurface;
class CEBStaticSurfaceLoader;

// One surface of the surface manager's cache: the surface, the name it was
// loaded under (the absolute path, "#" part included), the loader that read
// it and the flags given to the load.
struct CEBStaticSurfaceData {
  CEBSurface *m_Surface = nullptr;
  CEBString m_Name;
  CEBStaticSurfaceLoader *m_Loader = nullptr;
  uint32_t m_Flags = 0;
};

// Listeners of the surface manager's OnStaticSurfaceAdd and
// OnStaticSurfaceRemove: Emit(record).
using CEBStaticSurfaceDataSignal = CEBBaseSignal<CEBStaticSurfaceData *>;
