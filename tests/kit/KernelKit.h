#pragma once

// Kernel classes for tests, registered under class ids that no plug-in uses:
// a dynamic and a static channel of F64 values (linear between keys, the
// first or last key's value outside them, the default value without keys),
// their key class, and a plain kernel object.
#include <Keystone.h>
#include <ZnKernel.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

namespace zntest {

enum : uint32_t {
  TestDynamicF64Id = 0x7E00,
  TestStaticF64Id = 0x7E01,
  TestKeyframeId = 0x7E02,
  TestObjectId = 0x7E03,
};

class TestKeyframe : public ZnKeyframe {
public:
  uint32_t GetClassId() override { return TestKeyframeId; }
};

// Linear F64 evaluation shared by both channels.
template <class Base>
class TestF64Interpolator : public Base {
public:
  uint32_t GetClassId() override;
  ZnKeyframe *NewKeyframe() override;
  void *EvaluateInput(float time, void *buffer) override { return Evaluate(time, buffer); }
  void *EvaluateOutput(float time, void *buffer) override { return Evaluate(time, buffer); }

  // Hook calls, for tests of what each list operation announces.
  int adds = 0, changes = 0, removes = 0;
  void OnAdd(ZnKeyframeItem *, ZnKeyframeItem *) override { ++adds; }
  void OnChanged(ZnKeyframeItem *) override { ++changes; }
  void OnRemove(ZnKeyframeItem *, ZnKeyframeItem *) override { ++removes; }

private:
  void *Evaluate(float time, void *buffer);
};

using TestDynamicF64 = TestF64Interpolator<ZnDynamicInterpolator>;
using TestStaticF64 = TestF64Interpolator<ZnStaticInterpolator>;

class TestObject : public ZnUnknown {
public:
  uint32_t GetClassId() override { return TestObjectId; }
};

// Registers the classes above (after znkernelInitialize: the kernel's stop
// unregisters every class). True when all four were accepted.
bool registerKernelTestClasses();

// A new channel made through the repository (so that it is listed), with one
// reference for the caller.
TestDynamicF64 *newDynamicF64(uint32_t dim = 1, const char *name = "Value", uint32_t logicalId = 1);
TestStaticF64 *newStaticF64(uint32_t dim = 1, const char *name = "Value", uint32_t logicalId = 1);
// A new kernel object made through the repository, with one reference.
TestObject *newTestObject(const char *name = "");

// Gives the object's channel of that logical id a static value: its default
// and every key. False when it has no such channel.
bool setChannelValue(ZnUnknown &object, uint32_t logicalId, const void *value);

// Adds a key of one value (all components equal) at time.
ZnKeyframe *addKey(ZnInterpolator *channel, float time, double value);
// The times of the channel's keys, in list order; empty for a null channel.
std::string keyTimes(ZnInterpolator *channel);

// Releases a factory object at scope end.
struct Releaser {
  void operator()(CEBFactoryObject *object) const {
    if (object)
      object->Release();
  }
};
template <class T>
using Held = std::unique_ptr<T, Releaser>;

} // namespace zntest
