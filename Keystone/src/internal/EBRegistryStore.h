#pragma once

#include "CEBPtrArray.h"
#include "CEBRegistryItem.h"

// The preference store's keys, in the order of their creation. The list is
// made on first use and never destroyed: at exit, listeners of keys may
// belong to libraries that are already gone.
CEBPtrArray<CEBRegistryItem> &ebRegistryItems();

// Deletes every key with its values and listeners. Only for programs that
// build Keystone into themselves and must start afresh (the fuzz targets).
void ebRegistryDeleteAll();
