#include "NodeKit.h"

#include <GL/gl.h>

#include <initializer_list>

namespace zntest {

namespace {

class NodeTestFactory : public CEBFactory {
public:
  CEBFactoryObject *CreateObject(uint32_t classId) override {
    CEBFactoryObject *object = nullptr;
    switch (classId) {
    case TestNodeId: object = new TestNode; break;
    case TestCameraId: object = new TestCamera; break;
    case TestSceneId: object = new TestScene; break;
    case TestGeometryId: object = new TestGeometry; break;
    case TestImageId: object = new TestImage; break;
    case TestShaderId: object = new TestShader; break;
    case TestSoundId: object = new TestSound; break;
    case TestToolId: object = new TestTool; break;
    default: return nullptr;
    }
    object->AddRef();
    return object;
  }

  bool RegisterEntries() override {
    bool ok = true;
    auto add = [&](CEBRepositoryEntry *entry, std::initializer_list<uint32_t> ancestors) {
      for (uint32_t id : ancestors)
        *entry << id;
      ok = ebRegisterEntry(this, entry) && ok;
    };
    add(new ZnNodeEntry(TestNodeId, "ZnTestNode", "Test node", "", nullptr, 0), {100, 102, 103, TestNodeId});
    add(new ZnNodeEntry(TestCameraId, "ZnTestCamera", "Test camera", "", nullptr, 0),
        {100, 102, 103, 115, TestCameraId});
    add(new ZnNodeEntry(TestSceneId, "ZnTestScene", "Test scene", "", nullptr, 0),
        {100, 102, 103, 116, TestSceneId});
    add(new ZnGeometryEntry(TestGeometryId, "ZnTestGeometry", "Test geometry", "", nullptr),
        {100, 102, 108, TestGeometryId});
    add(new ZnImageEntry(TestImageId, "ZnTestImage", "Test image", ""), {100, 102, 119, TestImageId});
    add(new ZnShaderEntry(TestShaderId, "ZnTestShader", "Test shader", "", nullptr), {100, 102, 109, TestShaderId});
    add(new ZnSoundEntry(TestSoundId, "ZnTestSound", "Test sound", ""), {100, 102, 250, TestSoundId});
    add(new CEBRepositoryEntry(TestToolId, "ZnTestTool", "Test tool", "", nullptr), {100, 117, TestToolId});
    return ok;
  }
};

} // namespace

void TestNode::OnTransform(uint32_t flags) {
  ++transforms;
  if (flags & 0x4) {
    glTranslated(translation[0], translation[1], translation[2]);
    glRotated(turn, 0, 0, 1);
    glScaled(scale, scale, scale);
  }
  if ((flags & 0x2) && hasColor)
    pxwColor4f(color[0], color[1], color[2], color[3]);
  if ((flags & 0x1) && hasBlendMode)
    pxwSetBlendMode(blendMode);
}

bool TestNode::OnRead(CEBNodeParser &parser, uint32_t flags) {
  if (!ZnNode::OnRead(parser, flags))
    return false;
  if (parser.IsNodeHeader("Translation") && !parser.ReadF64("Translation", translation, 3))
    return false;
  if (parser.IsNodeHeader("Turn") && !parser.ReadF64("Turn", turn))
    return false;
  if (parser.IsNodeHeader("Scale") && !parser.ReadF64("Scale", scale))
    return false;
  return true;
}

bool TestNode::OnWrite(CEBNodeParser &parser, uint32_t flags) {
  if (uncopyable)
    return false;
  return ZnNode::OnWrite(parser, flags) && parser.WriteF64("Translation", translation, 3) &&
         parser.WriteF64("Turn", turn) && parser.WriteF64("Scale", scale);
}

void TestCamera::ApplyProjection(double dx, double dy, double, double, unsigned long mode) {
  ++projections;
  if (mode == 1)
    return;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-100 + dx, 100 + dx, -100 + dy, 100 + dy, -100, 100);
  glMatrixMode(GL_MODELVIEW);
}

void TestScene::Update(float time, uint32_t flags) {
  CEBPtrArray<ZnUnknown> objects(*ZnUnknown::GetArray());
  for (ZnUnknown *object : objects)
    object->OnUpdate(time, flags);
}

void TestScene::Draw(ZnCameraNode *camera, uint32_t flags) {
  if (flags & 0x10) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (camera)
      camera->ApplyProjection(0, 0, 0, 0, 0);
    OnTransform(63);
    TransformChildren(63);
    return;
  }
  if (flags & 0x2) {
    // The drawing order is the tree's order; each node is named through the
    // tool manager's name table (OpenGL names cannot hold pointers).
    CEBPtrArray<ZnNode> nodes;
    GetChildren(&nodes);
    for (ZnNode *node : nodes) {
      glPushName(ZnContext::GetToolMgr()->GetPickName(node));
      glLoadMatrixd(*node->GetLocalMatrix());
      node->OnDraw(2);
      glPopName();
    }
  }
  OnPostDrawEmitSignal(camera, flags);
}

bool registerNodeTestClasses() {
  auto *factory = new NodeTestFactory;
  factory->AddRef();
  const bool ok = factory->RegisterEntries();
  factory->Release();
  return ok;
}

} // namespace zntest
