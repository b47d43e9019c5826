#pragma once

// A scene format of the tests' own, "Test scenes|*.tsc|": it accepts names
// ending in ".tsc", loads a file that reads "scene" (and fails on any other)
// and exports by writing "exported". It stands in for a plug-in's importer
// and exporter.

#include "ZnSceneLoader.h"

#include <cstdint>
#include <string>
#include <vector>

class TestSceneLoader : public ZnSceneLoader {
public:
  static constexpr uint32_t m_TestClassId = 0x7E10;

  uint32_t GetClassId() override { return m_TestClassId; }
  bool Load(CEBString path, ZnNode *node) override;
  bool Save(CEBString path, ZnNode *node) override;

  // What the loaders were asked to do: "load <path>", "save <path>".
  static std::vector<std::string> &Calls();
};

// Registers the format once (after the kernel started); true when it is
// there.
bool registerTestSceneLoader();
