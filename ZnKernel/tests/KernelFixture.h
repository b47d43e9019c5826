#pragma once

#include "kit/GlxContext.h"
#include "kit/KernelKit.h"
#include "kit/LogCapture.h"

#include <gtest/gtest.h>

// A started kernel with the kit's test classes registered, on a current GLX
// context; stopped again at the end of each test.
class KernelTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_Gl.ok()) << m_Gl.error();
    ASSERT_TRUE(znkernelInitialize(nullptr, nullptr));
    ASSERT_TRUE(zntest::registerKernelTestClasses());
  }
  void TearDown() override { znkernelUnInitialize(); }

  zntest::GlxContext m_Gl;
};
