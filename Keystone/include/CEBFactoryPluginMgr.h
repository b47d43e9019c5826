#pragma once

#include "CEBFactoryPlugin.h"
#include "CEBPtrArray.h"
#include "CEBString.h"

extern template class KEYSTONE_API CEBPtrArray<CEBFactoryPlugin>;

// Loads the plug-ins (".znx" shared libraries) and keeps them loaded until
// UnLoadAll, which removes every repository entry first and then frees the
// libraries, last loaded first.
class KEYSTONE_API CEBFactoryPluginMgr {
public:
  CEBFactoryPluginMgr() = delete;

  // Loads every file of the folder whose name matches the pattern ('*' and
  // '?', ignoring letter case), in sorted order, whatever each load gives.
  // False, silently, when nothing matches or the folder cannot be read.
  static bool LoadAll(const CEBString &folder, const CEBString &pattern);
  // Loads one plug-in, lets its factory register its entries and keeps it.
  // Failures are logged as warnings and skipped.
  static bool Load(const CEBString &path);
  static void UnLoadAll();

  // The loaded plug-ins, in the order of loading.
  static const CEBPtrArray<CEBFactoryPlugin> *GetPlugins() { return &m_PluginArray; }

private:
  static CEBPtrArray<CEBFactoryPlugin> m_PluginArray;
};
