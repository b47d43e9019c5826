/*
 * Registers TestAnimationCell with the repository through a factory whose entry points at a text
 * stream describing the node's record, a shader and a translation channel.
 * registerAnimationCellTestClass returns at once when an entry of that id exists, and otherwise
 * hands CellTestFactory to registerFactory.
 */
#include "CellKit.h"

#include "FactoryKit.h"
#include "CEBFactory.h"
#include "CEBRepository.h"
#include "CEBStringStream.h"

namespace zntest {

namespace {

const char kCellText[] = R"(Record {
  ZnxConstantInterpolator {
    Name { "Shader" }
    LogicalId { 1798 }
    Input { "ZnShader", 1 }
    Output { "ZnShader", 1 }
    Data { * }
    KeyframeList {
    }
  }
  ZnxBasicF64Interpolator {
    Name { "Translation" }
    LogicalId { 1792 }
    Input { "F64", 3 }
    Output { "F64", 3 }
    Data { 0, 0, 0 }
    KeyframeList {
    }
  }
}
)";

// Outlives the entry that points at it.
CEBStringStream g_CellStream(kCellText);

class CellTestFactory : public CEBFactory {
public:
  CEBFactoryObject *CreateObject(uint32_t classId) override {
    // Only the id of the entry registered below is made here; any other id gets null.
    if (classId != TestAnimationCellId)
      return nullptr;
    auto *object = new TestAnimationCell;
    object->AddRef();
    return object;
  }
  bool RegisterEntries() override {
    auto *entry = new ZnNodeEntry(TestAnimationCellId, "ZnxAnimationCell", "Animation cell", "", &g_CellStream, 0);
    *entry << 100 << 102 << 103 << TestAnimationCellId;
    return ebRegisterEntry(this, entry);
  }
};

} // namespace

bool registerAnimationCellTestClass() {
  // A second call finds the entry and reports success without registering another factory.
  if (CEBRepository::GetEntry(TestAnimationCellId))
    return true;
  return registerFactory<CellTestFactory>();
}

} // namespace zntest
