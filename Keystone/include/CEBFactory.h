#pragma once

#include "CEBFactoryObject.h"
#include "CEBRefCounter.h"

#include <cstdint>
#include <new>
#include <span>

class CEBRepositoryEntry;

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

// Registers one entry of a factory's class table with CEBRepository::Register.
// A refused entry stays the caller's, so it is deleted here; a null entry (a
// failed allocation) counts as refused. Returns Register's result.
KEYSTONE_API bool ebRegisterEntry(CEBFactory *factory, CEBRepositoryEntry *entry);

// The class table of a plug-in, written once. A plug-in keeps one array of
// rows, each with at least a member `id` (the class id), and implements its
// two factory operations over it:
//
//   const MyRow kClasses[] = {{0x600, ...}, {0x601, ...}};
//
//   CEBFactoryObject *MyFactory::CreateObject(uint32_t classId) {
//     return ebCreateFromTable(std::span(kClasses), classId,
//                              [](const MyRow &row) { return new MyObject(row); });
//   }
//   bool MyFactory::RegisterEntries() {
//     return ebRegisterTable(this, std::span(kClasses), [](const MyRow &row) {
//       auto *entry = new MyEntry(row.id, row.className, row.popularName, "", nullptr);
//       *entry << 100 << row.id;
//       return entry;
//     });
//   }
//
// ebRegisterTable builds and registers one entry per row in row order (the
// registration order); a refused entry is deleted. It answers the result of
// the last registration, and false when an entry could not be allocated
// (registration stops there: no exception leaves a plug-in).
template <class Row, std::size_t Extent, class MakeEntry>
bool ebRegisterTable(CEBFactory *factory, std::span<const Row, Extent> rows, MakeEntry &&makeEntry) {
  bool registered = false;
  for (const Row &row : rows) {
    CEBRepositoryEntry *entry = nullptr;
    try {
      entry = makeEntry(row);
    } catch (const std::bad_alloc &) {
      return false;
    }
    registered = ebRegisterEntry(factory, entry);
  }
  return registered;
}

// ebCreateFromTable makes the object of the first row with that class id and
// takes one reference for the caller (count 1); null for an id the table does
// not hold and for a failed allocation.
template <class Row, std::size_t Extent, class Make>
CEBFactoryObject *ebCreateFromTable(std::span<const Row, Extent> rows, uint32_t classId, Make &&make) {
  for (const Row &row : rows) {
    if (row.id != classId)
      continue;
    CEBFactoryObject *object = nullptr;
    try {
      object = make(row);
    } catch (const std::bad_alloc &) {
      return nullptr;
    }
    if (object)
      object->AddRef();
    return object;
  }
  return nullptr;
}
