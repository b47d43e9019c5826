#pragma once

#include "CEBRefCounter.h"

#include <cstdint>
#include <new>

class CEBFactoryObject;

// Makes the classes of one deliverable by class id and registers their
// repository entries. A plug-in hands one out through znCreateFactory; the
// entries that it registers keep it alive, each with one reference.
class KEYSTONE_API CEBFactory : public CEBRefCounter {
public:
  CEBFactory() = default;
  CEBFactory(const CEBFactory &other) = default;
  CEBFactory &operator=(const CEBFactory &other) = default;
  ~CEBFactory() override;

  // A new object of that class with one reference taken for the caller
  // (count 1); null for a class the factory does not make.
  virtual CEBFactoryObject *CreateObject(uint32_t classId) = 0;
  // Builds one entry per class and registers it with CEBRepository::Register.
  virtual bool RegisterEntries() = 0;
};

// The one export of a plug-in, "znCreateFactory": creates its factory, takes
// one reference for the caller, stores it through the argument and returns
// true. A plug-in defines it as
//   ZN_PLUGIN_EXPORT bool znCreateFactory(CEBFactory **factory) {
//     return ebCreateFactory<MyFactory>(factory);
//   }
using ZnCreateFactoryFunction = bool (*)(CEBFactory **factory);
#define ZN_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// The body of every plug-in's znCreateFactory. No exception may leave the
// plug-in, so a failed allocation is reported as false.
template <class Factory> bool ebCreateFactory(CEBFactory **factory) {
  if (!factory)
    return false;
  try {
    *factory = new Factory;
  } catch (const std::bad_alloc &) {
    *factory = nullptr;
    return false;
  }
  (*factory)->AddRef();
  return true;
}
