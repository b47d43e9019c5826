/*
 * Supplies the kernel tests' classes, two F64 interpolators, a keyframe and a plain object,
 * through a factory registered in the repository, and builds instances by having the repository
 * parse small text descriptions. The helpers that make channels, keys and objects need
 * registerKernelTestClasses to have succeeded first. The interpolators blend linearly between
 * neighbouring keyframes; setChannelValue, addKey and keyTimes let tests set and read a channel's
 * keys.
 */
#include "KernelKit.h"

#include "FactoryKit.h"

#include <cstdio>
#include <string>

namespace zntest {

namespace {

class KernelTestFactory : public CEBFactory {
public:
  // Each created object starts with one reference taken here; an unknown id returns nullptr
  // without allocating anything.
  CEBFactoryObject *CreateObject(uint32_t classId) override {
    CEBFactoryObject *object = nullptr;
    switch (classId) {
    case TestDynamicF64Id: object = new TestDynamicF64; break;
    case TestStaticF64Id: object = new TestStaticF64; break;
    case TestKeyframeId: object = new TestKeyframe; break;
    case TestObjectId: object = new TestObject; break;
    default: return nullptr;
    }
    object->AddRef();
    return object;
  }

  bool RegisterEntries() override {
    bool ok = true;
    // Each entry lists its ancestor class ids, ending with its own; a refused entry is deleted
    // here because the repository did not take it, and the remaining entries are still tried.
    auto add = [&](CEBRepositoryEntry *entry, std::initializer_list<uint32_t> ancestors) {
      for (uint32_t id : ancestors)
        *entry << id;
      if (!CEBRepository::Register(this, entry)) {
        delete entry;
        ok = false;
      }
    };
    add(new ZnInterpolatorEntry(TestDynamicF64Id, "ZnTestDynamicF64Interpolator", "Test dynamic F64", ""),
        {100, 110, 121, TestDynamicF64Id});
    add(new ZnInterpolatorEntry(TestStaticF64Id, "ZnTestStaticF64Interpolator", "Test static F64", ""),
        {100, 110, 120, TestStaticF64Id});
    add(new ZnKeyframeEntry(TestKeyframeId, "ZnTestKeyframe", "Test keyframe", ""), {100, 112, TestKeyframeId});
    add(new ZnUnknownEntry(TestObjectId, "ZnTestObject", "Test object", "", nullptr), {100, 102, TestObjectId});
    return ok;
  }
};

// Writes a channel description as text, with name, logical id, F64 input and output of dim values
// and an empty key list, then lets the repository parse it into an instance.
template <class T>
T *newChannel(uint32_t classId, uint32_t dim, const char *name, uint32_t logicalId) {
  char text[256];
  std::snprintf(text, sizeof text,
                "Name { \"%s\" }\r\nLogicalId { %u }\r\nInput { \"F64\", %u }\r\nOutput { \"F64\", %u }\r\n"
                "KeyframeList {\r\n}\r\n",
                name, logicalId, dim, dim);
  CEBStringStream stream(text, false);
  CEBNodeParser parser(&stream, true, true);
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, &parser, 0));
  T *channel = dynamic_cast<T *>(object);
  // An instance of another class is released so the reference taken at creation is dropped, and
  // the caller gets nullptr.
  if (!channel && object)
    object->Release();
  return channel;
}

} // namespace

template <class Base>
uint32_t TestF64Interpolator<Base>::GetClassId() {
  // The base class decides the id, so one template serves both registered interpolators.
  return std::is_same_v<Base, ZnDynamicInterpolator> ? TestDynamicF64Id : TestStaticF64Id;
}

template <class Base>
ZnKeyframe *TestF64Interpolator<Base>::NewKeyframe() {
  char text[160];
  // A new keyframe takes the channel's input type and dimension, written out as text for the
  // parser.
  std::snprintf(text, sizeof text, "Input { \"%s\", %u }\r\n",
                std::string(CEBData::ConvertTypeToString(this->GetInputType()).GetView()).c_str(), this->GetInputDim());
  CEBStringStream stream(text, false);
  CEBNodeParser parser(&stream, true, true);
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(TestKeyframeId, &parser, 0));
  auto *key = dynamic_cast<ZnKeyframe *>(object);
  if (!key && object)
    object->Release();
  return key;
}

