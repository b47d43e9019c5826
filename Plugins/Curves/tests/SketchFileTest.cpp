// A sketch's keys in node text: written and read back, legacy files, hostile
// files, the save warning, and a scene of sketches through a fresh process.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CEBFileStream.h"
#include "CEBMemoryStream.h"
#include "CEBMessageBox.h"
#include "CEBNodeParser.h"
#include "CurvesKit.h"
#include "ZnKernel.h"
#include "kit/LogCapture.h"
#include "kit/NodeKit.h"
#include "kit/NodeText.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"

namespace {

using curvestest::Curves;
using curvestest::Entries;
using curvestest::ReadSketch;
using zntest::Held;

// Reading in binary keeps CR LF pairs, so the text compares byte for byte with the golden files. A
// file that cannot be opened yields an empty string.
std::string ReadBytes(const std::filesystem::path &path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// A sketch's node text: its name, the default record and the given keys.
std::string SketchText(const std::string &keys) {
  // Every text names its sketch "S", which HostileSketch looks for as "[S]" in the log.
  return std::string("Name { \"S\" } ") + ZnxSketch::DefaultRecordText() + " " + keys;
}

class SketchFile : public ::testing::Test {
protected:
  // Each test needs the Curves context current before it makes or reads a sketch.
  void SetUp() override { ASSERT_TRUE(curvestest::Context().makeCurrent()); }
};

TEST_F(SketchFile, AnEmptySketchMatchesItsGoldenAndReadsBackEmpty) {
  Held<ZnxSketch> sketch = curvestest::NewSketch("S");
  const std::string written = zntest::Written(*sketch);
  EXPECT_EQ(written, ReadBytes(zntest::dataDir() / "EmptySketch.txt"));
  // The golden text separates keys with CR LF and writes all three counts, even when they are
  // zero.
  EXPECT_NE(written.find("Control point count { 0 }\r\nBezier count { 0 }\r\nCurve count { 0 }"), std::string::npos);
  sketch.reset();
  Held<ZnxSketch> read = ReadSketch(written);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Entries(*read), 0);
  EXPECT_EQ(read->m_Beziers.GetSize(), 0);
  EXPECT_EQ(read->m_Curves.GetSize(), 0);
  // Writing the sketch that was read back gives the same text, so an empty sketch round-trips
  // exactly.
  EXPECT_EQ(zntest::Written(*read), written);
}

// Describes one node text to read. entries is the count of coordinates after reading. curves holds
// "first-last/flags" for each curve, separated by spaces.
struct FileCase {
  const char *name;
  const char *keys;
  int32_t entries;
  const char *curves;
  // Segment point pairs (segment*4+index) that must be one point block.
  std::vector<std::pair<int, int>> shared;
};

class SketchFileCase : public SketchFile, public ::testing::WithParamInterface<FileCase> {};

// Each text is read, checked, written, read again and written again; the second write must equal
// the first.
TEST_P(SketchFileCase, ReadsAsGivenAndIsWrittenBackTheSame) {
  const FileCase &c = GetParam();
  zntest::LogCapture log;
  Held<ZnxSketch> sketch = ReadSketch(SketchText(c.keys));
  // On failure the captured log is printed to show why the read was refused.
  ASSERT_NE(sketch, nullptr) << log.all();
  EXPECT_EQ(Entries(*sketch), c.entries);
  EXPECT_EQ(Curves(*sketch), c.curves);
  // No key has set the points yet: they are drawn and keyed as zeros.
  for (int32_t i = 0; i < Entries(*sketch); ++i)
    EXPECT_EQ(*sketch->GetControlPoints()->GetAt(i), 0.0) << i;
  // Each number encodes segment*4+index, so a/4 picks the segment and a%4 the point. Equal
  // pointers mean one shared point block.
  for (const auto &[a, b] : c.shared)
    EXPECT_EQ(sketch->m_Beziers.GetAt(a / 4)->points[a % 4], sketch->m_Beziers.GetAt(b / 4)->points[b % 4])
        << a << " " << b;
  // Written again, the keys come back with their indices (legacy files in
  // the present form).
  const std::string written = zntest::Written(*sketch);
  sketch.reset();
  Held<ZnxSketch> again = ReadSketch(written);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(zntest::Written(*again), written);
  // No message of level 3 may be logged for any of these texts, legacy ones included.
  EXPECT_EQ(log.count(3), 0) << log.all();
}

// In each Bezier the first four numbers are entry indices, so 6 in two segments means one shared
// point. OddPointCount's 7 is read as 8 entries. LegacyContours turns contour {0, 0} into curve
// 0-0/1 and makes the remaining segments 1 and 2 a curve with flags 0. Without contours each
// segment becomes its own curve. A non-numeric contour count is tolerated when curves follow.
INSTANTIATE_TEST_SUITE_P(
    Keys, SketchFileCase,
    ::testing::Values(
        FileCase{"SharedPoint",
                 "Control point count { 14 } Bezier count { 2 } Bezier { 0, 2, 4, 6, 0, 0 } "
                 "Bezier { 6, 8, 10, 12, 7, 9 } Curve count { 1 } Curve { 0, 1, 0 }",
                 14, "0-1/0", {{3, 4}}},
        FileCase{"ClosedOneSegment",
                 "Control point count { 6 } Bezier count { 1 } Bezier { 0, 2, 4, 0, 0, 0 } "
                 "Curve count { 1 } Curve { 0, 0, 3 }",
                 6, "0-0/3", {{0, 3}}},
        FileCase{"OddPointCount",
                 "Control point count { 7 } Bezier count { 1 } Bezier { 0, 2, 4, 6, 0, 0 } "
                 "Curve count { 1 } Curve { 0, 0, 1 }",
                 8, "0-0/1", {}},
        FileCase{"CurveFlagsKeepTheirByte",
                 "Control point count { 8 } Bezier count { 1 } Bezier { 0, 2, 4, 6, 0, 0 } "
                 "Curve count { 1 } Curve { 0, 0, 255 }",
                 8, "0-0/255", {}},
        FileCase{"LegacyContours",
                 "Control point count { 20 } Bezier count { 3 } Bezier { 0, 2, 4, 0, 0, 0 } "
                 "Bezier { 6, 8, 10, 12, 0, 0 } Bezier { 12, 14, 16, 18, 0, 0 } "
                 "Contour count { 1 } Contour { 0, 0 }",
                 20, "0-0/1 1-2/0", {{7, 8}}},
        FileCase{"LegacyWithoutContours",
                 "Control point count { 16 } Bezier count { 2 } Bezier { 0, 2, 4, 6, 0, 0 } "
                 "Bezier { 8, 10, 12, 14, 0, 0 }",
                 16, "0-0/0 1-1/0", {}},
        FileCase{"ContourCountNotANumber",
                 "Control point count { 8 } Bezier count { 1 } Bezier { 0, 2, 4, 6, 0, 0 } "
                 "Contour count { x } Curve count { 1 } Curve { 0, 0, 2 }",
                 8, "0-0/2", {}}),
    [](const auto &info) { return std::string(info.param.name); });

// The factor multiplied here is the float the test's name describes as dividing by 140; it applies
// to the legacy contour text.
TEST_F(SketchFile, ALegacyWidthIsDividedBy140AndKeyedAtZero) {
  Held<ZnxSketch> sketch = ReadSketch(SketchText(
      "Control point count { 8 } Bezier count { 1 } Bezier { 0, 2, 4, 6, 0, 0 } Contour count { 1 } "
      "Contour { 0, 0 }"));
  ASSERT_NE(sketch, nullptr);
  // The default record keys a width of 0.01 at time 0.
  ASSERT_NE(sketch->GetEdgeWidth(), nullptr);
  // The expected width is 0.01, the default record's value, times that factor.
  EXPECT_FLOAT_EQ(*sketch->GetEdgeWidth(), 0.01f * 0.0071428571827709675f);
  ZnInterpolator *width = sketch->GetRecord().Find(ZnxSketch::m_EdgeWidthId);
  ASSERT_NE(width, nullptr);
  ASSERT_EQ(zntest::keyTimes(width), "0");
  // The single key at 0 holds the scaled width too, not only the current value.
  EXPECT_FLOAT_EQ(*static_cast<float *>(width->Get(0)->GetData()), 0.01f * 0.0071428571827709675f);
}

// Hostile texts: each read fails with an error naming the sketch and leaves
// no half-bound segment or curve behind (clean under the sanitizers).
struct Hostile {
  const char *name;
  const char *keys;
};

class HostileSketch : public SketchFile, public ::testing::WithParamInterface<Hostile> {};

// A refused text yields no sketch, and the log must name the sketch as "[S]".
TEST_P(HostileSketch, FailsWithAnErrorNamingTheSketch) {
  zntest::LogCapture log;
  Held<ZnxSketch> sketch = ReadSketch(SketchText(GetParam().keys));
  EXPECT_EQ(sketch, nullptr);
  EXPECT_TRUE(log.contains("[S]")) << log.all();
}

// Odd indices point at a y entry. ReversedCurve's curve starts at segment 1 and ends at 0. 65537
// segments is one more than 65536. MissingBezier and MissingCurve promise one more record than the
// text holds.
INSTANTIATE_TEST_SUITE_P(
    Texts, HostileSketch,
    ::testing::Values(
        Hostile{"NegativeIndex", "Control point count { 8 } Bezier count { 1 } Bezier { 0, -2, 4, 6, 0, 0 }"},
        Hostile{"IndexPastTheEnd", "Control point count { 8 } Bezier count { 1 } Bezier { 0, 2, 4, 8, 0, 0 }"},
        Hostile{"IndexOfAYEntry", "Control point count { 8 } Bezier count { 1 } Bezier { 0, 2, 5, 6, 0, 0 }"},
        Hostile{"ReversedCurve", "Control point count { 8 } Bezier count { 2 } Bezier { 0, 2, 4, 6, 0, 0 } "
                                 "Bezier { 6, 2, 4, 0, 0, 0 } Curve count { 1 } Curve { 1, 0, 0 }"},
        Hostile{"CurvePastTheSegments", "Control point count { 8 } Bezier count { 1 } Bezier { 0, 2, 4, 6, 0, 0 } "
                                        "Curve count { 1 } Curve { 0, 1, 0 }"},
        Hostile{"ContourPastTheSegments", "Control point count { 8 } Bezier count { 1 } "
                                          "Bezier { 0, 2, 4, 6, 0, 0 } Contour count { 1 } Contour { 3, 3 }"},
        Hostile{"TruncatedBezier", "Control point count { 8 } Bezier count { 1 } Bezier { 0, 2, 4 }"},
        Hostile{"MissingBezier", "Control point count { 8 } Bezier count { 2 } Bezier { 0, 2, 4, 6, 0, 0 }"},
        Hostile{"CountNotANumber", "Control point count { many } Bezier count { 0 }"},
        Hostile{"NegativeCount", "Control point count { -4 } Bezier count { 0 }"},
        Hostile{"HugeCount", "Control point count { 2000000000 } Bezier count { 0 }"},
        Hostile{"TooManySegments", "Control point count { 0 } Bezier count { 65537 }"},
        Hostile{"CurveCountNotANumber", "Control point count { 0 } Bezier count { 0 } Curve count { x }"},
        Hostile{"MissingCurve", "Control point count { 0 } Bezier count { 0 } Curve count { 1 }"}),
    [](const auto &info) { return std::string(info.param.name); });

// The program shows the save warning in a message box through Keystone's
// hook; here the hook keeps it.
std::vector<std::string> g_Shown;
// Records each shown message as "title: text" so the test can compare it.
void KeepMessage(const CEBString &title, const CEBString &text) {
  g_Shown.push_back(std::string(title.GetView()) + ": " + std::string(text.GetView()));
}

// Point 1 of segment 1 is pointed at a local array outside the control points. Saving then warns
// once and writes -1 in place of that point's index.
TEST_F(SketchFile, APointMissingFromTheArrayIsWarnedAboutAndWrittenAsMinusOne) {
  Held<ZnxSketch> sketch = curvestest::NewSketch("Lost");
  curvestest::Build(*sketch, {curvestest::OpenThree()});
  double stray[2] = {1, 2};
  sketch->m_Beziers.GetAt(1)->points[1] = stray;
  g_Shown.clear();
  CEBMessageBox::SetHook(KeepMessage);
  const std::string written = zntest::Written(*sketch);
  // The hook is removed before the checks, so a failing assertion cannot leave it in place for
  // later tests.
  CEBMessageBox::SetHook(nullptr);
  EXPECT_EQ(g_Shown, std::vector<std::string>{"Zinkraft error: Wrong data while saving sketch Lost"});
  EXPECT_NE(written.find("Bezier { 6, -1, 10, 12, 0, 0 }"), std::string::npos) << written;
  EXPECT_NE(written.find("Curve count { 1 }"), std::string::npos);
  // The sketch must not free what it does not own.
  sketch->m_Beziers.GetAt(1)->points[1] = sketch->GetControlPoints()->GetAt(8);
}

// --- A scene of sketches through a fresh process ------------------------------------

constexpr uint32_t kSceneId = 2048;

// The braces end the parser's life before the stream's buffer is copied into the returned string.
std::string SavedScene(ZnSceneNode *scene) {
  CEBMemoryStream stream;
  {
    CEBNodeParser parser(&stream, false, true);
    EXPECT_TRUE(ZnContext::GetResourceLoader()->SaveScene(parser, scene, 0, 0));
  }
  return std::string(reinterpret_cast<const char *>(stream.GetBuffer()), static_cast<std::size_t>(stream.GetSize()));
}

// Returns null when the file cannot be opened, loading fails, there is no root, or the first root
// is not a scene node. The scene is given its own reference before ReleaseCreated drops the
// loader's, so it outlives the loader info.
ZnSceneNode *LoadScene(const std::filesystem::path &path) {
  CEBFileStream stream;
  if (!stream.Open(path.string().c_str(), CEBFileStream::ModeRead))
    return nullptr;
  CEBNodeParser parser(&stream, true, true);
  ZnResourceLoaderInfo info;
  const bool loaded = ZnContext::GetResourceLoader()->LoadScene(parser, &info, 31, 0);
  ZnSceneNode *scene = loaded && info.GetRootArray()->GetSize() > 0
                           ? dynamic_cast<ZnSceneNode *>(info.GetRootArray()->GetAt(0))
                           : nullptr;
  if (scene)
    scene->AddRef();
  info.ReleaseCreated();
  return scene;
}

// Runs only in the child process started by AScenesSketchesSurviveAFreshProcess, which passes the
// file through CURVES_SCENE_FILE. Run directly, it skips.
TEST_F(SketchFile, SceneReadSide) {
  const char *file = std::getenv("CURVES_SCENE_FILE");
  if (!file)
    GTEST_SKIP() << "run by AScenesSketchesSurviveAFreshProcess";
  Held<ZnSceneNode> scene(LoadScene(file));
  ASSERT_NE(scene, nullptr);
  ZnContext::SetSceneNode(scene.get());
  // Saving the loaded scene must reproduce the file's exact bytes.
  EXPECT_EQ(SavedScene(scene.get()), ReadBytes(file));
  ZnNode *sketch = scene->GetFirstChild();
  ASSERT_NE(sketch, nullptr);
  ZnxSketch *loaded = curvestest::AsSketch(static_cast<CEBFactoryObject *>(sketch));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(curvestest::InvariantErrors(*loaded), "");
  // Time 20 lies between the writer's keys at 0 and 40, which differ by 10 in the x of segment 0's
  // last point; the expected value there is 15.
  loaded->OnUpdate(20.0f, 0);
  EXPECT_DOUBLE_EQ(curvestest::PointOf(*loaded, 0, 3).first, 15.0);
  ZnContext::SetSceneNode(nullptr);
}

// Two sketches, each with two curves, are keyed at 0 and again at 40 after segment 0's last x is
// raised by 10. They are saved under one scene and read back by a new run of this binary.
TEST_F(SketchFile, AScenesSketchesSurviveAFreshProcess) {
  zntest::TempDir folder;
  const std::filesystem::path path = folder.file("Sketches.zn2");
  {
    Held<ZnSceneNode> scene(zntest::newKitObject<ZnSceneNode>(kSceneId, "Scene"));
    ASSERT_NE(scene, nullptr);
    ZnContext::SetSceneNode(scene.get());
    for (const char *name : {"Filled", "Open"}) {
      Held<ZnxSketch> sketch = curvestest::NewSketch(name);
      curvestest::Build(*sketch, {std::string(name) == "Filled" ? curvestest::ClosedFour() : curvestest::OpenThree(),
                                  curvestest::ClosedOne()});
      ZnInterpolator *points = sketch->GetRecord().Find(ZnxSketch::m_ControlPointsId);
      ASSERT_NE(points->AddC(sketch->GetControlPoints(), 0.0f), nullptr);
      *sketch->m_Beziers.GetAt(0)->points[3] += 10;
      ASSERT_NE(points->AddC(sketch->GetControlPoints(), 40.0f), nullptr);
      static_cast<ZnNode *>(sketch.get())->SetParentT(scene.get());
    }
    std::ofstream(path, std::ios::binary) << SavedScene(scene.get());
    ZnContext::SetSceneNode(nullptr);
  }
  // Reading /proc/self/exe gives this test binary's path, which works on Linux only.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = "CURVES_SCENE_FILE='" + path.string() + "' '" + self +
                              "' --gtest_filter=SketchFile.SceneReadSide --gtest_brief=1 > '" +
                              folder.file("log").string() + "' 2>&1";
  // The child's exit status is 0 only if SceneReadSide passed. On failure its captured output is
  // printed.
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadBytes(folder.file("log"));
}

} // namespace
