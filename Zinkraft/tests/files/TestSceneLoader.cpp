/*
 * Provides a scene loader for tests that takes paths ending in ".tsc". It records each load and
 * save in one shared list, counts a load as good only when the file holds exactly "scene", and
 * writes "exported" on save. registerTestSceneLoader adds the factory and its entry to the
 * repository, doing nothing when the test class id is already there.
 */
#include "TestSceneLoader.h"

#include "CEBFactory.h"
#include "CEBRepository.h"
#include "ZnSceneLoaderEntry.h"

#include <fstream>
#include <iterator>

namespace {

class TestSceneLoaderEntry : public ZnSceneLoaderEntry {
public:
  TestSceneLoaderEntry()
      : ZnSceneLoaderEntry(TestSceneLoader::m_TestClassId, "ZnTestSceneLoader", "Test scenes", "",
                           "Test scenes|*.tsc|") {}
  // The suffix check is case-sensitive: "a.TSC" is not supported.
  bool Supports(CEBString path) override { return path.GetView().ends_with(".tsc"); }
};

class TestSceneLoaderFactory : public CEBFactory {
public:
  CEBFactoryObject *CreateObject(uint32_t classId) override {
    // Any other class id gives null.
    if (classId != TestSceneLoader::m_TestClassId)
      return nullptr;
    auto *loader = new TestSceneLoader;
    loader->AddRef();
    return loader;
  }
  bool RegisterEntries() override {
    auto *entry = new TestSceneLoaderEntry;
    // The entry carries three ids: 100, the scene loader's class id and the test class id.
    for (const uint32_t id : {100u, uint32_t(ZnSceneLoader::m_ClassId), TestSceneLoader::m_TestClassId})
      *entry << id;
    if (CEBRepository::Register(this, entry))
      return true;
    // When registration fails, the entry is deleted here and false is returned.
    delete entry;
    return false;
  }
};

} // namespace

std::vector<std::string> &TestSceneLoader::Calls() {
  // One list for the whole program, made on the first call and shared by every loader.
  static std::vector<std::string> calls;
  return calls;
}

bool TestSceneLoader::Load(CEBString path, ZnNode *) {
  Calls().push_back("load " + std::string(path.GetView()));
  std::ifstream in(std::string(path.GetView()), std::ios::binary);
  // A missing file reads as empty and fails, and so does "scene\n", because the whole content must
  // match.
  return std::string(std::istreambuf_iterator<char>(in), {}) == "scene";
}

bool TestSceneLoader::Save(CEBString path, ZnNode *) {
  Calls().push_back("save " + std::string(path.GetView()));
  std::ofstream out(std::string(path.GetView()), std::ios::binary);
  out << "exported";
  // The stream state after writing is the result, so a path that cannot be opened gives false.
  return static_cast<bool>(out);
}

bool registerTestSceneLoader() {
  if (CEBRepository::GetEntry(TestSceneLoader::m_TestClassId))
    return true;
  auto *factory = new TestSceneLoaderFactory;
  factory->AddRef();
  const bool ok = factory->RegisterEntries();
  factory->Release();
  return ok;
}
