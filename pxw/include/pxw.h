#pragma once

// pxw's whole public API.
#include "CWaitCursor.h"
#include "pxwContext.h"
#include "pxwContextScope.h"
#include "pxwCoordinates.h"
#include "pxwDrawState.h"
#include "pxwExport.h"
#include "pxwExtensions.h"
#include "pxwFont.h"
#include "pxwImage.h"
#include "pxwInput.h"
#include "pxwMenu.h"
#include "pxwOffscreenLayer.h"
#include "pxwPBuffer.h"
#include "pxwWinTypes.h"
#include "pxwWindow.h"
#include "pxwWindowTypes.h"
