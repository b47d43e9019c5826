/*
 * Checks the context record that the pxw state calls act on: its default capacities, the bounded
 * colour, blend-mode and alpha-test stacks, the stencil mode, the mask capability that blacks out
 * colours, colour scaling, and creating and deleting contexts. Each test runs against the
 * fixture's context, which is current at the start, and reads its fields both directly and through
 * pxwGetIntegerv. State calls work through the current context. Once no context is current they do
 * nothing, and the record keeps its values.
 */
#include "PxwFixture.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

using PxwContextTest = PxwFixture;

TEST_F(PxwContextTest, NewContextHasTheDefaultCapacitiesAndIsEmpty) {
  EXPECT_EQ(pxwGetCurrentContext(), m_context);
  const PXWCONTEXT &c = *m_context;
  EXPECT_EQ(c.colorStackCapacity, 64);
  EXPECT_EQ(c.blendModeStackCapacity, 64);
  EXPECT_EQ(c.alphaTestStackCapacity, 64);
  EXPECT_EQ(c.fontCacheCapacity, 32);
  EXPECT_EQ(c.colorStackDepth + c.blendModeStackDepth + c.alphaTestStackDepth + c.fontCount, 0);
  EXPECT_FALSE(c.mask);
  EXPECT_EQ(c.pbuffer, 0u);
  EXPECT_EQ(c.pbufferUsers, 0);

  // Given a stack kind, pxwGetIntegerv reports that stack's capacity.
  for (const uint32_t kind : {PXW_COLOR_STACK, PXW_BLENDMODE_STACK, PXW_ALPHATEST_STACK}) {
    int32_t capacity = -1;
    pxwGetIntegerv(kind, &capacity);
    EXPECT_EQ(capacity, 64) << std::hex << kind;
  }
  // PXW_MASK names no stack, so the sentinel -7 must come back untouched.
  int32_t untouched = -7;
  pxwGetIntegerv(PXW_MASK, &untouched);
  EXPECT_EQ(untouched, -7);
}

