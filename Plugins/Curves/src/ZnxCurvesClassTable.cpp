/*
 * Describes every class the Curves plug-in offers as one row of a constant table and turns a row
 * into a repository entry. NewEntry picks the entry class from the row's kind. For rows with a
 * default record, it hands a node entry the shared stream built from the sketch's default text,
 * and a component entry the component default stream. ZnxMakeCurvesEntry then appends the row's
 * nonzero ancestors in order. Classes that are made by id but have no row go through
 * ZnxCreateUnlistedCurvesClass instead.
 */
#include "ZnxCurvesClassTable.h"

#include "CEBStringStream.h"
#include "CUIComponent.h"
#include "CUIComponentEntry.h"
#include "ZnInterpolatorEntry.h"
#include "ZnToolEntry.h"
#include "ZnUnknownEntry.h"
#include "ZnxBezierEditTool.h"
#include "ZnxBezierSketchTool.h"
#include "ZnxBezierTool.h"
#include "ZnxBrushVisualizer.h"
#include "ZnxCtrlPntsInterpolator.h"
#include "ZnxFreeSketchTool.h"
#include "ZnxShapeSketchTools.h"
#include "ZnxSketch.h"
#include "ZnxSketchSheet.h"
#include "ZnxSketchTool.h"
#include "ZnxSketchToolEntries.h"
#include "ZnxSketchToolSheet.h"

namespace {

// Stored in a row's create field; each call returns a newly allocated object of T.
template <class T> CEBFactoryObject *Make() { return new T; }

using K = ZnxCurvesEntryKind;

// Ancestors: 99 visualizers, 100 factory objects, 102 kernel objects (and
// property sheets), 103 nodes, 110 channels, 117 tools, 121 keyed channels;
// 0x8A0 groups the preference sheets. The curve interpolator (0x5011) has
// an entry and never a body. The shape tools share one entry, which hides
// them behind "Draw sketch".
const ZnxCurvesClassRow kClasses[] = {
    {0x5003, "ZnxCtrlPntsInterpolator", "Control point interpolator", "", K::Interpolator, {100, 110, 121, 0x5003},
     false, Make<ZnxCtrlPntsInterpolator>},
    {0x5011, "ZnxCurveInterpolator", "Curve interpolator", "", K::Interpolator, {100, 110, 121, 0x5011}, false,
     nullptr},
    {0x5000, "ZnxSketch", "Sketch", "UI\\Sketch.ico", K::Node, {100, 102, 103, 0x5000}, true, Make<ZnxSketch>},
    {0x5001, "ZnxSketchTool", "Draw sketch", "UI\\Sketch_Tool.xpm", K::SketchTool, {100, 117, 0x5001}, false,
     Make<ZnxSketchTool>},
    {0x5002, "ZnxBezierTool", "Animate sketch", "UI\\Bezier_Tool.xpm", K::SketchTool, {100, 117, 0x5002}, false,
     Make<ZnxBezierTool>},
    {0x5006, "ZnxFreeSketchTool", "Free Sketch tool", "", K::ShapeTool, {100, 117, 0x5006}, false,
     Make<ZnxFreeSketchTool>},
    {0x5007, "ZnxLineSketchTool", "Line Sketch tool", "", K::ShapeTool, {100, 117, 0x5007}, false,
     Make<ZnxLineSketchTool>},
    {0x5008, "ZnxRectangleSketchTool", "Rectangle Sketch tool", "", K::ShapeTool, {100, 117, 0x5008}, false,
     Make<ZnxRectangleSketchTool>},
    {0x5009, "ZnxEllipseSketchTool", "Ellipse Sketch tool", "", K::ShapeTool, {100, 117, 0x5009}, false,
     Make<ZnxEllipseSketchTool>},
    {0x500A, "ZnxPolygonSketchTool", "Polygon Sketch tool", "", K::ShapeTool, {100, 117, 0x500A}, false,
     Make<ZnxPolygonSketchTool>},
    {0x500B, "ZnxBezierSketchTool", "Bezier Sketch tool", "", K::ShapeTool, {100, 117, 0x500B}, false,
     Make<ZnxBezierSketchTool>},
    {0x2005000, "ZnxSketchSheet", "Sketch property sheet", "", K::Component, {100, 100, 102, 0x2005000}, false,
     Make<ZnxSketchSheet>},
    {0x5005, "ZnxSketchToolSheet", "Sketch tool property sheet", "", K::Component, {100, 100, 102, 0x8A0, 0x5005},
     true, Make<ZnxSketchToolSheet>},
    {0x5013, "ZnxBrushVisualizer", "Brush visualizer", "", K::BrushVisualizer, {100, 99, 0x5013}, false,
     Make<ZnxBrushVisualizer>},
};

// Pins the row count, so adding or removing a class means revisiting this check.
static_assert(std::size(kClasses) == 14);

// Made when the entries are, read by the repository for every new sketch.
CEBStringStream *SketchDefaultStream() {
  // A function-local static, built on the first call and then shared by every node entry that asks
  // for it.
  static CEBStringStream stream(ZnxSketch::DefaultText());
  return &stream;
}

CEBRepositoryEntry *NewEntry(const ZnxCurvesClassRow &row) {
  // Each kind maps to one entry class, and every case passes the row's id, class name, popular
  // name and resource name.
  switch (row.kind) {
  case K::Interpolator:
    return new ZnInterpolatorEntry(row.id, row.className, row.popularName, row.resourceName);
  case K::Node:
    // The sketch's entry carries no node-entry flags.
    return new ZnNodeEntry(row.id, row.className, row.popularName, row.resourceName,
                           row.hasDefaultRecord ? SketchDefaultStream() : nullptr, 0);
  case K::Tool:
    return new ZnToolEntry(row.id, row.className, row.popularName, row.resourceName);
  case K::SketchTool:
    return new ZnxSketchToolEntry(row.id, row.className, row.popularName, row.resourceName);
  case K::ShapeTool:
    return new ZnxSketchShapeToolEntry(row.id, row.className, row.popularName, row.resourceName);
  case K::Component:
    // The preferences dialog builds each page from its entry's text.
    return new CUIComponentEntry(row.id, row.className, row.popularName, row.resourceName,
                                 row.hasDefaultRecord ? &CUIComponent::m_DefaultStream : nullptr);
  case K::BrushVisualizer:
    return new ZnxBrushVisualizerEntry(row.id, row.className, row.popularName, row.resourceName);
  }
  // Reached only for a kind value outside the enumerators; ZnxMakeCurvesEntry then appends nothing
  // and returns null.
  return nullptr;
}

} // namespace

// The span covers the whole array in row order.
std::span<const ZnxCurvesClassRow> ZnxCurvesClassTable() { return kClasses; }

CEBRepositoryEntry *ZnxMakeCurvesEntry(const ZnxCurvesClassRow &row) {
  CEBRepositoryEntry *entry = NewEntry(row);
  // Zeros are skipped rather than appended. The sketch tool row {100, 117, 0x5001, 0, 0} gives
  // three appends, and the property sheet row appends 100 twice because it lists it twice.
  if (entry)
    for (const uint32_t ancestor : row.ancestors)
      if (ancestor)
        *entry << ancestor;
  return entry;
}

// No table lookup happens here, so every other id gives null, listed ones included.
CEBFactoryObject *ZnxCreateUnlistedCurvesClass(uint32_t classId) {
  // The Bezier edit tool is made by id and offered nowhere.
  if (classId == ZnxBezierEditTool::m_ClassId)
    return new ZnxBezierEditTool;
  return nullptr;
}
