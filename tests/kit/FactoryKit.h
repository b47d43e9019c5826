#pragma once

// Registering the classes of a test factory (header-only: for kit parts and
// tests that link Keystone).
#include "CEBFactory.h"
#include "CEBRepository.h"

#include <cstdint>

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

// Registers a set of test classes unless its class classId is registered
// already: a stop of the kernel, made by any test before, unregisters every
// class, so a set registered once per program may be gone. True when the
// class is registered afterwards.
template <class Register>
bool ensureRegistered(uint32_t classId, Register registerClasses) {
  return CEBRepository::GetEntry(classId) || (registerClasses() && CEBRepository::GetEntry(classId));
}

} // namespace zntest
