#pragma once

// What the drag and paste tests share: the classes the rules create (the
// standard plug-in's colour and sound nodes, the kit's stand-in animation
// cell), a fresh scene and history for every test, the time range 0 to 10 s,
// modifier keys set through the toolkit's key-state hook, and a text of the
// whole scene to compare before and after undo.
#include "kit/CellKit.h"
#include "kit/KernelKit.h"
#include "kit/NodeKit.h"

#include <Trellis.h>
#include <ZnKernel.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace pastetest {

// The standard plug-in's classes the tests use.
enum : uint32_t {
  TransformNodeId = 1795,
  ColorNodeId = 1794,
  ShaderNodeId = 1803,
  SoundNodeId = 1830,
  TextureShaderId = 1816,
  BasicF64Id = 1889,
};

// The virtual keys the hook reports held (the toolkit asks VK_ codes).
void HoldKeys(std::initializer_list<int> keys);

class PasteFixture : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // A new node of the class under parent (the scene when null), named; the
  // parent holds it.
  ZnNode *AddNode(uint32_t classId, const char *name, ZnNode *parent = nullptr);
  // A new media object held by the test until TearDown.
  template <class T> T *AddMedia(uint32_t classId, const char *name) {
    T *object = zntest::newKitObject<T>(classId, name);
    if (object)
      m_Held.push_back(object);
    return object;
  }
  // The node text of the scene's whole tree.
  std::string SceneText();
  // The label of the last committed step; empty when none.
  std::string LastLabel();
  int32_t Steps();
  bool Pending();

  zntest::TestScene *scene = nullptr;

private:
  std::vector<CEBFactoryObject *> m_Held;
};

// The channel's first component at a key time, as a double (F64 channels).
double KeyValue(ZnInterpolator *channel, float time);

} // namespace pastetest
