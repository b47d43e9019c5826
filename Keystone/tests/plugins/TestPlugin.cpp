// A small plug-in for the plug-in loader's tests. Built several times: as two
// good plug-ins with their own class ids, with another version, without
// znCreateFactory and with a symbol that no library defines.

#include "CEBFactory.h"
#include "CEBFactoryObject.h"
#include "CEBLog.h"
#include "CEBNodeParser.h"
#include "CEBRepository.h"
#include "CEBRepositoryEntry.h"
#include "CEBStringStream.h"

#ifndef KS_TEST_PLUGIN_NAME
#define KS_TEST_PLUGIN_NAME "KsTestPlugin"
#endif
#ifndef KS_TEST_CLASS_BASE
#define KS_TEST_CLASS_BASE 0x7100
#endif

namespace {

// Made by the factory; its default text gives Value 7.
constexpr uint32_t g_ObjectClassId = KS_TEST_CLASS_BASE + 1;
// Registered, but the factory makes no object of it.
constexpr uint32_t g_AbstractClassId = KS_TEST_CLASS_BASE + 2;

const char g_DefaultText[] = "Value { 7 }\r\n";

void Say(const char *what) { CEBLog::Info(CEBString("[" KS_TEST_PLUGIN_NAME "] ") + what); }

class TestObject : public CEBFactoryObject {
public:
  uint32_t GetClassId() override { return g_ObjectClassId; }
  // The value read, for the tests to see.
  CEBString GetName() override { return CEBString(m_Value); }
  bool OnRead(CEBNodeParser &parser, uint32_t flags) override {
    if (!CEBFactoryObject::OnRead(parser, flags))
      return false;
    return !parser.IsNodeHeader(CEBString("Value")) || parser.ReadS32(CEBString("Value"), m_Value);
  }
  bool OnWrite(CEBNodeParser &parser, uint32_t flags) override {
    return CEBFactoryObject::OnWrite(parser, flags) && parser.WriteS32(CEBString("Value"), m_Value);
  }

private:
  int32_t m_Value = 0;
};

class TestFactory : public CEBFactory {
public:
  ~TestFactory() override { Say("factory destroyed"); }

  CEBFactoryObject *CreateObject(uint32_t classId) override {
    if (classId != g_ObjectClassId)
      return nullptr;
    auto *object = new TestObject;
    object->AddRef();
    return object;
  }

  bool RegisterEntries() override {
    auto *object = new CEBRepositoryEntry(g_ObjectClassId, KS_TEST_PLUGIN_NAME "Object", KS_TEST_PLUGIN_NAME " object",
                                          "", &m_DefaultStream);
    *object << 100 << g_ObjectClassId;
    auto *abstract = new CEBRepositoryEntry(g_AbstractClassId, KS_TEST_PLUGIN_NAME "Abstract",
                                            KS_TEST_PLUGIN_NAME " abstract", "", nullptr);
    *abstract << 100 << g_AbstractClassId;
    bool registered = true;
    for (CEBRepositoryEntry *entry : {object, abstract})
      if (!CEBRepository::Register(this, entry)) {
        delete entry;
        registered = false;
      }
    return registered;
  }

private:
  CEBStringStream m_DefaultStream{g_DefaultText};
};

// Tells the tests when the library goes.
struct UnloadReporter {
  ~UnloadReporter() { Say("unloaded"); }
} g_UnloadReporter;

} // namespace

#ifdef KS_TEST_MISSING_SYMBOL
// Defined nowhere: the library cannot be loaded with every symbol bound.
extern "C" int ksTestMissingSymbol();
#endif

#ifndef KS_TEST_NO_FACTORY
ZN_PLUGIN_EXPORT bool znCreateFactory(CEBFactory **factory) {
#ifdef KS_TEST_MISSING_SYMBOL
  if (ksTestMissingSymbol() == 0)
    return false;
#endif
  return ebCreateFactory<TestFactory>(factory);
}
#endif