template <class Base>
void *TestF64Interpolator<Base>::Evaluate(float time, void *buffer) {
  auto *out = static_cast<double *>(buffer);
  const uint32_t dim = this->GetInputDim();
  // Takes the previous key for time and the one after it; with no previous key, the list's head is
  // the one after.
  ZnKeyframeItem *before = this->GetPreviousItem(time, true);
  ZnKeyframeItem *after = before ? before->GetNextItem() : this->GetKeyframeList()->GetHeadItem();
  const double *a = before ? static_cast<const double *>(before->GetO()->GetData()) : nullptr;
  const double *b = after ? static_cast<const double *>(after->GetO()->GetData()) : nullptr;
  // With no keys at all the channel's default input stands in; with only one neighbour, that
  // neighbour's value is held.
  if (!a && !b)
    a = static_cast<const double *>(this->GetDefaultInputData());
  if (!a || !b) {
    const double *only = a ? a : b;
    for (uint32_t i = 0; i < dim; ++i)
      out[i] = only ? only[i] : 0.0;
    return buffer;
  }
  const float t0 = before->GetO()->GetFrame();
  const float t1 = after->GetO()->GetFrame();
  // Keys at frames 10 and 20 with values 1 and 3 give u = 0.5 at time 15 and an output of 2; equal
  // frames give u = 0, the earlier value.
  const double u = t1 > t0 ? (double(time) - t0) / (double(t1) - t0) : 0.0;
  for (uint32_t i = 0; i < dim; ++i)
    out[i] = a[i] + (b[i] - a[i]) * u;
  return buffer;
}

// The template's methods are defined only in this file, so both used bases are instantiated here.
template class TestF64Interpolator<ZnDynamicInterpolator>;
template class TestF64Interpolator<ZnStaticInterpolator>;

bool registerKernelTestClasses() {
  return registerFactory<KernelTestFactory>();
}

TestDynamicF64 *newDynamicF64(uint32_t dim, const char *name, uint32_t logicalId) {
  return newChannel<TestDynamicF64>(TestDynamicF64Id, dim, name, logicalId);
}

TestStaticF64 *newStaticF64(uint32_t dim, const char *name, uint32_t logicalId) {
  return newChannel<TestStaticF64>(TestStaticF64Id, dim, name, logicalId);
}

TestObject *newTestObject(const char *name) {
  char text[256];
  std::snprintf(text, sizeof text, "Name { \"%s\" }\r\n", name);
  CEBStringStream stream(text, false);
  CEBNodeParser parser(&stream, true, true);
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(TestObjectId, &parser, 0));
  auto *made = dynamic_cast<TestObject *>(object);
  if (!made && object)
    object->Release();
  return made;
}

bool setChannelValue(ZnUnknown &object, uint32_t logicalId, const void *value) {
  // Looks the channel up by logical id in the object's record; false when the record has none.
  ZnInterpolator *channel = object.GetRecord().Find(logicalId);
  if (!channel)
    return false;
  // Setting the default and every existing key gives the channel that value at any time, since
  // blending equal values returns the value.
  channel->SetDefaultInputDataC(const_cast<void *>(value));
  for (ZnKeyframeItem *item = channel->GetKeyframeList()->GetHeadItem(); item; item = item->GetNextItem())
    item->GetO()->SetDataC(const_cast<void *>(value));
  return true;
}

ZnKeyframe *addKey(ZnInterpolator *channel, float time, double value) {
  const uint32_t dim = channel->GetInputDim();
  // Every component gets the same value, so dim 3 and value 2 give (2, 2, 2).
  auto *data = static_cast<double *>(channel->NewInputData());
  for (uint32_t i = 0; i < dim; ++i)
    data[i] = value;
  return channel->Add(static_cast<void *>(data), time);
}

// Frames are printed with %g in list order, such as 0 10 2.5; a null channel or one without keys
// gives an empty string.
std::string keyTimes(ZnInterpolator *channel) {
  std::string text;
  for (ZnKeyframeItem *item = channel ? channel->GetKeyframeList()->GetHeadItem() : nullptr; item;
       item = item->GetNextItem()) {
    char number[32];
    std::snprintf(number, sizeof number, "%g", double(item->GetO()->GetFrame()));
    text += text.empty() ? number : std::string(" ") + number;
  }
  return text;
}

} // namespace zntest
