/*
 * Creates the plug-in's objects by class id from ZnxClassTable and registers one repository entry
 * per table row, followed by the Qt widget classes. znCreateFactory is the exported entry point
 * that builds the factory.
 */
#include "ZnxTrellisFactory.h"

#include "CEBFactoryObject.h"
#include "CEBRepositoryEntry.h"
#include "ZnxClassTable.h"
#include "ZnxQtFactory.h"

#include <new>

ZnxTrellisFactory::ZnxTrellisFactory() = default;

ZnxTrellisFactory::~ZnxTrellisFactory() = default;

CEBFactoryObject *ZnxTrellisFactory::CreateObject(uint32_t classId) {
  // A row without a create function yields null, just like an id that the table does not hold.
  return ebCreateFromTable(ZnxClassTable(), classId,
                           [](const ZnxClassRow &row) { return row.create ? row.create() : nullptr; });
}

bool ZnxTrellisFactory::RegisterEntries() {
  // Every registration counts: one refused class must not pass unnoticed
  // because a later one was accepted.
  bool registered = true;
  for (const ZnxClassRow &row : ZnxClassTable()) {
    CEBRepositoryEntry *entry = nullptr;
    try {
      // An allocation failure is swallowed so that the remaining rows are still tried; the null
      // entry is then handed to ebRegisterEntry, whose result decides the outcome.
      entry = ZnxMakeEntry(row);
    } catch (const std::bad_alloc &) {
    }
    // The call stays on the left of && so that it still runs after an earlier failure.
    registered = ebRegisterEntry(this, entry) && registered;
  }
  ZnxQtFactory::RegisterWidgets();
  return registered;
}

ZN_PLUGIN_EXPORT bool znCreateFactory(CEBFactory **factory) { return ebCreateFactory<ZnxTrellisFactory>(factory); }
