/*
 * Lists every class this plug-in registers, one row each, with its id, names, icon resource, kind,
 * ancestor ids, default record stream and factory function. ZnxZinkraftClassTable hands the rows
 * out, and ZnxMakeZinkraftEntry turns one row into a repository entry. NewEntry picks the entry
 * class by the row's kind, and by id where one kind has two entry classes. ZnxMakeZinkraftEntry
 * then appends the row's ancestors to that entry. Each row's last ancestor is its own id, as
 * 0x803, which is 2051, ends the sort interpolator's list.
 */
#include "ZnxZinkraftClassTable.h"

#include "CEBRepositoryEntry.h"
#include "CEBStringStream.h"
#include "CUIComponent.h"
#include "CUIComponentEntry.h"
#include "CUIVisualizerEntry.h"
#include "ZnInterpolatorEntry.h"
#include "ZnUnknownEntry.h"
#include "ZnxAVILoader.h"
#include "ZnxCopyKeyframeTool.h"
#include "ZnxCopyNodeTool.h"
#include "ZnxGradientVisualizerEntry.h"
#include "ZnxHWRenderContext.h"
#include "ZnxRenderDlg.h"
#include "ZnxAnimationCell.h"
#include "ZnxAnimationCellSheet.h"
#include "ZnxDummySheet.h"
#include "ZnxBlendNodeSheet.h"
#include "ZnxCameraSheet.h"
#include "ZnxColorNodeSheet.h"
#include "ZnxMaskNodeSheet.h"
#include "ZnxRenderCameraSheet.h"
#include "ZnxZinkraftSceneSheet.h"
#include "ZnxTextSheet.h"
#include "ZnxGradientSheet.h"
#include "ZnxGradientVisualizer.h"
#include "ZnxAboutZinkraftDlg.h"
#include "ZnxCompatibilityPrefSheet.h"
#include "ZnxFoldersPrefSheet.h"
#include "ZnxTimingPrefSheet.h"
#include "ZnxVisualizationPrefSheet.h"
#include "ZnxTextureCellShaderSheet.h"
#include "ZnxDummy.h"
#include "ZnxGradientCellShader.h"
#include "ZnxSelectPopupMenu.h"
#include "ZnxSortInterpolator.h"
#include "ZnxSortPopupMenu.h"
#include "ZnxSceneLoaderEntries.h"
#include "ZnxSWFRenderContext.h"
#include "ZnxSortTool.h"
#include "ZnxSvgSceneExporter.h"
#include "ZnxText.h"
#include "ZnxTextureCellShader.h"
#include "ZnxZinkraftScene.h"

