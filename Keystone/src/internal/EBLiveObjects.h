#pragma once

#include "CEBFactoryObject.h"
#include "CEBPtrArrayIndex.h"

// The lookup beside the live-object list. Everything in Keystone that adds
// to the list or takes from it goes through it.
CEBPtrArrayIndex<CEBFactoryObject> &ebLiveObjects();
