#pragma once

#include "KernelFixture.h"
#include "kit/NodeKit.h"

#include <GL/gl.h>

#include <string>
#include <vector>

// A started kernel with the node kit's classes registered as well.
class NodeTest : public KernelTest {
protected:
  void SetUp() override {
    KernelTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(zntest::registerNodeTestClasses());
  }
  void TearDown() override {
    // The selection outlives the kernel's stop: leave it empty.
    ZnSelectionMgr *selection = ZnContext::GetSelectionMgr();
    selection->UnSelectObjects();
    selection->UnSelectResources();
    selection->Select(0.0f, 0.0f);
    KernelTest::TearDown();
  }

  // A node of the kit, named, held by the test.
  zntest::Held<zntest::TestNode> Node(const char *name) {
    return zntest::Held<zntest::TestNode>(zntest::newKitObject<zntest::TestNode>(zntest::TestNodeId, name));
  }
};

// The names of the children of parent, first to last and last to first,
// checking that both directions and the parent's first and last child agree.
inline ::testing::AssertionResult ChildrenAre(ZnNode *parent, const std::vector<std::string> &names) {
  std::vector<std::string> forward;
  ZnNode *previous = nullptr;
  for (ZnNode *child = parent->GetFirstChild(); child; child = child->GetNext()) {
    if (child->GetParent() != parent)
      return ::testing::AssertionFailure() << "[" << child->GetName().GetView() << "] has another parent";
    if (child->GetPrevious() != previous)
      return ::testing::AssertionFailure() << "[" << child->GetName().GetView() << "] has a wrong previous";
    forward.emplace_back(child->GetName().GetView());
    previous = child;
    if (forward.size() > names.size() + 1)
      return ::testing::AssertionFailure() << "the sibling list does not end";
  }
  if (parent->GetLastChild() != previous)
    return ::testing::AssertionFailure() << "the last child is wrong";
  std::vector<std::string> backward;
  for (ZnNode *child = parent->GetLastChild(); child && backward.size() <= names.size(); child = child->GetPrevious())
    backward.emplace(backward.begin(), child->GetName().GetView());
  if (forward != names || backward != names) {
    auto join = [](const std::vector<std::string> &v) {
      std::string s;
      for (const auto &n : v)
        s += n + " ";
      return s;
    };
    return ::testing::AssertionFailure() << "forward: " << join(forward) << "backward: " << join(backward)
                                         << "expected: " << join(names);
  }
  return ::testing::AssertionSuccess();
}
