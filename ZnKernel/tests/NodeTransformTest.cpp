/*
 * Tests how nodes fill in their matrices, colours and blend modes while a walk runs down a tree on
 * the current GL context. It also covers how absolute and relative matrices are built from chains
 * of parents, and how a scene sets up its camera, draws and updates. Expected matrices are
 * computed separately from each kit node's translation, turn and scale, then compared element by
 * element within a tolerance. Each test starts from an identity model-view matrix, opaque white,
 * blending off and no pending GL error. Several tests check that a walk leaves the GL stacks as it
 * found them.
 */
#include "NodeFixture.h"

#include <cmath>
#include <cstring>

#include "pxwContext.h"

using namespace zntest;

namespace {

// The matrix of a kit node's own transformation.
ZnMatrix LocalMatrix(const TestNode &node) {
  // Translate, then rotate about z by turn, then scale. The matrix is T·R·S, so a point is scaled
  // first.
  ZnMatrix m;
  m.IdentityMatrix();
  m.Translate(ZnVector3d(node.translation[0], node.translation[1], node.translation[2]));
  m.RotateZ(node.turn);
  m.Scale(ZnVector3d(node.scale, node.scale, node.scale));
  return m;
}

::testing::AssertionResult Near(const ZnMatrix &actual, const ZnMatrix &expected) {
  for (int i = 0; i < 16; ++i) {
    const double a = actual.GetMatrix()[i];
    const double e = expected.GetMatrix()[i];
    // The tolerance grows with the expected value. For e = 100 an error up to 1e-4 × 101 = 0.0101
    // passes, and for e = 0 an error up to 0.0001.
    if (std::abs(a - e) > 1e-4 * (1.0 + std::abs(e)))
      return ::testing::AssertionFailure() << "element " << i << ": " << a << " instead of " << e;
  }
  return ::testing::AssertionSuccess();
}

// Switching blending off leaves the factors as they were: they only count
// while blending is on.
bool SameBlendMode(const PXWBLENDMODE &a, const PXWBLENDMODE &b) {
  // Two modes match when both are off, or when both are on with the same source factor,
  // destination factor and equation.
  return a.enabled == b.enabled &&
         (!a.enabled || (a.srcFactor == b.srcFactor && a.dstFactor == b.dstFactor && a.equation == b.equation));
}

class NodeTransformTest : public NodeTest {
protected:
  void SetUp() override {
    NodeTest::SetUp();
    if (HasFatalFailure())
      return;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
    glDisable(GL_BLEND);
    // glGetError hands back one stored error per call. Calling it until none is left makes later
    // checks see only new errors.
    while (glGetError() != GL_NO_ERROR) {
    }
  }
};

TEST_F(NodeTransformTest, EveryNodeOfADeepTreeGetsTheMatrixOfItsChain) {
  // A chain 100 deep, each of its nodes with a leaf beside the next one
  // (first on even levels, last on odd ones): deeper than the matrix, colour
  // and blend-mode stacks.
  auto root = Node("root");
  std::vector<Held<TestNode>> chain, leaves;
  TestNode *parent = root.get();
  const PXWBLENDMODE blendA{1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0x8006};
  const PXWBLENDMODE blendB{1, GL_ONE, GL_ONE, 0x8006};
  // At level i the node moves 0.5 in x. Its y runs through i % 3 - 1, giving 0, 1, -1 for i = 1,
  // 2, 3. Its turn alternates between 3.6 and -1.8, every tenth node scales by 1.05, and its red
  // is i / 100.
  for (int i = 1; i <= 100; ++i) {
    auto node = Node(("n" + std::to_string(i)).c_str());
    node->translation[0] = 0.5;
    node->translation[1] = i % 3 - 1;
    node->turn = i % 2 ? 3.6 : -1.8;
    node->scale = i % 10 == 0 ? 1.05 : 1.0;
    node->hasColor = true;
    node->color[0] = static_cast<float>(i) / 100.0f;
    node->hasBlendMode = true;
    node->blendMode = i % 2 ? blendA : blendB;
    auto leaf = Node(("l" + std::to_string(i)).c_str());
    leaf->translation[1] = 2;
    // SetParentT appends, so the order of these two calls decides which sibling comes first.
    if (i % 2 == 0)
      leaf->SetParentT(parent);
    node->SetParentT(parent);
    if (i % 2 == 1)
      leaf->SetParentT(parent);
    parent = node.get();
    chain.push_back(std::move(node));
    leaves.push_back(std::move(leaf));
  }
  // The root has a single child; give it a second so that the walk saves
  // around the whole chain too.
  auto last = Node("last");
  last->SetParentT(root.get());

  root->Transform(63);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  ZnMatrix expected;
  expected.IdentityMatrix();
  // root and last get identity matrices because neither was given a translation, turn or scale.
  // last keeps red at 1, the colour set in SetUp.
  EXPECT_TRUE(Near(*root->GetLocalMatrix(), expected));
  EXPECT_TRUE(Near(*last->GetLocalMatrix(), expected));
  EXPECT_EQ(last->GetLocalColor()[0], 1.0f);
  for (std::size_t k = 0; k < chain.size(); ++k) {
    SCOPED_TRACE("level " + std::to_string(k + 1));
    ZnMatrix parentMatrix = expected;
    // expected carries over from level to level. After level k it is the product of the local
    // matrices of n1 through nk, and the leaf at that level uses the product taken before nk.
    expected *= LocalMatrix(*chain[k]);
    EXPECT_TRUE(Near(*chain[k]->GetLocalMatrix(), expected));
    EXPECT_TRUE(Near(*leaves[k]->GetLocalMatrix(), parentMatrix * LocalMatrix(*leaves[k])));
    // A leaf has no colour or blend mode of its own: it keeps its parent's,
    // whether it came before or after the deep subtree beside it.
    const float *parentColor = k == 0 ? root->GetLocalColor() : chain[k - 1]->GetLocalColor();
    EXPECT_EQ(leaves[k]->GetLocalColor()[0], parentColor[0]);
    EXPECT_EQ(chain[k]->GetLocalColor()[0], chain[k]->color[0]);
    const PXWBLENDMODE &parentBlend = k == 0 ? *root->GetLocalBlendMode() : *chain[k - 1]->GetLocalBlendMode();
    EXPECT_TRUE(SameBlendMode(*leaves[k]->GetLocalBlendMode(), parentBlend));
    EXPECT_TRUE(SameBlendMode(*chain[k]->GetLocalBlendMode(), chain[k]->blendMode));
  }
  // Every save was undone on the stacks it used.
  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  EXPECT_EQ(depth, 1);
  // The pxw context counts both stacks, and zero means every push was popped again.
  EXPECT_EQ(pxwGetCurrentContext()->colorStackDepth, 0);
  EXPECT_EQ(pxwGetCurrentContext()->blendModeStackDepth, 0);
}

TEST_F(NodeTransformTest, SiblingsStartFromTheirParentsState) {
  auto root = Node("root");
  auto a = Node("a"), b = Node("b");
  a->translation[0] = 10;
  a->hasColor = true;
  a->color[1] = 0.25f;
  b->translation[1] = 5;
  a->SetParentT(root.get());
  b->SetParentT(root.get());
  root->translation[2] = 1;
  root->Transform(0x06);
  ZnMatrix expected;
  expected.IdentityMatrix();
  expected.Translate(ZnVector3d(0, 5, 1));
  // b's matrix holds the root's z of 1 and its own y of 5, with nothing of a's x of 10, so a's
  // changes were undone before b was reached.
  EXPECT_TRUE(Near(*b->GetLocalMatrix(), expected));
  // b sees the white set in SetUp, not a's green of 0.25.
  EXPECT_EQ(b->GetLocalColor()[1], 1.0f);
  EXPECT_EQ(a->GetLocalColor()[1], 0.25f);
  // Only the kept kinds were read: the blend mode stays as it was.
  EXPECT_EQ(a->GetLocalBlendMode()->srcFactor, 0u);
}

TEST_F(NodeTransformTest, KeepingWithoutSavingReadsTheCurrentState) {
  auto root = Node("root");
  auto a = Node("a"), b = Node("b");
  a->SetParentT(root.get());
  b->SetParentT(root.get());
  glTranslated(3, 4, 0);
  glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  // All three nodes report the matrix, colour and blend function set just above, read from the GL
  // state.
  root->Transform(0x20);
  ZnMatrix expected;
  expected.IdentityMatrix();
  expected.Translate(ZnVector3d(3, 4, 0));
  for (ZnNode *node : {static_cast<ZnNode *>(root.get()), static_cast<ZnNode *>(a.get()),
                       static_cast<ZnNode *>(b.get())}) {
    EXPECT_TRUE(Near(*node->GetLocalMatrix(), expected));
    EXPECT_EQ(node->GetLocalColor()[0], 0.5f);
    EXPECT_EQ(node->GetLocalBlendMode()->enabled, 1);
    EXPECT_EQ(node->GetLocalBlendMode()->srcFactor, static_cast<uint32_t>(GL_ONE));
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(NodeTransformTest, NoDescentMeansNoChildIsTransformed) {
  auto root = Node("root");
  auto a = Node("a"), b = Node("b"), only = Node("only");
  a->SetParentT(root.get());
  b->SetParentT(root.get());
  only->SetParentT(a.get());
  // Neither call may reach a child. The counters show one transform of the root and none below it.
  root->TransformChildren(0x44);
  root->Transform(0x40);
  EXPECT_EQ(root->transforms, 1);
  EXPECT_EQ(a->transforms + b->transforms + only->transforms, 0);
}

TEST_F(NodeTransformTest, AbsoluteAndRelativeMatricesComposeTheChains) {
  auto root = Node("root");
  auto a = Node("a"), b = Node("b"), c = Node("c");
  root->translation[0] = 1;
  a->translation[1] = 2;
  a->turn = 90;
  b->scale = 2;
  c->translation[0] = 3;
  a->SetParentT(root.get());
  b->SetParentT(a.get());
  c->SetParentT(root.get());

  // The current matrix is moved first, to show that the absolute matrix does not start from it.
  glTranslated(50, 50, 50);
  ZnMatrix absolute;
  b->AccumulateAbsoluteMatrix(&absolute);
  const ZnMatrix expectedB = LocalMatrix(*root) * LocalMatrix(*a) * LocalMatrix(*b);
  EXPECT_TRUE(Near(absolute, expectedB));

  ZnMatrix relative;
  b->AccumulateRelativeMatrix(&relative, b.get());
  ZnMatrix identity;
  identity.IdentityMatrix();
  EXPECT_TRUE(Near(relative, identity));

  c->AccumulateRelativeMatrix(&relative, b.get());
  ZnMatrix inverseB = expectedB;
  ASSERT_TRUE(inverseB.Invert());
  // c relative to b undoes b's whole chain and then applies root and c, giving
  // inverse(root·a·b)·root·c.
  EXPECT_TRUE(Near(relative, inverseB * LocalMatrix(*root) * LocalMatrix(*c)));

  // The current matrix is left as it was.
  ZnMatrix current;
  glGetDoublev(GL_MODELVIEW_MATRIX, current);
  ZnMatrix moved;
  moved.IdentityMatrix();
  moved.Translate(ZnVector3d(50, 50, 50));
  EXPECT_TRUE(Near(current, moved));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(NodeTransformTest, AbsoluteMatrixWorksWithTheMatrixStackFull) {
  auto root = Node("root");
  auto a = Node("a");
  a->translation[0] = 4;
  a->SetParentT(root.get());
  GLint maxDepth = 0;
  glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &maxDepth);
  // Starting from depth 1, maxDepth - 1 pushes fill the stack. A push inside
  // AccumulateAbsoluteMatrix would then raise the GL error ruled out below.
  for (GLint i = 1; i < maxDepth; ++i)
    glPushMatrix();
  glTranslated(1, 1, 1);
  ZnMatrix absolute;
  a->AccumulateAbsoluteMatrix(&absolute);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The root does not move, so the result is a's translation of 4 alone.
  EXPECT_TRUE(Near(absolute, LocalMatrix(*a)));
  ZnMatrix current;
  glGetDoublev(GL_MODELVIEW_MATRIX, current);
  // Element 12 is the x translation of the column-major GL matrix, still the 1 from glTranslated.
  EXPECT_EQ(current.GetMatrix()[12], 1.0);
  for (GLint i = 1; i < maxDepth; ++i)
    glPopMatrix();
}

TEST_F(NodeTransformTest, TheSceneSetsUpEveryNodeThroughItsCamera) {
  Held<TestScene> scene(newKitObject<TestScene>(TestSceneId, "scene"));
  Held<TestCamera> camera(newKitObject<TestCamera>(TestCameraId, "camera"));
  auto a = Node("a"), b = Node("b");
  a->translation[0] = 10;
  b->translation[1] = 20;
  camera->SetParentT(scene.get());
  a->SetParentT(scene.get());
  b->SetParentT(a.get());
  // Whatever model-view matrix was current, the scene starts from the identity.
  glTranslated(7, 7, 7);
  // With flag value 0x10 the camera sets its projection once, and the nodes get their matrices but
  // are not drawn.
  scene->Draw(camera.get(), 0x10);
  EXPECT_EQ(camera->projections, 1);
  EXPECT_TRUE(Near(*b->GetLocalMatrix(), LocalMatrix(*a) * LocalMatrix(*b)));
  EXPECT_EQ(a->draws + b->draws, 0);

  // The scene itself is the identity, whatever came before it.
  glTranslated(7, 7, 7);
  scene->Transform(0x24);
  ZnMatrix identity;
  identity.IdentityMatrix();
  EXPECT_TRUE(Near(*scene->GetLocalMatrix(), identity));
  EXPECT_TRUE(Near(*b->GetLocalMatrix(), LocalMatrix(*a) * LocalMatrix(*b)));

  // With flag value 0x2 each node is drawn once and is handed the flags it was drawn with.
  scene->Draw(camera.get(), 0x2);
  EXPECT_EQ(a->draws, 1);
  EXPECT_EQ(b->lastDrawFlags, 2u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(NodeTransformTest, TheSceneUpdatesEveryKernelObject) {
  Held<TestScene> scene(newKitObject<TestScene>(TestSceneId, "scene"));
  Held<TestDynamicF64> channel(newDynamicF64());
  Held<TestObject> object(newTestObject("with channel"));
  addKey(channel.get(), 0, 0.0);
  addKey(channel.get(), 100, 10.0);
  channel->AddRef();
  object->GetRecord().AddLast(channel.get());
  scene->Update(50, 0);
  ASSERT_NE(channel->GetOutputData(), nullptr);
  // At time 50, halfway between the key of 0 at time 0 and the key of 10 at time 100, the output
  // must be 5.0.
  EXPECT_DOUBLE_EQ(static_cast<double *>(channel->GetOutputData())[0], 5.0);
}

} // namespace
