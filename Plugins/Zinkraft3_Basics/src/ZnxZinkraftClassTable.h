#pragma once

#include <array>
#include <cstdint>
#include <span>

class CEBFactoryObject;
class CEBRepositoryEntry;
class CEBStream;

// The kind of repository entry a class is described by.
enum class ZnxZinkraftEntryKind : uint8_t {
  Interpolator,
  SurfaceLoader,
  Node,
  RenderModule,
  Shader,
  Tool,
  Component,
  Visualizer,
  SceneLoader,
};

// One class of the plug-in: its entry's fields and how to make an object of
// it (null while the class has no body in the plug-in).
struct ZnxZinkraftClassRow {
  uint32_t id;
  const char *className;
  const char *popularName;
  const char *resourceName;
  ZnxZinkraftEntryKind kind;
  std::array<uint32_t, 6> ancestors; // in the order they are appended; 0 ends a shorter chain
  CEBStream *defaultStream;          // the default record, or null
  CEBFactoryObject *(*create)(uint32_t classId);
};

// Every registered class, in registration order.
std::span<const ZnxZinkraftClassRow> ZnxZinkraftClassTable();

// A new entry for the row, with its ancestor chain (std::bad_alloc when out
// of memory).
CEBRepositoryEntry *ZnxMakeZinkraftEntry(const ZnxZinkraftClassRow &row);
