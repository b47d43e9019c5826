/*
 * Creates and registers the test node, camera, scene, media and tool classes, and holds the
 * drawing code of the node, camera and scene. The node applies its own transform state by flag
 * bit. The camera records every projection call and sets an orthographic one. The scene updates
 * every kernel object and then, by flag, only sets up transforms, draws for picking, or draws
 * frames in one pass or four accumulated passes. registerNodeTestClasses hands this factory to
 * registerFactory.
 */
#include "NodeKit.h"

#include "FactoryKit.h"

#include <GL/gl.h>

#include <initializer_list>

namespace zntest {

namespace {

class NodeTestFactory : public CEBFactory {
public:
  // The object is returned with one reference added for the caller; an unknown id gives null.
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

  // Each entry lists the class ids it descends from, ending with its own. The registration call
  // sits before "&& ok", so it still runs for later entries after one fails; ok ends true only
  // when every entry was accepted.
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
  // The scene passes 63, which sets all three bits, so a node then applies its transform, its
  // colour and its blend mode.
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

void TestCamera::ApplyProjection(double dx, double dy, double ex, double ey, unsigned long mode) {
  ++projections;
  calls.push_back({dx, dy, ex, ey, mode});
  // Mode 1 only records the call. Otherwise dx 0.1 gives x from -99.9 to 100.1.
  if (mode == 1)
    return;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-100 + dx, 100 + dx, -100 + dy, 100 + dy, -100, 100);
  glMatrixMode(GL_MODELVIEW);
}

void TestScene::Update(float time, uint32_t flags) {
  // The loop runs over a copy of the kernel object list.
  CEBPtrArray<ZnUnknown> objects(*ZnUnknown::GetArray());
  for (ZnUnknown *object : objects)
    object->OnUpdate(time, flags);
}

void TestScene::Draw(ZnCameraNode *camera, uint32_t flags) {
  // Flag 0x10 only resets the matrices and applies the camera and every transformation, then
  // returns without drawing or emitting the post-draw signal.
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
  if (flags & 0x5)
    DrawFrame(camera, flags);
  // Emitted after every draw that is not a 0x10 setup.
  OnPostDrawEmitSignal(camera, flags);
}

void TestScene::DrawFrame(ZnCameraNode *camera, uint32_t flags) {
  // Offsets of the accumulated passes, in camera units (far below a pixel
  // of the small frames the tests render).
  static const double offsets[][2] = {{0.1, 0.1}, {-0.1, 0.1}, {0.1, -0.1}, {-0.1, -0.1}};
  // When both 0x1 and 0x4 are set, accumulation wins. Each of the 4 passes is added at weight 1/4,
  // so returning with 1.0 gives their average.
  const bool accumulate = (flags & 0x4) != 0;
  const int passes = accumulate ? 4 : 1;
  const uint32_t drawFlags = accumulate ? 0x4 : 0x1;

  // Restores the blend, depth and colour state the frame changes once it is drawn.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  pxwClearColor(background[0], background[1], background[2], background[3]);
  if (accumulate) {
    glClearAccum(0, 0, 0, 0);
    glClear(GL_ACCUM_BUFFER_BIT);
  }
  CEBPtrArray<ZnNode> nodes;
  GetChildren(&nodes);
  for (int pass = 0; pass < passes; ++pass) {
    // Each pass clears and rebuilds the matrices from identity, so that pass's camera offset
    // reaches every node's local matrix.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (camera)
      camera->ApplyProjection(accumulate ? offsets[pass][0] : 0, accumulate ? offsets[pass][1] : 0, 0, 0, 0);
    // White is the colour for any transformation that sets none.
    pxwColor4f(1, 1, 1, 1);
    OnTransform(63);
    TransformChildren(63);
    for (ZnNode *node : nodes) {
      glLoadMatrixd(*node->GetLocalMatrix());
      pxwColor4fv(node->GetLocalColor());
      pxwSetBlendMode(*node->GetLocalBlendMode());
      node->OnDraw(drawFlags);
    }
    if (accumulate)
      glAccum(GL_ACCUM, 1.0f / float(passes));
  }
  if (accumulate)
    glAccum(GL_RETURN, 1.0f);
  glPopAttrib();
}

bool registerNodeTestClasses() {
  return registerFactory<NodeTestFactory>();
}

} // namespace zntest
