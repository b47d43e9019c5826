// The Bezier edit tool: the pick line on the standard output, and the key
// of the unchanged shape that a release stores.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "CEBFactory.h"
#include "CEBRepository.h"
#include "CEBRepositoryEntry.h"
#include "SketchToolFixture.h"
#include "ZnxBezierEditTool.h"

namespace {

using curvestest::PointOf;

// What the call writes to the standard output, read through a pipe.
std::string Stdout(const std::function<void()> &call) {
  std::fflush(stdout);
  int ends[2];
  if (pipe(ends) != 0)
    return "no pipe";
  const int saved = dup(STDOUT_FILENO);
  dup2(ends[1], STDOUT_FILENO);
  close(ends[1]);
  call();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  fcntl(ends[0], F_SETFL, O_NONBLOCK);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  close(ends[0]);
  return text;
}

class BezierEditTool : public curvestest::SketchToolTest {
protected:
  void SetUp() override {
    curvestest::SketchToolTest::SetUp();
    CEBFactory *factory = CEBRepository::GetEntry(ZnxSketch::m_ClassId)->GetFactory();
    tool.reset(static_cast<ZnxBezierEditTool *>(factory->CreateObject(ZnxBezierEditTool::m_ClassId)));
    ASSERT_NE(tool, nullptr);
    curvestest::Build(*sketch, {curvestest::OpenThree()});
    curvestest::StoreShape(*sketch, 0);
    ZnContext::GetTimeMgr()->SetAbs(40);
  }
  void TearDown() override {
    tool.reset();
    curvestest::SketchToolTest::TearDown();
  }
  std::string KeyTimes() { return zntest::keyTimes(curvestest::ControlPoints(*sketch)); }

  zntest::Held<ZnxBezierEditTool> tool;
};

TEST_F(BezierEditTool, APressPrintsThePickAndTheReleaseKeysTheUnchangedShape) {
  struct Case {
    const char *name;
    double x, y;
    const char *line;
  };
  // Outlines come before points: the inner anchor is reported as the
  // outline of the first segment.
  const Case cases[] = {
      {"empty space", 50, 50, "-1 -1 -1.000000\n"},
      {"outline", 15, 5, "0 1 0.438000\n"},
      {"inner anchor", 9.9, 0, "0 0 0.926000\n"},
  };
  const std::string shape = Snapshot();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    History()->Clear();
    EXPECT_EQ(Stdout([&] { EXPECT_TRUE(Mouse(tool.get(), kPress, c.x, c.y)); }), c.line);
    // A drag moves nothing.
    EXPECT_TRUE(Mouse(tool.get(), kMove, c.x + 3, c.y + 3));
    EXPECT_TRUE(Mouse(tool.get(), kRelease, c.x + 3, c.y + 3));
    EXPECT_EQ(Snapshot(), shape);
    EXPECT_EQ(KeyTimes(), "0 40");
    EXPECT_EQ(History()->GetSize(), 1);
    EXPECT_EQ(LastLabel(), "Change sketch");
    EXPECT_TRUE(KeyHoldsLiveShape());
    // Moves after the release are not the tool's.
    EXPECT_FALSE(Mouse(tool.get(), kMove, c.x, c.y));
  }
}

TEST_F(BezierEditTool, WithoutASelectedSketchNothingIsPickedOrStored) {
  for (const bool other : {false, true}) {
    SCOPED_TRACE(other ? "another node" : "nothing selected");
    if (other)
      ZnContext::GetSelectionMgr()->ReplaceNodes(parent.get());
    else
      ZnContext::GetSelectionMgr()->UnSelectObjects();
    EXPECT_EQ(Stdout([&] { EXPECT_TRUE(Mouse(tool.get(), kPress, 10, 0)); }), "-1 -1 -1.000000\n");
    EXPECT_FALSE(Mouse(tool.get(), kMove, 12, 0));
    EXPECT_TRUE(Mouse(tool.get(), kRelease, 12, 0));
    EXPECT_EQ(History()->GetSize(), 0);
    EXPECT_EQ(KeyTimes(), "0");
  }
  EXPECT_FALSE(Mouse(tool.get(), kRightPress, 10, 0));
}

} // namespace
