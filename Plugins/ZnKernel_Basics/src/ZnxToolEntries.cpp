/*
 * Decides, for each tool entry by its class id, whether the tool can work on a node selection and
 * which axis buttons it puts in the tool-bar. Supports mostly needs exactly one selected node that
 * holds the right channels. It gives way when the manager's cached combo or camera tool already
 * takes the same selection, so the more specific tool comes first.
 */
#include "ZnxToolEntries.h"

#include "CEBFactoryObject.h"
#include "ZnButton.h"
#include "ZnContext.h"
#include "ZnNode.h"
#include "ZnRecord.h"
#include "ZnTool.h"
#include "ZnToolMgr.h"
#include "ZnxTransformTools.h"
#include "internal/ToolSupport.h"

using namespace znxtools;

namespace {

constexpr uint32_t kComboTool = 1825;
constexpr uint32_t kCameraTool = 1826;
constexpr uint32_t kCameraNode = 115;
constexpr uint32_t kRenderCamera = 1813;

// Whether the manager's tool of that class (when it has one) takes the
// selection: that tool then comes first.
bool Taken(uint32_t classId, CEBPtrArray<ZnNode> *nodes) {
  // A manager with no cached tool of that class yields null, which counts as not taken.
  ZnTool *tool = ZnContext::GetToolMgr()->GetCachedTool(classId);
  return tool && tool->Supports(nodes);
}

ZnNode *OneNode(CEBPtrArray<ZnNode> *nodes) {
  // Null for a null list and for any count other than one, so a multiple selection fits no tool
  // but select.
  return nodes && nodes->GetSize() == 1 ? nodes->GetAt(0) : nullptr;
}

bool Has(ZnNode *node, uint32_t logicalId) { return node->GetRecord().Find(logicalId) != nullptr; }

void Append(CEBPtrArray<ZnButton> *out, const ZnxAxisButtons &buttons) {
  // Null slots are skipped, such as the scale tool's missing z button.
  for (ZnButton *button : buttons)
    if (button)
      out->AddLast(button);
}

} // namespace

ZnxToolEntry::ZnxToolEntry(uint32_t classId, const char *className, const char *popularName,
                           const char *resourceName)
    : ZnToolEntry(classId, className, popularName, resourceName) {}

void ZnxToolEntry::QueryButtons(CEBPtrArray<ZnButton> *buttons) {
  if (!buttons)
    return;
  // The translate tool's buttons are driven by keys and the transformation
  // tool only.
  if (GetClassId() == kRotateTool)
    Append(buttons, ZnxRotateTool::Buttons());
  else if (GetClassId() == kScaleTool)
    Append(buttons, ZnxScaleTool::Buttons());
}

bool ZnxToolEntry::Supports(CEBPtrArray<ZnNode> *nodes) {
  const uint32_t id = GetClassId();
  // The select tool ignores the selection and only needs a scene.
  if (id == kSelectTool)
    return ZnContext::GetSceneNode() != nullptr;
  ZnNode *node = OneNode(nodes);
  if (!node)
    return false;
  switch (id) {
  case kTranslateTool:
    return Has(node, kTranslation) && !Taken(kComboTool, nodes) && !Taken(kCameraTool, nodes);
  case kRotateTool:
    return Has(node, kRotation) && !Taken(kComboTool, nodes) && !Taken(kCameraTool, nodes);
  case kScaleTool:
    // Unlike translate and rotate, scale still applies when the camera tool takes the node.
    return Has(node, kScale) && !Taken(kComboTool, nodes);
  case kSetPivotTool: {
    void *shader = node->GetRecord().GetOutputData(kShader);
    // Both the shader output and the pointer it holds must be non-null, and the node needs a
    // pivot-point channel.
    return shader && *static_cast<void **>(shader) && Has(node, kPivotPoint) && !Taken(kComboTool, nodes);
  }
  case kComboTool:
    // The combo tool needs the select tool to take the selection and all three transform channels.
    return Taken(kSelectTool, nodes) && Has(node, kTranslation) && Has(node, kRotation) && Has(node, kScale);
  case kCameraTool:
    return node->IsDerivedFrom(kCameraNode) && !node->IsDerivedFrom(kRenderCamera);
  default:
    return false;
  }
}
