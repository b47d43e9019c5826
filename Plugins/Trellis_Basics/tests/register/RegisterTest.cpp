// The plug-in's registration counts every refusal, not only the last one. Its
// own program: each case starts the UI kernel afresh and takes one of the
// plug-in's class ids before the plug-in registers.
#include "kit/TestPaths.h"

#include <Trellis.h>

#include "CEBFactory.h"
#include "CEBRepository.h"
#include "CUIFormLoader.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <string>

namespace {

const uint32_t kClassIds[] = {216, 163, 217, 179, 188, 194, 200, 218};
const char *const kWidgetKeys[] = {"ZnxMainWindow", "ZnxDialog", "ZnxVDockArea", "ZnxHDockArea", "ZnxFileChooser"};

// The plug-in's export, from the file the program loads; the library stays
// loaded for the whole program.
ZnCreateFactoryFunction CreateFactory() {
  static void *library = [] {
    const std::string file = (zntest::binDir() / "Plugins" / "designer" / "Trellis_Basics.so").string();
    void *handle = dlopen(file.c_str(), RTLD_NOW);
    if (!handle)
      ADD_FAILURE() << dlerror();
    return handle;
  }();
  return library ? reinterpret_cast<ZnCreateFactoryFunction>(dlsym(library, "znCreateFactory")) : nullptr;
}

struct Case {
  const char *name;
  uint32_t takenId;     // 0: none
  bool registered;
};

class Register : public ::testing::TestWithParam<Case> {};

TEST_P(Register, FalseWhenAnyRegistrationIsRefused) {
  const Case &c = GetParam();
  ASSERT_TRUE(trellisInitialize(nullptr, nullptr));
  if (c.takenId) {
    ASSERT_TRUE(CEBRepository::Register(nullptr, new CUIComponentEntry(c.takenId, "Taken", "Taken", "", nullptr)));
  }

  const ZnCreateFactoryFunction createFactory = CreateFactory();
  ASSERT_NE(createFactory, nullptr);
  CEBFactory *factory = nullptr;
  ASSERT_TRUE(createFactory(&factory));
  EXPECT_EQ(factory->RegisterEntries(), c.registered);

  // Every class and key that was free is registered all the same.
  for (uint32_t id : kClassIds) {
    CEBRepositoryEntry *entry = CEBRepository::GetEntry(id);
    ASSERT_NE(entry, nullptr) << id;
    EXPECT_EQ(entry->GetFactory(), id == c.takenId ? nullptr : factory) << id;
  }
  for (const char *key : kWidgetKeys)
    EXPECT_TRUE(CUIFormLoader::GetKeys().contains(QLatin1String(key))) << key;

  factory->Release();
  trellisUnInitialize();
}

INSTANTIATE_TEST_SUITE_P(Cases, Register,
                         ::testing::Values(Case{"AllAccepted", 0, true},
                                           Case{"FirstClassTaken", 216, false},
                                           Case{"MiddleClassTaken", 188, false},
                                           Case{"LastClassTaken", 218, false}),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
