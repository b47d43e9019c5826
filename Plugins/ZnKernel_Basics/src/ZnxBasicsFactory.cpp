/*
 * Makes the plug-in's objects by class id through the maker of the matching ZnxClassTable row. It
 * registers every row through ZnxMakeEntry and exports znCreateFactory to build the factory.
 */
#include "ZnxBasicsFactory.h"

#include "CEBFactoryObject.h"
#include "CEBRepository.h"
#include "ZnxClassTable.h"

ZnxBasicsFactory::ZnxBasicsFactory() = default;

ZnxBasicsFactory::~ZnxBasicsFactory() = default;

CEBFactoryObject *ZnxBasicsFactory::CreateObject(uint32_t classId) {
  return ebCreateFromTable(ZnxClassTable(), classId, [classId](const ZnxClassRow &row) -> CEBFactoryObject * {
    // A row whose maker pointer is empty yields null instead of being called.
    return row.create ? row.create(classId) : nullptr;
  });
}

bool ZnxBasicsFactory::RegisterEntries() { return ebRegisterTable(this, ZnxClassTable(), ZnxMakeEntry); }

ZN_PLUGIN_EXPORT bool znCreateFactory(CEBFactory **factory) { return ebCreateFactory<ZnxBasicsFactory>(factory); }
