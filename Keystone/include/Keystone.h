#pragma once

// Keystone's whole public API.
#include "KeystoneExport.h"

#include "CEBArray.h"
#include "CEBException.h"
#include "CEBFileStream.h"
#include "CEBLog.h"
#include "CEBMemoryStream.h"
#include "CEBPathConverter.h"
#include "CEBPtrArray.h"
#include "CEBRefCounter.h"
#include "CEBShareable.h"
#include "CEBSignal.h"
#include "CEBStream.h"
#include "CEBString.h"
#include "CEBStringArray.h"
#include "CEBStringData.h"
#include "CEBStringStream.h"
#include "CEBVersion.h"
