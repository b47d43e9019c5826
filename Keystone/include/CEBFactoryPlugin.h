#pragma once

#include "CEBFactory.h"
#include "CEBShareable.h"
#include "CEBString.h"

// One plug-in library: loaded after its version matched Keystone's, with its
// entry point znCreateFactory. The destructor unloads it.
class KEYSTONE_API CEBFactoryPlugin : public CEBShareable {
public:
  CEBFactoryPlugin() = default;
  // Not copyable: two owners would free one library twice.
  CEBFactoryPlugin(const CEBFactoryPlugin &) = delete;
  CEBFactoryPlugin &operator=(const CEBFactoryPlugin &) = delete;
  ~CEBFactoryPlugin() override;

  // Unloads what was loaded, checks the version of the file against
  // libKeystone.so's, loads the library and finds znCreateFactory. Every
  // failure is logged as a warning with the path in brackets; a library that
  // does not load also shows the system's text (CEBMessageBox).
  bool Load(const CEBString &path);
  // Forgets the entry point and frees the library.
  void UnLoad();
  bool IsLoaded() const { return m_pModule != nullptr; }
  // Calls znCreateFactory; only after a successful Load.
  bool CreateFactory(CEBFactory **factory);

private:
  void *m_pModule = nullptr;
  ZnCreateFactoryFunction m_pCreateFactory = nullptr;
};
