/*
 * Keeps the plug-in's classes as a constant table of rows and turns a row into a repository entry.
 * ZnxClassTable hands out the rows in registration order. ZnxMakeEntry builds either a component
 * entry, with the row's default stream, or a visualizer entry. It then appends the row's nonzero
 * ancestor ids to that entry.
 */
#include "ZnxClassTable.h"

#include "CEBStringStream.h"
#include "CUIComponent.h"
#include "CUIComponentEntry.h"
#include "CUIVisualizerEntry.h"
#include "ZnxPropertyDialog.h"
#include "ZnxRecordSheet.h"
#include "ZnxVisualizers.h"

namespace {

// Without a description the property dialog lists no sheet, so it is not
// made.
CEBStringStream g_PropertyDialogStream("Name { \"\" } Caption { \"\" } Flags { 0 } UIComponents {}");

using enum ZnxEntryKind;

// Factory for a component row: a default-constructed T, returned through its factory-object base.
template <class T> CEBFactoryObject *make() { return new T; }

// The property dialog, the record sheet and the six visualizers, in
// registration order. Every entry has an empty resource name.
const ZnxClassRow kClasses[] = {
    {216, "ZnxPropertyDialog", "Property dialog", Component, {100, 100, 216}, &g_PropertyDialogStream,
     make<ZnxPropertyDialog>},
    {163, "ZnxImageVisualizer", "Image visualizer", Visualizer, {100, 99, 163}, nullptr, ZnxMakeVisualizer<ZnxImageVisualizer>},
    {217, "ZnxNodeVisualizer", "Node visualizer", Visualizer, {100, 99, 217}, nullptr, ZnxMakeVisualizer<ZnxNodeVisualizer>},
    {179, "ZnxResourceVisualizer", "Resource visualizer", Visualizer, {100, 99, 179}, nullptr, ZnxMakeVisualizer<ZnxResourceVisualizer>},
    // Listed under the resource visualizer's popular name.
    {188, "ZnxShaderVisualizer", "Resource visualizer", Visualizer, {100, 99, 188}, nullptr, ZnxMakeVisualizer<ZnxShaderVisualizer>},
    {194, "ZnxSoundVisualizer", "Sound visualizer", Visualizer, {100, 99, 194}, nullptr, ZnxMakeVisualizer<ZnxSoundVisualizer>},
    {200, "ZnxSurfaceVisualizer", "Surface visualizer", Visualizer, {100, 99, 200}, nullptr, ZnxMakeVisualizer<ZnxSurfaceVisualizer>},
    {218, "ZnxRecordSheet", "Gradient sheet", Component, {100, 100, 102, 218}, &CUIComponent::m_DefaultStream,
     make<ZnxRecordSheet>},
};

} // namespace

// The span covers the whole array, in the order written above.
std::span<const ZnxClassRow> ZnxClassTable() { return kClasses; }

CEBRepositoryEntry *ZnxMakeEntry(const ZnxClassRow &row) {
  CEBRepositoryEntry *entry = nullptr;
  switch (row.kind) {
  case Component:
    entry = new CUIComponentEntry(row.id, row.className, row.popularName, "", row.defaultStream);
    break;
  case Visualizer:
    entry = ZnxMakeVisualizerEntry(row.id, row.className, row.popularName);
    break;
  }
  // A kind the switch does not handle leaves entry null, and null is returned without touching
  // ancestors.
  if (!entry)
    return nullptr;
  // Ancestors are appended in array order and every 0 is skipped, so {100, 99, 163, 0} streams
  // three ids and {100, 100, 102, 218} streams four.
  for (uint32_t ancestor : row.ancestors)
    if (ancestor != 0)
      *entry << ancestor;
  return entry;
}