namespace {

// Built when the plug-in loads, before the factory can be asked for; they
// outlive the entries that point at them.
CEBStringStream g_SceneStream(ZnxZinkraftScene::DefaultRecordText());
// Each stream is made from the class's default record text, so a new object of that class reads
// its record from this text.
CEBStringStream g_CellStream(ZnxAnimationCell::DefaultRecordText());
CEBStringStream g_DummyStream(ZnxDummy::DefaultRecordText());
CEBStringStream g_TextStream(ZnxText::DefaultRecordText());
CEBStringStream g_GradientStream(ZnxGradientCellShader::DefaultRecordText());
CEBStringStream g_TextureStream(ZnxTextureCellShader::DefaultRecordText());

// The requested id is ignored; the id a row carries goes to its entry, not to the object.
template <class T> CEBFactoryObject *Make(uint32_t) { return new T; }
// One camera sheet class serves four ids.
CEBFactoryObject *MakeCameraSheet(uint32_t id) { return new ZnxCameraSheet(id); }

using K = ZnxZinkraftEntryKind;

// Ancestors: 99 visualizers, 100 factory objects, 102 kernel objects (and
// property sheets), 103 nodes, 105 dynamic surface loaders, 109 shaders, 110
// channels, 116 scenes, 117 tools, 121 keyed channels, 122 render modules;
// 2063 and 2208 name no class (2208 groups the preference sheets).
const ZnxZinkraftClassRow kClasses[] = {
    {0x803, "ZnxSortInterpolator", "Sort interpolator", "", K::Interpolator, {100, 110, 121, 2063, 2051}, nullptr,
     Make<ZnxSortInterpolator>},
    {0x80B, "ZnxAVILoader", "AVI", "", K::SurfaceLoader, {100, 105, 2059}, nullptr, Make<ZnxAVILoader>},
    {0x805, "ZnxAnimationCell", "Animationcell", "UI\\Cell_Node.ico", K::Node, {100, 102, 103, 2053}, &g_CellStream,
     Make<ZnxAnimationCell>},
    {0x800, "ZnxZinkraftScene", "Zinkraft scene", "UI\\Scene_Node.ico", K::Node, {100, 102, 103, 116, 2048},
     &g_SceneStream, Make<ZnxZinkraftScene>},
    {0x808, "ZnxDummy", "Dummy", "UI\\Dummy_Node.ico", K::Node, {100, 102, 103, 2056}, &g_DummyStream,
     Make<ZnxDummy>},
    {0x811, "ZnxText", "Text", "UI\\Text.ico", K::Node, {100, 102, 103, 2065}, &g_TextStream,
     Make<ZnxText>},
    {0x80A, "ZnxSWFRenderContext", "SWF render module", "", K::RenderModule, {100, 122, 2058}, nullptr,
     Make<ZnxSWFRenderContext>},
    {0x806, "ZnxGradientCellShader", "Gradient cell shader", "", K::Shader, {100, 102, 109, 2054},
     &g_GradientStream, Make<ZnxGradientCellShader>},
    {0x802, "ZnxTextureCellShader", "Texture cell shader", "", K::Shader, {100, 102, 109, 2050},
     &g_TextureStream, Make<ZnxTextureCellShader>},
    {0x804, "ZnxSortTool", "Object sorting tool", "UI\\Sort_Tool.xpm", K::Tool, {100, 117, 2052}, nullptr,
     Make<ZnxSortTool>},
    // The main window makes the copy tool bars without a text: they read
    // the components' default one.
    {0x8A5, "ZnxCopyKeyframeTool", "Copy keyframe tool", "", K::Component, {100, 100, 2213},
     &CUIComponent::m_DefaultStream, Make<ZnxCopyKeyframeTool>},
    {0x8A6, "ZnxCopyNodeTool", "Copy node tool", "", K::Component, {100, 100, 2214}, &CUIComponent::m_DefaultStream,
     Make<ZnxCopyNodeTool>},
    {0x2000806, "ZnxGradientSheet", "Gradient sheet", "", K::Component, {100, 100, 102, 0x2000806}, nullptr,
     Make<ZnxGradientSheet>},
    {0x807, "ZnxRenderDlg", "Render dialog", "", K::Component, {100, 100, 2055}, &CUIComponent::m_DefaultStream,
     Make<ZnxRenderDlg>},
    {0x809, "ZnxSortPopupMenu", "Sort popup menu", "", K::Component, {100, 100, 2057}, nullptr,
     Make<ZnxSortPopupMenu>},
    {0x2000800, "ZnxZinkraftSceneSheet", "Zinkraft scene sheet", "", K::Component, {100, 100, 102, 0x2000800},
     nullptr, Make<ZnxZinkraftSceneSheet>},
    {0x2000805, "ZnxAnimationCellSheet", "Animation cell configure sheet", "", K::Component,
     {100, 100, 102, 0x2000805}, nullptr, Make<ZnxAnimationCellSheet>},
    {0x2000808, "ZnxDummySheet", "Dummy configure sheet", "", K::Component, {100, 100, 102, 0x2000808}, nullptr,
     Make<ZnxDummySheet>},
    {0x2000715, "ZnxRenderCameraSheet", "Render camera sheet", "", K::Component, {100, 100, 102, 0x2000715}, nullptr,
     Make<ZnxRenderCameraSheet>},
    {0x2000708, "ZnxBlendNodeSheet", "Blend Node configure sheet", "", K::Component, {100, 100, 102, 0x2000708},
     nullptr, Make<ZnxBlendNodeSheet>},
    {0x2000700, "ZnxPerspectiveCameraSheet", "Camera configure sheet", "", K::Component, {100, 100, 102, 0x2000700},
     nullptr, MakeCameraSheet},
    {0x2000701, "ZnxOrthographicCameraSheet", "Camera configure sheet", "", K::Component,
     {100, 100, 102, 0x2000701}, nullptr, MakeCameraSheet},
    {0x2000716, "ZnxEditPerspectiveCameraSheet", "Camera configure sheet", "", K::Component,
     {100, 100, 102, 0x2000716}, nullptr, MakeCameraSheet},
    {0x2000717, "ZnxEditOrthographicCameraSheet", "Camera configure sheet", "", K::Component,
     {100, 100, 102, 0x2000717}, nullptr, MakeCameraSheet},
    {0x2000702, "ZnxColorNodeSheet", "Color node configure sheet", "", K::Component, {100, 100, 102, 0x2000702},
     nullptr, Make<ZnxColorNodeSheet>},
    {0x2000802, "ZnxTextureCellShaderSheet", "Texture cell shader dialog", "", K::Component,
     {100, 100, 102, 0x2000802}, nullptr, Make<ZnxTextureCellShaderSheet>},
    {0x80D, "ZnxAboutZinkraftDlg", "About Zinkraft dialog", "", K::Component, {100, 100, 2061},
     &CUIComponent::m_DefaultStream, Make<ZnxAboutZinkraftDlg>},
    {0x2000811, "ZnxTextSheet", "Text configure sheet", "", K::Component, {100, 100, 102, 0x2000811}, nullptr,
     Make<ZnxTextSheet>},
    {0x8A4, "ZnxFoldersPrefSheet", "Folders preference sheet", "", K::Component, {100, 100, 102, 2208, 2212},
     &CUIComponent::m_DefaultStream, Make<ZnxFoldersPrefSheet>},
    {0x8A1, "ZnxVisualizationPrefSheet", "Visualization preference sheet", "", K::Component,
     {100, 100, 102, 2208, 2209}, &CUIComponent::m_DefaultStream, Make<ZnxVisualizationPrefSheet>},
    {0x8A2, "ZnxTimingPrefSheet", "Timing preference sheet", "", K::Component, {100, 100, 102, 2208, 2210},
     &CUIComponent::m_DefaultStream, Make<ZnxTimingPrefSheet>},
    {0x8A3, "ZnxCompatibilityPrefSheet", "Compatibility preference sheet", "", K::Component,
     {100, 100, 102, 2208, 2211}, &CUIComponent::m_DefaultStream, Make<ZnxCompatibilityPrefSheet>},
    {0x814, "ZnxSelectPopupMenu", "Select popup menu", "", K::Component, {100, 100, 2068}, nullptr,
     Make<ZnxSelectPopupMenu>},
    {0x200073B, "ZnxMaskNodeSheet", "Mask Node configure sheet", "", K::Component, {100, 100, 102, 0x200073B},
     nullptr, Make<ZnxMaskNodeSheet>},
    {0x80C, "ZnxGradientVisualizer", "Gradient visualizer", "", K::Visualizer, {100, 99, 2060}, nullptr,
     Make<ZnxGradientVisualizer>},
    {0x815, "ZnxHWRenderContext", "Hidden-window render module", "", K::RenderModule, {100, 122, 2069}, nullptr,
     Make<ZnxHWRenderContext>},
    {0x813, "ZnxSvgSceneExporter", "SVG animation", "", K::SceneLoader, {100, 251, 2067}, nullptr,
     Make<ZnxSvgSceneExporter>},
    {0x80E, "ZnxScene10Loader", "Zinkraft 1.0 scene", "", K::SceneLoader, {100, 251, 2062}, nullptr,
     Make<ZnxScene10Loader>},
};

// The row count is checked at compile time, so adding or removing a row also needs this number
// changed.
static_assert(std::size(kClasses) == 38);

CEBRepositoryEntry *NewEntry(const ZnxZinkraftClassRow &row) {
  switch (row.kind) {
  case K::Interpolator:
    return new ZnInterpolatorEntry(row.id, row.className, row.popularName, row.resourceName);
  case K::SurfaceLoader:
    return new ZnxAVILoaderEntry(row.id, row.className, row.popularName, row.resourceName);
  // Only node and shader entries receive the row's stream; components receive it through
  // CUIComponentEntry.
  case K::Node:
    // This plug-in's nodes carry no node-entry flags.
    return new ZnNodeEntry(row.id, row.className, row.popularName, row.resourceName, row.defaultStream, 0);
  case K::RenderModule:
    // Two classes share the render-module kind, so the id decides which entry class is made.
    if (row.id == ZnxHWRenderContext::m_ClassId)
      return new ZnxHWRenderContextEntry(row.id, row.className, row.popularName, row.resourceName);
    return new ZnxSWFRenderContextEntry(row.id, row.className, row.popularName, row.resourceName);
  case K::Shader:
    return new ZnShaderEntry(row.id, row.className, row.popularName, row.resourceName, row.defaultStream);
  case K::Tool:
    return new ZnxSortToolEntry(row.id, row.className, row.popularName, row.resourceName);
  case K::Component:
    return new CUIComponentEntry(row.id, row.className, row.popularName, row.resourceName, row.defaultStream);
  case K::Visualizer:
    return new ZnxGradientVisualizerEntry(row.id, row.className, row.popularName, row.resourceName);
  case K::SceneLoader:
    // The scene-loader kind likewise covers the 1.0 scene loader and the SVG exporter, told apart
    // by id.
    if (row.id == ZnxScene10Loader::m_ClassId)
      return new ZnxScene10LoaderEntry(row.id, row.className, row.popularName, row.resourceName);
    return new ZnxSvgSceneExporterEntry(row.id, row.className, row.popularName, row.resourceName);
  }
  // Reached only for a kind value that the switch does not list.
  return nullptr;
}

} // namespace

// The span views the static array, so it stays valid for the whole run.
std::span<const ZnxZinkraftClassRow> ZnxZinkraftClassTable() { return kClasses; }

// Returns null when NewEntry makes no entry; otherwise ancestor ids of 0 are skipped and the rest
// are appended in row order.
CEBRepositoryEntry *ZnxMakeZinkraftEntry(const ZnxZinkraftClassRow &row) {
  CEBRepositoryEntry *entry = NewEntry(row);
  if (entry)
    for (const uint32_t ancestor : row.ancestors)
      if (ancestor)
        *entry << ancestor;
  return entry;
}
