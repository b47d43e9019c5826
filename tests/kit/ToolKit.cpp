/*
 * Registers the test tools and the quad node with the repository through one factory, and
 * implements their drawing and event recording. Each event a KitTool receives is stored with the
 * GL matrices current at that moment, so a test can check the transform the view had set. The
 * factory creates objects only for ToolAId, ToolBId, ToolPlainId and QuadNodeId, each with one
 * reference for the caller.
 */
#include "ToolKit.h"

#include "FactoryKit.h"

#include <GL/gl.h>

namespace zntest {

namespace {

class ToolTestFactory : public CEBFactory {
public:
  CEBFactoryObject *CreateObject(uint32_t classId) override {
    CEBFactoryObject *object = nullptr;
    if (classId == ToolAId || classId == ToolBId || classId == ToolPlainId)
      object = new KitTool(classId);
    else if (classId == QuadNodeId)
      object = new KitQuadNode;
    else
      return nullptr;
    object->AddRef();
    return object;
  }

  bool RegisterEntries() override {
    bool ok = true;
    auto add = [&](CEBRepositoryEntry *entry) {
      *entry << 100 << 117 << entry->GetClassId();
      // Registering before testing ok keeps the later entries registered after one fails.
      ok = ebRegisterEntry(this, entry) && ok;
    };
    add(new KitToolEntry(ToolAId, "ZnKitToolA", "Tool A"));
    add(new KitToolEntry(ToolBId, "ZnKitToolB", "Tool B"));
    add(new ZnToolEntry(ToolPlainId, "ZnKitToolPlain", "Plain tool", ""));
    add(new ZnToolEntry(ToolBrokenId, "ZnKitToolBroken", "Broken tool", ""));
    auto *quad = new ZnNodeEntry(QuadNodeId, "ZnKitQuadNode", "Quad node", "", nullptr, 0);
    *quad << 100 << 102 << 103 << QuadNodeId;
    ok = ebRegisterEntry(this, quad) && ok;
    return ok;
  }
};

} // namespace

namespace {

KitTool::Event toolEvent(bool mouse, uint32_t flags, double x, double y, uint32_t key) {
  // The arrays start zeroed and are then filled from whatever GL context is current when the view
  // calls the tool.
  KitTool::Event event{mouse, flags, x, y, key, {}, {}};
  glGetDoublev(GL_MODELVIEW_MATRIX, event.modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, event.projection);
  return event;
}

} // namespace

bool KitTool::OnKey(uint32_t flags, uint32_t key) {
  lastFlags = flags;
  events.push_back(toolEvent(false, flags, 0, 0, key));
  return true;
}

bool KitTool::OnMouse(uint32_t flags, double x, double y) {
  lastFlags = flags;
  events.push_back(toolEvent(true, flags, x, y, 0));
  return true;
}

void KitQuadNode::OnDraw(uint32_t flags) {
  TestNode::OnDraw(flags);
  // With the default side of 20 the corners lie at plus and minus 10.
  const double half = side / 2;
  glBegin(GL_QUADS);
  glVertex3d(-half, -half, 0);
  glVertex3d(half, -half, 0);
  glVertex3d(half, half, 0);
  glVertex3d(-half, half, 0);
  glEnd();
}

bool registerToolTestClasses() {
  return registerFactory<ToolTestFactory>();
}

// Null also for an entry of another type, such as the plain ZnToolEntry of ToolPlainId or
// ToolBrokenId.
KitToolEntry *kitToolEntry(uint32_t classId) { return dynamic_cast<KitToolEntry *>(CEBRepository::GetEntry(classId)); }

bool supportsAnyNode(CEBPtrArray<ZnNode> *nodes) { return nodes && nodes->GetSize() > 0; }

bool supportsOneNode(CEBPtrArray<ZnNode> *nodes) { return nodes && nodes->GetSize() == 1; }

} // namespace zntest