// Each pushed colour is different, since i/64 runs from 0 to 63/64. Popping in reverse therefore
// proves the order, and shows that the 65th push, beyond the capacity of 64, left no entry.
TEST_F(PxwContextTest, ColorStackDropsThe65thPushAndRestoresTheRestInOrder) {
  for (int i = 0; i < 64; ++i) {
    glColor4f(i / 64.0f, 0.5f, 1.0f - i / 64.0f, 1.0f);
    pxwPushColor();
  }
  glColor4f(0.9f, 0.9f, 0.9f, 0.9f);
  pxwPushColor(); // dropped
  EXPECT_EQ(m_context->colorStackDepth, 64);

  for (int i = 63; i >= 0; --i) {
    pxwPopColor();
    ASSERT_THAT(currentColor(), IsColor(i / 64.0f, 0.5f, 1.0f - i / 64.0f, 1.0f)) << i;
  }
  // Popping an empty stack must leave the colour that was set just before it.
  glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
  pxwPopColor(); // nothing left
  EXPECT_THAT(currentColor(), IsColor(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(m_context->colorStackDepth, 0);
}

// pxwStackEnvi applies a new capacity only to a stack kind whose stack is empty, and only for a
// positive size.
TEST_F(PxwContextTest, StackSizeChangesOnlyWhenEmptyAndForAStackKind) {
  int32_t capacity = 0;
  // With one entry pushed, the resize to 8 is ignored and the capacity stays 64.
  pxwPushBlendMode();
  pxwStackEnvi(PXW_BLENDMODE_STACK, 8);
  pxwGetIntegerv(PXW_BLENDMODE_STACK, &capacity);
  EXPECT_EQ(capacity, 64);

  pxwPopBlendMode();
  pxwStackEnvi(PXW_BLENDMODE_STACK, 8);
  pxwGetIntegerv(PXW_BLENDMODE_STACK, &capacity);
  EXPECT_EQ(capacity, 8);
  // Nine pushes against a capacity of 8 leave a depth of 8; the ninth is dropped, as in the colour
  // test.
  for (int i = 0; i < 9; ++i)
    pxwPushBlendMode();
  EXPECT_EQ(m_context->blendModeStackDepth, 8);

  // A size of zero, a negative size and a kind that is not a stack are all rejected.
  pxwStackEnvi(PXW_COLOR_STACK, 0);
  pxwStackEnvi(PXW_ALPHATEST_STACK, -3);
  pxwStackEnvi(PXW_MASK, 5);
  EXPECT_EQ(m_context->colorStackCapacity, 64);
  EXPECT_EQ(m_context->alphaTestStackCapacity, 64);

  // Growing keeps working: a larger stack takes that many entries.
  pxwStackEnvi(PXW_ALPHATEST_STACK, 200);
  // Pushing 201 times into a stack of 200 shows that the larger capacity took effect and still
  // caps the depth.
  for (int i = 0; i < 201; ++i)
    pxwPushAlphaTestMode();
  EXPECT_EQ(m_context->alphaTestStackDepth, 200);
}

// After pxwMakeCurrent(nullptr) clears the current context, every pxw state call below must do
// nothing. Plain GL calls still apply.
TEST_F(PxwContextTest, StateCallsWithoutACurrentContextDoNothing) {
  // This push happens while the context is still current, so the depth of 1 checked at the end
  // comes from here.
  pxwPushColor();
  pxwMakeCurrent(nullptr);
  glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
  pxwPopColor();
  pxwPushColor();
  pxwPushBlendMode();
  pxwPushAlphaTestMode();
  pxwStackEnvi(PXW_COLOR_STACK, 4);
  pxwEnable(PXW_MASK);
  pxwColor4f(0.5f, 0.5f, 0.5f, 0.5f);
  pxwColorScale4f(0.5f, 0.5f, 0.5f, 0.5f);
  int32_t capacity = -1;
  pxwGetIntegerv(PXW_COLOR_STACK, &capacity);

  EXPECT_EQ(capacity, -1);
  // The pop, pxwColor4f and the scale call were all ignored, so the colour set directly with
  // glColor4f remains.
  EXPECT_THAT(currentColor(), IsColor(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(m_context->colorStackDepth, 1);
  EXPECT_EQ(m_context->colorStackCapacity, 64);
  EXPECT_EQ(m_context->blendModeStackDepth + m_context->alphaTestStackDepth, 0);
  EXPECT_FALSE(m_context->mask);
}

// Deleting null fails, and deleting a context that is not current leaves the current one alone.
TEST_F(PxwContextTest, DeletingTheCurrentContextClearsTheCurrentPointer) {
  EXPECT_FALSE(pxwDeleteContext(nullptr));
  PXWCONTEXT *other = pxwCreateContext();
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(pxwDeleteContext(other));
  EXPECT_EQ(pxwGetCurrentContext(), m_context);

  EXPECT_TRUE(pxwDeleteContext(m_context));
  // The record has been freed, so the fixture's pointer to it is cleared.
  m_context = nullptr;
  EXPECT_EQ(pxwGetCurrentContext(), nullptr);
  pxwPushColor(); // must not touch the freed record
}

// pxwSetBlendMode applies all four fields and a push saves them. The pop restores them even after
// two later sets, one of which turned blending off.
TEST_F(PxwContextTest, BlendModeRoundTripsThroughTheStack) {
  ASSERT_NE(pxwglBlendEquation, nullptr);
  const PXWBLENDMODE saved{1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0x800B /* reverse subtract */};
  pxwSetBlendMode(saved);
  pxwPushBlendMode();
  pxwSetBlendMode({1, GL_ONE, GL_ZERO, 0x8006});
  pxwSetBlendMode({0, 0, 0, 0});
  EXPECT_FALSE(glIsEnabled(GL_BLEND));

  pxwPopBlendMode();
  PXWBLENDMODE now{};
  pxwGetBlendMode(&now);
  EXPECT_EQ(now.enabled, 1);
  EXPECT_EQ(now.srcFactor, static_cast<uint32_t>(GL_SRC_ALPHA));
  EXPECT_EQ(now.dstFactor, static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA));
  EXPECT_EQ(now.equation, 0x800Bu);
}

// With enabled 0, pxwSetBlendMode only turns blending off. The factors and equation it is given
// are not applied, so the earlier ones read back.
TEST_F(PxwContextTest, DisablingBlendLeavesFactorsAndEquationAlone) {
  pxwSetBlendMode({1, GL_DST_COLOR, GL_SRC_COLOR, 0x800A /* subtract */});
  pxwSetBlendMode({0, GL_ONE, GL_ONE, 0x8006});
  PXWBLENDMODE now{};
  pxwGetBlendMode(&now);
  EXPECT_EQ(now.enabled, 0);
  EXPECT_EQ(now.srcFactor, static_cast<uint32_t>(GL_DST_COLOR));
  EXPECT_EQ(now.dstFactor, static_cast<uint32_t>(GL_SRC_COLOR));
  EXPECT_EQ(now.equation, 0x800Au);
}

// The same push, set and pop round trip as the blend mode, here for the alpha test's enable flag,
// function and reference value.
TEST_F(PxwContextTest, AlphaTestModeRoundTripsThroughTheStack) {
  pxwSetAlphaTestMode({1, GL_GREATER, 0.25f});
  pxwPushAlphaTestMode();
  pxwSetAlphaTestMode({0, GL_LESS, 0.75f});
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
  pxwPopAlphaTestMode();

  PXWALPHATESTMODE now{};
  pxwGetAlphaTestMode(&now);
  EXPECT_EQ(now.enabled, 1);
  EXPECT_EQ(now.func, static_cast<uint32_t>(GL_GREATER));
  EXPECT_FLOAT_EQ(now.ref, 0.25f);
}

// A stencil mode with colorWrite 0 clears all four colour write-mask channels, even when its
// enabled flag is 0.
TEST_F(PxwContextTest, StencilModeSetsTheColourMaskEvenWhenDisabled) {
  pxwSetStencilMode({0, 0, 0, 0, GL_ALWAYS, GL_KEEP, GL_KEEP, GL_KEEP});
  GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  EXPECT_FALSE(mask[0] || mask[1] || mask[2] || mask[3]);
  EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));

  pxwPushStencilMode();
  // The fields in order are enabled, colorWrite, ref, valueMask, func, then the fail, depth-fail
  // and depth-pass operations.
  const PXWSTENCILMODE set{1, 1, 3, 0x0f, GL_EQUAL, GL_ZERO, GL_INCR, GL_REPLACE};
  pxwSetStencilMode(set);
  PXWSTENCILMODE now{};
  pxwGetStencilMode(&now);
  EXPECT_EQ(now.enabled, 1);
  EXPECT_EQ(now.colorWrite, 1);
  EXPECT_EQ(now.ref, 3);
  EXPECT_EQ(now.valueMask, 0x0fu);
  EXPECT_EQ(now.func, static_cast<uint32_t>(GL_EQUAL));
  EXPECT_EQ(now.failOp, static_cast<uint32_t>(GL_ZERO));
  EXPECT_EQ(now.depthFailOp, static_cast<uint32_t>(GL_INCR));
  EXPECT_EQ(now.depthPassOp, static_cast<uint32_t>(GL_REPLACE));

  // Popping returns to the first mode: disabled, with colour writes off.
  pxwPopStencilMode();
  pxwGetStencilMode(&now);
  EXPECT_EQ(now.enabled, 0);
  EXPECT_EQ(now.colorWrite, 0);
}

// While PXW_MASK is enabled, the pxwColor calls zero red, green and blue but keep alpha; the
// three-component forms give alpha 1. pxwClearColor sets white with alpha 1, whatever it is given.
TEST_F(PxwContextTest, MaskTurnsColoursBlackAndTheClearColourWhite) {
  glColor4f(0.2f, 0.4f, 0.6f, 1.0f);
  pxwPushColor();
  pxwEnable(0x4f000005); // not a capability
  EXPECT_FALSE(m_context->mask);
  pxwEnable(PXW_MASK);
  ASSERT_TRUE(m_context->mask);

  pxwColor4f(0.2f, 0.4f, 0.6f, 0.5f);
  EXPECT_THAT(currentColor(), IsColor(0.0f, 0.0f, 0.0f, 0.5f));
  const double dv[4] = {0.9, 0.9, 0.9, 0.25};
  pxwColor4dv(dv);
  EXPECT_THAT(currentColor(), IsColor(0.0f, 0.0f, 0.0f, 0.25f));
  pxwColor3f(0.7f, 0.7f, 0.7f);
  EXPECT_THAT(currentColor(), IsColor(0.0f, 0.0f, 0.0f, 1.0f));
  // Alpha is set to 0.5 first, so the check below shows pxwColor3d replacing it with 1.
  glColor4f(0.2f, 0.4f, 0.6f, 0.5f);
  pxwColor3d(0.7, 0.7, 0.7);
  EXPECT_THAT(currentColor(), IsColor(0.0f, 0.0f, 0.0f, 1.0f));
  pxwClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_THAT(clearColor(), IsColor(1.0f, 1.0f, 1.0f, 1.0f));

  // Restored colours pass unchanged.
  pxwPopColor();
  EXPECT_THAT(currentColor(), IsColor(0.2f, 0.4f, 0.6f, 1.0f));

  // With the mask off, colours pass through unchanged.
  pxwDisable(PXW_MASK);
  pxwColor4d(0.2, 0.4, 0.6, 0.5);
  EXPECT_THAT(currentColor(), IsColor(0.2f, 0.4f, 0.6f, 0.5f));
  pxwColor3d(0.6, 0.4, 0.2); // alpha back to 1
  EXPECT_THAT(currentColor(), IsColor(0.6f, 0.4f, 0.2f, 1.0f));
  pxwClearColor(0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_THAT(clearColor(), IsColor(0.1f, 0.2f, 0.3f, 0.4f));
}

// Scaling multiplies each component of the current colour: 1.0, 0.8, 0.6, 1.0 times 0.5 gives 0.5,
// 0.4, 0.3, 0.5.
TEST_F(PxwContextTest, ColourScalingMultipliesTheCurrentColour) {
  glColor4f(1.0f, 0.8f, 0.6f, 1.0f);
  pxwColorScale4f(0.5f, 0.5f, 0.5f, 0.5f);
  EXPECT_THAT(currentColor(), IsColor(0.5f, 0.4f, 0.3f, 0.5f));

  // The three-component forms set alpha to 1.
  glColor4f(1.0f, 0.8f, 0.6f, 0.4f);
  const double half[3] = {0.5, 0.5, 0.5};
  pxwColorScale3dv(half);
  EXPECT_THAT(currentColor(), IsColor(0.5f, 0.4f, 0.3f, 1.0f));

  // With the mask on, scaled RGB still comes out 0 while alpha is still scaled: 0.4 times 0.5
  // gives 0.2.
  pxwEnable(PXW_MASK);
  glColor4f(1.0f, 0.8f, 0.6f, 0.4f);
  pxwColorScale4d(2.0, 2.0, 2.0, 0.5);
  EXPECT_THAT(currentColor(), IsColor(0.0f, 0.0f, 0.0f, 0.2f));
  pxwColorScale3f(2.0f, 2.0f, 2.0f);
  EXPECT_THAT(currentColor(), IsColor(0.0f, 0.0f, 0.0f, 1.0f));
}

// Null arrays leave the colour as it was, with the mask both off and on.
TEST_F(PxwContextTest, ColourArraysThatAreMissingAreIgnored) {
  glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
  for (const bool mask : {false, true}) {
    mask ? pxwEnable(PXW_MASK) : pxwDisable(PXW_MASK);
    pxwColor3dv(nullptr);
    pxwColor3fv(nullptr);
    pxwColor4dv(nullptr);
    pxwColor4fv(nullptr);
    pxwColorScale3dv(nullptr);
    pxwColorScale3fv(nullptr);
    pxwColorScale4dv(nullptr);
    pxwColorScale4fv(nullptr);
    EXPECT_THAT(currentColor(), IsColor(0.1f, 0.2f, 0.3f, 0.4f)) << mask;
  }
}

// pxwCreateCompatibleContext copies the model's capacities but not its stack contents, mask or
// pbuffer, and it does not make the new context current. Given null, it takes the default
// capacities.
TEST_F(PxwContextTest, CompatibleContextTakesCapacitiesButStartsEmpty) {
  pxwStackEnvi(PXW_COLOR_STACK, 16);
  pxwPushColor();
  pxwPushColor();
  pxwEnable(PXW_MASK);

  PXWCONTEXT *copy = pxwCreateCompatibleContext(m_context);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->colorStackCapacity, 16);
  EXPECT_EQ(copy->blendModeStackCapacity, 64);
  EXPECT_EQ(copy->fontCacheCapacity, 32);
  EXPECT_EQ(copy->colorStackDepth, 0);
  EXPECT_FALSE(copy->mask);
  EXPECT_EQ(copy->pbuffer, 0u);
  EXPECT_EQ(pxwGetCurrentContext(), m_context);
  EXPECT_TRUE(pxwDeleteContext(copy));

  PXWCONTEXT *fresh = pxwCreateCompatibleContext(nullptr);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->colorStackCapacity, 64);
  EXPECT_EQ(fresh->fontCacheCapacity, 32);
  EXPECT_TRUE(pxwDeleteContext(fresh));
}

} // namespace
