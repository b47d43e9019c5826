#include "ZnxClassTable.h"

#include "CEBStringStream.h"
#include "CUIComponent.h"
#include "CUIComponentEntry.h"
#include "CUIVisualizerEntry.h"

namespace {

// Without a description the property dialog lists no sheet, so it is not
// made.
CEBStringStream g_PropertyDialogStream("Name { \"\" } Caption { \"\" } Flags { 0 } UIComponents {}");

using enum ZnxEntryKind;

// The property dialog, the record sheet and the six visualizers, in
// registration order. Every entry has an empty resource name. The visualizer
// entries answer Supports with the base's "nothing" until each visualizer
// brings its own entry.
const ZnxClassRow kClasses[] = {
    {216, "ZnxPropertyDialog", "Property dialog", Component, {100, 100, 216}, &g_PropertyDialogStream, nullptr},
    {163, "ZnxImageVisualizer", "Image visualizer", Visualizer, {100, 99, 163}, nullptr, nullptr},
    {217, "ZnxNodeVisualizer", "Node visualizer", Visualizer, {100, 99, 217}, nullptr, nullptr},
    {179, "ZnxResourceVisualizer", "Resource visualizer", Visualizer, {100, 99, 179}, nullptr, nullptr},
    // Listed under the resource visualizer's popular name.
    {188, "ZnxShaderVisualizer", "Resource visualizer", Visualizer, {100, 99, 188}, nullptr, nullptr},
    {194, "ZnxSoundVisualizer", "Sound visualizer", Visualizer, {100, 99, 194}, nullptr, nullptr},
    {200, "ZnxSurfaceVisualizer", "Surface visualizer", Visualizer, {100, 99, 200}, nullptr, nullptr},
    {218, "ZnxRecordSheet", "Gradient sheet", Component, {100, 100, 102, 218}, &CUIComponent::m_DefaultStream,
     nullptr},
};

} // namespace

std::span<const ZnxClassRow> ZnxClassTable() { return kClasses; }

CEBRepositoryEntry *ZnxMakeEntry(const ZnxClassRow &row) {
  CEBRepositoryEntry *entry = nullptr;
  switch (row.kind) {
  case Component:
    entry = new CUIComponentEntry(row.id, row.className, row.popularName, "", row.defaultStream);
    break;
  case Visualizer:
    entry = new CUIVisualizerEntry(row.id, row.className, row.popularName, "", row.defaultStream);
    break;
  }
  for (uint32_t ancestor : row.ancestors)
    if (ancestor != 0)
      *entry << ancestor;
  return entry;
}
