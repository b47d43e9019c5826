#pragma once

#include <array>
#include <cstdint>
#include <span>

class CEBFactoryObject;
class CEBRepositoryEntry;
class CEBStream;

// The kind of repository entry a class is described by.
enum class ZnxEntryKind : uint8_t {
  Geometry,
  Interpolator,
  Image,
  Keyframe,
  Node,
  Shader,
  Sound,
  SceneLoader,
  RenderModule,
  Tool,
};

// One class of the plug-in: its entry's fields and how to make an object of
// it (null while the class has no body in the plug-in).
struct ZnxClassRow {
  uint32_t id;
  const char *className;
  const char *popularName;
  const char *resourceName;
  ZnxEntryKind kind;
  uint32_t nodeFlags;
  std::array<uint32_t, 6> ancestors; // from 100 to the class's own id; 0 ends a shorter chain
  CEBStream *defaultStream;          // the default record, or null
  CEBFactoryObject *(*create)(uint32_t classId);
};

// Every class, in registration order.
std::span<const ZnxClassRow> ZnxClassTable();

// A new entry for the row, with its ancestor chain (std::bad_alloc when out
// of memory).
CEBRepositoryEntry *ZnxMakeEntry(const ZnxClassRow &row);
