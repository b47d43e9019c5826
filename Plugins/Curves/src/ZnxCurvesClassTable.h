#pragma once

#include <array>
#include <cstdint>
#include <span>

class CEBFactoryObject;
class CEBRepositoryEntry;

// The kind of repository entry a class is described by.
enum class ZnxCurvesEntryKind : uint8_t {
  Interpolator,
  Node,
  Tool,
  SketchTool,
  ShapeTool,
  Component,
  BrushVisualizer,
};

// One class of the plug-in: its entry's fields and how to make an object of
// it (null while the class has no body in the plug-in).
struct ZnxCurvesClassRow {
  uint32_t id;
  const char *className;
  const char *popularName;
  const char *resourceName;
  ZnxCurvesEntryKind kind;
  std::array<uint32_t, 5> ancestors; // in the order they are appended; 0 ends a shorter chain
  // A node's default record, or a component's default text.
  bool hasDefaultRecord;
  CEBFactoryObject *(*create)();
};

// Every registered class, in registration order.
std::span<const ZnxCurvesClassRow> ZnxCurvesClassTable();

// A new entry for the row, with its ancestor chain (std::bad_alloc when out
// of memory).
CEBRepositoryEntry *ZnxMakeCurvesEntry(const ZnxCurvesClassRow &row);

// Made by id although no entry names them; null for any other id.
CEBFactoryObject *ZnxCreateUnlistedCurvesClass(uint32_t classId);
