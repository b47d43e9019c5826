/*
 * Passes a repository entry to the repository and deletes it if refused, so the caller gives up
 * ownership either way.
 */
#include "CEBFactory.h"

#include "CEBRepository.h"

CEBFactory::~CEBFactory() = default;

bool ebRegisterEntry(CEBFactory *factory, CEBRepositoryEntry *entry) {
  if (!entry)
    return false;
  if (CEBRepository::Register(factory, entry))
    return true;
  delete entry;
  return false;
}
