#pragma once

#include "kit/GlxContext.h"

#include <pxw.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

// A GL context on a pbuffer and a toolkit context made current over it.
class PxwFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_gl.ok()) << m_gl.error();
    m_context = pxwCreateContext();
    ASSERT_NE(m_context, nullptr);
    pxwMakeCurrent(m_context);
  }

  void TearDown() override {
    pxwMakeCurrent(nullptr);
    pxwDeleteContext(m_context);
  }

  static std::array<float, 4> currentColor() {
    std::array<float, 4> c{};
    glGetFloatv(GL_CURRENT_COLOR, c.data());
    return c;
  }

  static std::array<float, 4> clearColor() {
    std::array<float, 4> c{};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, c.data());
    return c;
  }

  zntest::GlxContext m_gl{128, 128};
  PXWCONTEXT *m_context = nullptr;
};

// Colours as GL stores them, compared within float precision.
MATCHER_P4(IsColor, r, g, b, a, "") {
  return std::abs(arg[0] - r) < 1e-5f && std::abs(arg[1] - g) < 1e-5f &&
         std::abs(arg[2] - b) < 1e-5f && std::abs(arg[3] - a) < 1e-5f;
}
