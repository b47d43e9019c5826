#pragma once

// Registering the classes of a test factory (header-only: for kit parts and
// tests that link Keystone).
#include "CEBFactory.h"

namespace zntest {

// Registers the classes of a new Factory; the repository keeps the factory
// alive through its entries. True when every entry was accepted.
template <class Factory>
bool registerFactory() {
  auto *factory = new Factory;
  factory->AddRef();
  const bool ok = factory->RegisterEntries();
  factory->Release();
  return ok;
}

} // namespace zntest
