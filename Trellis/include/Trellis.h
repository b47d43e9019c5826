#pragma once

// Trellis's whole public API.
#include "TrellisExport.h"

#include "CUIChannelKey.h"
#include "CUIComponent.h"
#include "CUIComponentEntry.h"
#include "CUIComponentLoader.h"
#include "CUIContext.h"
#include "CUIDragObject.h"
#include "CUIFileFilter.h"
#include "CUIFileIconProvider.h"
#include "CUIFolders.h"
#include "CUIResourceFile.h"
#include "CUIFormAccess.h"
#include "CUIFormLoader.h"
#include "CUIPixmapCache.h"
#include "CUIPixmapCacheKey.h"
#include "CUIPropertySheet.h"
#include "CUISelectionGroupMgr.h"
#include "CUIVisualizer.h"
#include "CUIVisualizerEntry.h"
#include "TrellisStart.h"
