/*
 * Decides when the sketch tools are offered: each entry needs exactly one selected node, non-null
 * and of the sketch class.
 */
#include "ZnxSketchToolEntries.h"

#include "ZnContext.h"
#include "ZnNode.h"
#include "ZnTool.h"
#include "ZnToolMgr.h"
#include "ZnxSketch.h"
#include "ZnxSketchTool.h"

namespace {

bool OneSketch(CEBPtrArray<ZnNode> *nodes) {
  return nodes && nodes->GetSize() == 1 && nodes->GetAt(0) &&
         nodes->GetAt(0)->GetClassId() == ZnxSketch::m_ClassId;
}

} // namespace

bool ZnxSketchToolEntry::Supports(CEBPtrArray<ZnNode> *nodes) { return OneSketch(nodes); }

bool ZnxSketchShapeToolEntry::Supports(CEBPtrArray<ZnNode> *nodes) {
  if (!OneSketch(nodes))
    return false;
  ZnTool *sketchTool = ZnContext::GetToolMgr()->GetCachedTool(ZnxSketchTool::m_ClassId);
  // With no cached sketch tool, the shape tools are offered.
  return !sketchTool || !sketchTool->Supports(nodes);
}
