#pragma once

// A stand-in for the application's animation cell (class 2053, the node that
// a dropped shader makes), registered under that id: a node whose record
// holds a shader channel (logical id 1798, one ZnShader pointer) and a
// position channel (1792, three F64). Its channels are the standard plug-in's
// classes, so the plug-in must be loaded before one is made.
#include <Keystone.h>
#include <ZnKernel.h>

#include <cstdint>

namespace zntest {

enum : uint32_t { TestAnimationCellId = 2053 };

class TestAnimationCell : public ZnNode {
public:
  uint32_t GetClassId() override { return TestAnimationCellId; }
};

// Registers the class (after the kernel's start). True when accepted, also
// when it was already registered.
bool registerAnimationCellTestClass();

} // namespace zntest
