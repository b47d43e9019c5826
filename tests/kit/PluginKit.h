#pragma once

// Loading the built plug-ins and holding the objects their factories make
// (header-only: only tests that link Keystone include it).
#include <Keystone.h>

#include "CEBFactoryObject.h"
#include "CEBFactoryPluginMgr.h"
#include "CEBRepository.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace zntest {

// The built plug-in of that name: bin/Plugins/<name>.znx.
inline std::filesystem::path pluginFile(const std::string &name) {
  return binDir() / "Plugins" / (name + ".znx");
}

// Loads the built plug-in through Keystone's plug-in manager.
inline bool loadPlugin(const std::string &name) {
  return CEBFactoryPluginMgr::Load(CEBString(pluginFile(name).string().c_str()));
}

// Starts the libraries and loads one built plug-in for the whole test
// program, and stops them at its end. A test folder adds it once:
//   [[maybe_unused]] ::testing::Environment *const environment = ::testing::AddGlobalTestEnvironment(
//       new zntest::PluginEnvironment("Lumen_Basics", [] { lumenInitialize(nullptr, nullptr); }, lumenUnInitialize));
class PluginEnvironment : public ::testing::Environment {
public:
  PluginEnvironment(std::string plugin, std::function<void()> start, std::function<void()> stop)
      : m_Plugin(std::move(plugin)), m_Start(std::move(start)), m_Stop(std::move(stop)) {}
  void SetUp() override {
    m_Start();
    ASSERT_TRUE(loadPlugin(m_Plugin)) << pluginFile(m_Plugin);
  }
  void TearDown() override { m_Stop(); }

private:
  std::string m_Plugin;
  std::function<void()> m_Start, m_Stop;
};

struct ReleaseObject {
  void operator()(CEBFactoryObject *object) const {
    if (object)
      object->Release();
  }
};

// An object made by the class repository from its class id, seen as T;
// its one reference is released at scope end.
template <class T>
class Made {
public:
  explicit Made(uint32_t classId)
      : m_pObject(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, nullptr, 0))) {}
  T *get() const { return dynamic_cast<T *>(m_pObject.get()); }
  T *operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

private:
  std::unique_ptr<CEBFactoryObject, ReleaseObject> m_pObject;
};

} // namespace zntest
