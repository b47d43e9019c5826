#pragma once

#include <array>
#include <cstdint>
#include <span>

class CEBFactoryObject;
class CEBRepositoryEntry;
class CEBStream;

// The kind of repository entry a class is described by.
enum class ZnxEntryKind : uint8_t {
  Component,
  Visualizer,
};

// One class of the plug-in: its entry's fields and how to make an object of
// it (null while the class has no body in the plug-in).
struct ZnxClassRow {
  uint32_t id;
  const char *className;
  const char *popularName;
  ZnxEntryKind kind;
  std::array<uint32_t, 4> ancestors; // from 100 to the class's own id; 0 ends a shorter chain
  CEBStream *defaultStream;          // the default property text, or null
  CEBFactoryObject *(*create)();
};

// Every class, in registration order.
std::span<const ZnxClassRow> ZnxClassTable();

// A new entry for the row, with its ancestor chain (std::bad_alloc when out
// of memory).
CEBRepositoryEntry *ZnxMakeEntry(const ZnxClassRow &row);
