/*
 * Loads a plug-in shared library only when its four-part version equals that of the library
 * holding this code, then looks up its znCreateFactory entry point, which CreateFactory calls.
 * Each failure is logged and leaves the plug-in unloaded. UnLoad closes the library; it also runs
 * from the destructor and at the start of Load.
 */
#include "CEBFactoryPlugin.h"

#include "CEBLog.h"
#include "CEBMessageBox.h"
#include "CEBPathConverter.h"
#include "CEBVersion.h"
#include "platform/EBPluginLibrary.h"

#include <algorithm>
#include <string>

namespace {

// The file that plug-ins are matched against, as messages name it.
constexpr const char *g_KeystoneName = "libKeystone.so";

// Formats a version as a parenthesised, comma-separated list, e.g. "(1, 2, 0, 7)" for {1, 2, 0,
// 7}.
CEBString VersionText(const uint32_t version[4]) {
  CEBString text("(");
  for (int i = 0; i < 4; ++i) {
    if (i)
      text += ", ";
    text += version[i];
  }
  text += ")";
  return text;
}

} // namespace

CEBFactoryPlugin::~CEBFactoryPlugin() { UnLoad(); }

bool CEBFactoryPlugin::Load(const CEBString &path) {
  UnLoad();

  uint32_t keystone[4] = {};
  // The module path is found from the address of a function in this library, so the version
  // compared is that of the loaded Keystone binary.
  const CEBString keystonePath =
      CEBPathConverter::GetModulePathByAddress(reinterpret_cast<const void *>(&CEBVersion::GetVersionByPathName));
  if (!CEBVersion::GetVersionByPathName(keystonePath, keystone)) {
    CEBLog::Warning(CEBString("Could not get version of [") + g_KeystoneName + "]");
    return false;
  }
  uint32_t plugin[4] = {};
  if (!CEBVersion::GetVersionByPathName(path, plugin)) {
    CEBLog::Warning("Could not get version of [" + path + "]");
    return false;
  }
  if (!std::equal(plugin, plugin + 4, keystone)) {
    CEBLog::Warning("Version of [" + path + "] " + VersionText(plugin) + " is not compatible with version of [" +
                    g_KeystoneName + "] " + VersionText(keystone));
    return false;
  }

  std::string errorText;
  int errorCode = 0;
  void *module = ebplatform::OpenLibrary(std::string(path.GetView()), &errorText, &errorCode);
  if (!module) {
    CEBString message = "Could not load library [" + path + "] " + "errorcode: ";
    message += static_cast<int32_t>(errorCode);
    CEBLog::Warning(message);
    if (!errorText.empty())
      CEBMessageBox::Show("Error", CEBString(std::string_view(errorText)));
    return false;
  }

  auto createFactory = reinterpret_cast<ZnCreateFactoryFunction>(ebplatform::FindSymbol(module, "znCreateFactory"));
  if (!createFactory) {
    CEBLog::Warning("[" + path + "] is not a factory plugin");
    ebplatform::CloseLibrary(module);
    return false;
  }

  m_pModule = module;
  m_pCreateFactory = createFactory;
  return true;
}

void CEBFactoryPlugin::UnLoad() {
  m_pCreateFactory = nullptr;
  // m_pModule is cleared before closing, so nothing reaches the closed module through this object.
  if (void *module = m_pModule) {
    m_pModule = nullptr;
    ebplatform::CloseLibrary(module);
  }
}

bool CEBFactoryPlugin::CreateFactory(CEBFactory **factory) {
  return m_pCreateFactory && factory && m_pCreateFactory(factory);
}
