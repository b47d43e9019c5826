/*
 * A single static table, kClasses, drives both object creation and registration. CreateObject
 * finds the row whose id matches and calls that row's constructor function. RegisterEntries builds
 * one repository entry per row through MakeEntry, so the table order is also the registration
 * order. The exported znCreateFactory builds the ZnxRasterFactory that holds these two methods.
 */
#include "ZnxRasterFactory.h"

#include <array>
#include <span>

#include "CEBFactoryObject.h"
#include "CEBFormat.h"
#include "ZnxBrushMaskCanvas.h"
#include "ZnxColorCanvas.h"
#include "ZnxRasterEntries.h"
#include "ZnxSurfaceConverter.h"
#include "ZnxSurfaceFillCanvas.h"

namespace {

// The whole class table of the plug-in, in registration order: the order in
// which the surface manager tries the classes. Canvases carry their request
// codes (blend mode, operation, source) and the format type they draw on;
// converters the format types they convert from and to.
enum class Kind { Canvas, Converter };

constexpr unsigned char T8 = CEBFormat::Type8;
constexpr unsigned char T888 = CEBFormat::Type888;
constexpr unsigned char T8888 = CEBFormat::Type8888;

// In every row the last non-zero ancestor is the row's own id. Canvas chains begin 100, 125 and
// converter chains begin 100, 140.
struct ClassRow {
  uint32_t id;
  const char *className;
  const char *popularName;
  std::array<uint32_t, 4> ancestors; // 0 ends a shorter chain
  Kind kind;
  // These codes are 0 for converters and are passed only to canvas entries.
  uint32_t blendMode, operation, source;
  unsigned char formatType; // canvases: drawn on; converters: converted from
  // 0 for canvases, where it is unused.
  unsigned char toType;     // converters: converted to
  // Filled with Make<T>, so each row builds its own class from the id it carries.
  CEBFactoryObject *(*create)(uint32_t id);
};

// One instantiation per class gives every row a plain function pointer that needs no captures.
template <class T>
CEBFactoryObject *Make(uint32_t id) {
  return new T(id);
}

const ClassRow kClasses[] = {
    {124, "Znx_8_8_8_8AddDrawColorCanvas", "8/8/8/8 add draw color canvas", {100, 125, 141, 124}, Kind::Canvas,
     1, 1, 1, T8888, 0, Make<Znx_8_8_8_8AddDrawColorCanvas>},
    {125, "Znx_8_8_8_8AddFillColorCanvas", "8/8/8/8 add fill color canvas", {100, 125, 141, 125}, Kind::Canvas,
     1, 2, 1, T8888, 0, Make<Znx_8_8_8_8AddFillColorCanvas>},
    {126, "Znx_8_8_8_8AddFillSurfaceCanvas", "8/8/8/8 add fill surface canvas", {100, 125, 142, 126},
     Kind::Canvas, 1, 2, 2, T8888, 0, Make<Znx_8_8_8_8AddFillSurfaceCanvas>},
    {127, "Znx_8_8_8_8OpaqueFillSurfaceCanvas", "8/8/8/8 opaque fill surface canvas", {100, 125, 142, 127},
     Kind::Canvas, 8, 2, 2, T8888, 0, Make<Znx_8_8_8_8OpaqueFillSurfaceCanvas>},
    {133, "Znx_8_8_8_8SurfaceSwapper", "8/8/8/8 swapper", {100, 140, 133, 0}, Kind::Converter, 0, 0, 0, T8888,
     T8888, Make<Znx_8_8_8_8SurfaceSwapper>},
    {128, "Znx_8_8_8_8To_8_8_8SurfaceConverter", "8/8/8/8 to 8/8/8 converter", {100, 140, 128, 0},
     Kind::Converter, 0, 0, 0, T8888, T888, Make<Znx_8_8_8_8To_8_8_8SurfaceConverter>},
    {129, "Znx_8_8_8_8To_8SurfaceConverter", "8/8/8/8 to 8 converter", {100, 140, 129, 0}, Kind::Converter, 0, 0,
     0, T8888, T8, Make<Znx_8_8_8_8To_8SurfaceConverter>},
    {11134, "Znx_8_8_8To_8_8_8_8SurfaceConverter", "8/8/8 to 8/8/8/8 converter", {100, 140, 11134, 0},
     Kind::Converter, 0, 0, 0, T888, T8888, Make<Znx_8_8_8To_8_8_8_8SurfaceConverter>},
    {130, "Znx_8_8_8LinCombFillSurfaceCanvas", "8/8/8 lincomb fill surface canvas", {100, 125, 142, 130},
     Kind::Canvas, 4, 2, 2, T888, 0, Make<Znx_8_8_8LinCombFillSurfaceCanvas>},
    {131, "Znx_8_8_8OpaqueFillSurfaceCanvas", "8/8/8 opaque fill surface canvas", {100, 125, 142, 131},
     Kind::Canvas, 8, 2, 2, T888, 0, Make<Znx_8_8_8OpaqueFillSurfaceCanvas>},
    {132, "Znx_8_8_8SurfaceSwapper", "8/8/8 swapper", {100, 140, 132, 0}, Kind::Converter, 0, 0, 0, T888, T888,
     Make<Znx_8_8_8SurfaceSwapper>},
    {11133, "Znx_8_8_8To_8SurfaceConverter", "8/8/8 to 8 converter", {100, 140, 11133, 0}, Kind::Converter, 0, 0,
     0, T888, T8, Make<Znx_8_8_8To_8SurfaceConverter>},
    {11135, "Znx_8PaintBrushFillMaskCanvas", "8 paintbrush mask canvas", {100, 125, 142, 11135}, Kind::Canvas, 10,
     2, 2, T8, 0, Make<Znx_8PaintBrushFillMaskCanvas>},
    {11136, "Znx_8OpaqueFillSurfaceCanvas", "8 opaque fill surface canvas", {100, 125, 142, 11136}, Kind::Canvas,
     8, 2, 2, T8, 0, Make<Znx_8OpaqueFillSurfaceCanvas>},
    {11137, "Znx_8To_8_8_8_8MaskConverter", "8 to 8/8/8/8 mask converter", {100, 140, 11137, 0},
     Kind::Converter, 0, 0, 0, T8, T8888, Make<Znx_8To_8_8_8_8MaskConverter>},
    {11138, "Znx_8AirBrushFillMaskCanvas", "8 airbrush mask canvas", {100, 125, 142, 11138}, Kind::Canvas, 11, 2,
     2, T8, 0, Make<Znx_8AirBrushFillMaskCanvas>},
};

// The kind picks the entry type. For a canvas, formatType is the one type it draws on. For a
// converter, formatType and toType are the source and target types.
CEBRepositoryEntry *MakeEntry(const ClassRow &row) {
  CEBRepositoryEntry *entry;
  if (row.kind == Kind::Canvas)
    entry = new ZnxCanvasEntry(row.id, row.className, row.popularName, row.blendMode, row.operation, row.source,
                               row.formatType);
  else
    entry = new ZnxConverterEntry(row.id, row.className, row.popularName, row.formatType, row.toType);
  // Zero ancestors are skipped and the rest are appended in order, so row 133's {100, 140, 133, 0}
  // adds 100, 140 and 133.
  for (const uint32_t ancestor : row.ancestors)
    if (ancestor)
      *entry << ancestor;
  return entry;
}

} // namespace

ZnxRasterFactory::ZnxRasterFactory() = default;

ZnxRasterFactory::~ZnxRasterFactory() = default;

CEBFactoryObject *ZnxRasterFactory::CreateObject(uint32_t classId) {
  // The row's own id is handed to its constructor function.
  return ebCreateFromTable(std::span(kClasses), classId, [](const ClassRow &row) { return row.create(row.id); });
}

// Rows are registered in table order, each through MakeEntry.
bool ZnxRasterFactory::RegisterEntries() { return ebRegisterTable(this, std::span(kClasses), MakeEntry); }

// This is the plug-in's exported entry point, which creates the factory through ebCreateFactory.
ZN_PLUGIN_EXPORT bool znCreateFactory(CEBFactory **factory) {
  return ebCreateFactory<ZnxRasterFactory>(factory);
}
