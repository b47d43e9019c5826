// The SVG exporter: documents, groups and moving images, checked against a
// golden file and the SVG 1.0 DTD; damaged cells, hostile names and a full
// disk.

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CEBRepository.h"
#include "ZnKernel.h"
#include "ZnSceneLoaderEntry.h"
#include "XmlLint.h"
#include "Zinkraft3Kit.h"
#include "kit/KernelKit.h"
#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "kit/NodeKit.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"

namespace {

using zntest::Held;

using z3test::kCellId;
using z3test::kDummyId;
using z3test::kSceneId;
using z3test::kTextId;
using z3test::kTextureId;
using z3test::kFileImageId;
// Class id of the SVG exporter, which is made and reached only through this id.
constexpr uint32_t kExporterId = 2067;

// A binary PPM of the given size with every sample the same byte. Ppm(2, 1) is the header "P6\n2
// 1\n255\n" followed by 6 bytes.
std::string Ppm(int width, int height) {
  std::string bytes = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  bytes.append(static_cast<std::size_t>(width * height * 3), '\x80');
  return bytes;
}

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
std::string Read(const std::filesystem::path &path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

using z3test::XmlLintComplaints;

// The plug-in's exporter, made by class id as the scene manager makes it.
ZnSceneLoader *Exporter() { return zntest::newKitObject<ZnSceneLoader>(kExporterId); }

using z3test::Child;

// Each test gets a new temporary folder and scene. The images and shaders it makes are held until
// the test ends.
class SvgExport : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(z3test::Context().makeCurrent());
    // The static local loads the plug-in once per process; each test still asserts that the load
    // succeeded.
    static const bool loaded = zntest::loadPlugin("Lumen_Images");
    ASSERT_TRUE(loaded);
    scene.reset(zntest::newKitObject<ZnSceneNode>(kSceneId, "Scene"));
    ASSERT_NE(scene, nullptr);
  }

  // A shader showing a file image of a picture of that size, written for
  // the test; the image's path is the file's followed by the suffix.
  ZnShader *Shader(const std::string &file, int width, int height, const std::string &suffix = "") {
    const std::string path = dir.write(file, Ppm(width, height)).string() + suffix;
    std::string quoted;
    for (char c : path) {
      // Backslashes and quotes are escaped so the path survives inside the quoted Data string of
      // the text.
      if (c == '"' || c == '\\')
        quoted += '\\';
      quoted += c;
    }
    const std::string text = "Name { \"File\" } Record { ZnxStaticInterpolatorSignaler { Name { \"Path\" } "
                             "LogicalId { 1804 } Input { \"PATHNAME\", 1 } Output { \"PATHNAME\", 1 } "
                             "KeyframeList { ZnKeyframe { Input { \"PATHNAME\", 1 } Frame { 0 } Data { \"" +
                             quoted + "\" } } } } }";
    images.emplace_back(z3test::ReadInstance<ZnImage>(kFileImageId, text));
    ZnImage *image = images.back().get();
    EXPECT_NE(image, nullptr);
    // On failure no shader is made. Cell then gets null and leaves its shader channel unset.
    if (!image)
      return nullptr;
    image->OnUpdate(0, 0);
    EXPECT_NE(image->GetSurface(), nullptr);
    shaders.emplace_back(zntest::newKitObject<ZnShader>(kTextureId, "Shader"));
    z3test::SetChannelValue(*shaders.back(), 1805, &image);
    return shaders.back().get();
  }

  ZnNode *Cell(ZnNode *parent, const char *name, ZnShader *shader) {
    ZnNode *cell = Child<ZnNode>(kCellId, name, parent);
    if (shader)
      z3test::SetChannelValue(*cell, 1798, &shader);
    return cell;
  }

  // Keys at 0, 40, 80... ms of three doubles each.
  static void Keys(ZnNode *node, uint32_t logicalId, const std::vector<std::array<double, 3>> &values) {
    // A failed ASSERT here returns only from this helper; the test goes on and fails later.
    ZnInterpolator *channel = node->GetRecord().Find(logicalId);
    ASSERT_NE(channel, nullptr);
    float time = 0;
    for (auto value : values) {
      channel->AddC(value.data(), time);
      time += 40;
    }
  }

  // What the exporter writes, the test's folder written as "@DIR@/".
  std::string Exported(const char *name = "scene.svg", ZnNode *node = nullptr) {
    const std::filesystem::path path = dir.file(name);
    Held<ZnSceneLoader> exporter(Exporter());
    EXPECT_TRUE(exporter->Save(CEBString(path.string().c_str()), node ? node : scene.get()));
    EXPECT_EQ(XmlLintComplaints(path), "");
    std::string text = Read(path);
    // dir.dir() ends with a separator, as the "locales" path built from it shows, so every
    // occurrence becomes "@DIR@/" and the golden file does not depend on where the folder is.
    for (std::size_t at; (at = text.find(dir.dir())) != std::string::npos;)
      text.replace(at, dir.dir().size(), "@DIR@/");
    return text;
  }

  zntest::TempDir dir;
  Held<ZnSceneNode> scene;
  std::vector<Held<ZnImage>> images;
  std::vector<Held<ZnShader>> shaders;
};

// The text node is not exportable: it is left out of the golden output and logged exactly once.
TEST_F(SvgExport, NestedDummiesAndCellsEqualTheGoldenAndOtherNodesAreLogged) {
  ZnShader *wide = Shader("wide.ppm", 256, 128);
  ZnShader *small = Shader("small.ppm", 64, 32);
  auto *arm = Child<ZnNode>(kDummyId, "Arm", scene.get());
  ZnNode *hand = Cell(arm, "Hand", wide);
  Keys(hand, 1792, {{0, 0, 0}, {1, 0.5, 0}});
  Keys(hand, 1793, {{0, 0, 90}, {0, 0, -45.25}});
  const double pivot[3] = {0.25, -0.5, 0};
  z3test::SetChannelValue(*hand, 1810, pivot);
  auto *fingers = Child<ZnNode>(kDummyId, "Fingers", hand);
  Keys(Cell(fingers, "Nail", small), 1792, {{-2, 3, 0}});
  Child<ZnNode>(kTextId, "Caption", arm);
  Cell(scene.get(), "Still", wide);

  zntest::LogCapture log;
  const std::string text = Exported();
  std::string golden = Read(zntest::dataDir() / "SvgNestedScene.svg");
  EXPECT_EQ(text, golden);
  EXPECT_EQ(log.count(0, "Cannot export [Text] to SVG"), 1);
}

TEST_F(SvgExport, TheExporterIsReachedByClassIdOnlyAndWritesTheCurrentSceneWithoutANode) {
  auto *entry = dynamic_cast<ZnSceneLoaderEntry *>(CEBRepository::GetEntry(kExporterId));
  ASSERT_NE(entry, nullptr);
  // The entry does not claim a .svg file name, so only the class id reaches the exporter.
  EXPECT_FALSE(entry->Supports(CEBString(dir.file("scene.svg").string().c_str())));
  Child<ZnNode>(kDummyId, "Only", scene.get());
  const std::filesystem::path path = dir.file("by-id.svg");
  ASSERT_TRUE(ZnContext::GetSceneMgr()->Save(CEBString(path.string().c_str()), scene.get(), kExporterId));
  EXPECT_NE(Read(path).find("<g id=\"Only\">\n</g>\n</svg>\n"), std::string::npos);
  EXPECT_EQ(XmlLintComplaints(path), "");

  ZnSceneNode *before = ZnContext::GetSceneNode();
  // With no node given, the exporter writes the context's scene, so this file must equal the one
  // saved by id. The previous scene node is restored afterwards.
  ZnContext::SetSceneNode(scene.get());
  Held<ZnSceneLoader> exporter(Exporter());
  ASSERT_NE(exporter, nullptr);
  const std::filesystem::path current = dir.file("current.svg");
  EXPECT_TRUE(exporter->Save(CEBString(current.string().c_str()), nullptr));
  ZnContext::SetSceneNode(before);
  EXPECT_EQ(Read(current), Read(path));
  // The exporter only writes, so loading through it fails.
  EXPECT_FALSE(exporter->Load(CEBString(path.string().c_str()), scene.get()));
}

// Quotes, '<' and '&' are written as entities in ids and paths, while '>' inside an attribute is
// left as it is.
TEST_F(SvgExport, HostileNamesAndPathsAreEscapedAndPlainOnesWrittenUnchanged) {
  ZnShader *shader = Shader("a&b<c>.ppm", 128, 128);
  Child<ZnNode>(kDummyId, "Plain_name-1.x", scene.get());
  Cell(Child<ZnNode>(kDummyId, "x\"<&y", scene.get()), "Cell", shader);
  const std::filesystem::path path = dir.file("hostile.svg");
  Held<ZnSceneLoader> exporter(Exporter());
  ASSERT_NE(exporter, nullptr);
  ASSERT_TRUE(exporter->Save(CEBString(path.string().c_str()), scene.get()));
  const std::string text = Read(path);
  EXPECT_NE(text.find("<g id=\"Plain_name-1.x\">"), std::string::npos);
  EXPECT_NE(text.find("<g id=\"x&quot;&lt;&amp;y\">"), std::string::npos);
  EXPECT_NE(text.find("a&amp;b&lt;c>.ppm\">"), std::string::npos);
  // Such a name is no XML name, so the id is not a valid one: the document
  // is well formed all the same.
  EXPECT_EQ(XmlLintComplaints(path, false), "");
}

// A path is written as a reference: what a reference reads as a fragment, a
// query or an escape is encoded in the file's folders and name, and the
// number of one image of the file stays its fragment.
TEST_F(SvgExport, HashesQueriesAndPercentsOfAPicturesFileAreEncoded) {
  // Each of '#', '?' and '%' in the path is percent-encoded as %23, %3F and %25. The "#0" added
  // after the file name stays a fragment.
  Cell(scene.get(), "Odd", Shader("Episode #2/a?b%c.ppm", 128, 128));
  Cell(scene.get(), "Numbered", Shader("Episode #2/d.ppm", 128, 128, "#0"));
  const std::string text = Exported();
  EXPECT_NE(text.find("xlink:href=\"@DIR@/Episode %232/a%3Fb%25c.ppm\""), std::string::npos) << text;
  EXPECT_NE(text.find("xlink:href=\"@DIR@/Episode %232/d.ppm#0\""), std::string::npos) << text;
}

// A cell with no shader still gets an image of zero size with an empty reference. Its translation
// (1, 2) is written as (1, -2).
TEST_F(SvgExport, ACellWithoutImageOrChannelsKeepsItsPlaceAndIsLogged) {
  ZnNode *bare = Cell(scene.get(), "Bare", nullptr);
  Keys(bare, 1792, {{1, 2, 0}});
  // A rotation of two values and a pivot of one: nothing to turn, about
  // (0, 0).
  ZnShader *shader = Shader("p.ppm", 128, 256);
  // A 128 by 256 picture comes out 1 by 2 units, centred at (-0.5, -1).
  Held<ZnNode> cell(z3test::ReadInstance<ZnNode>(
      kCellId,
      "Name { \"Short\" } Record { "
      "ZnxBasicF64Interpolator { Name { \"Translation\" } LogicalId { 1792 } Input { \"F64\", 3 } "
      "Output { \"F64\", 3 } Data { 0, 0, 0 } KeyframeList { } } "
      "ZnxBasicF64Interpolator { Name { \"Rotation\" } LogicalId { 1793 } Input { \"F64\", 2 } "
      "Output { \"F64\", 2 } Data { 0, 0 } KeyframeList { ZnKeyframe { Input { \"F64\", 2 } Frame { 0 } "
      "Data { 1, 2 } } } } "
      "ZnxBasicF64Interpolator { Name { \"Pivot point\" } LogicalId { 1810 } Input { \"F64\", 1 } "
      "Output { \"F64\", 1 } Data { 3 } KeyframeList { } } "
      "ZnxStaticInterpolator { Name { \"Shader\" } LogicalId { 1798 } Input { \"ZnShader\", 1 } "
      "Output { \"ZnShader\", 1 } Data { * } KeyframeList { } } }"));
  ASSERT_NE(cell, nullptr);
  z3test::SetChannelValue(*cell, 1798, &shader);
  cell->SetParentT(scene.get());
  Keys(cell.get(), 1792, {{0.5, 0.5, 0}});

  zntest::LogCapture log;
  const std::string text = Exported();
  // Y points down in the drawing.
  EXPECT_NE(text.find("<image x=\"0.000000\" y=\"0.000000\" width=\"0.000000\" height=\"0.000000\"\n"
                      "       xlink:href=\"\">\n"
                      "<animateTransform attributeName=\"transform\" type=\"translate\" values=\"1.000000,-2.000000\""),
            std::string::npos);
  EXPECT_NE(text.find("<image x=\"-0.500000\" y=\"-1.000000\" width=\"1.000000\" height=\"2.000000\"\n"
                      "       xlink:href=\"@DIR@/p.ppm\">\n"
                      "<animateTransform attributeName=\"transform\" type=\"translate\" "
                      "values=\"0.500000,-0.500000\" dur=\"4s\" additive=\"sum\" fill=\"freeze\"/>\n</image>\n"),
            std::string::npos);
  EXPECT_EQ(log.count(0, "[Bare] has no image"), 1);
  EXPECT_EQ(log.count(0, "[Short] has no rotation"), 1);
  EXPECT_EQ(log.count(0, "[Short] has no pivot point"), 1);
}

TEST_F(SvgExport, ALocaleWithADecimalCommaWritesTheSameBytes) {
  Keys(Cell(scene.get(), "Cell", Shader("p.ppm", 192, 64)), 1792, {{0.5, -1.25, 0}});
  // The numbers are written with a decimal point whatever the locale. The key (0.5, -1.25) is
  // written as 0.500000,1.250000 once y is turned over.
  const std::string plain = Exported("plain.svg");
  const std::string locales = dir.dir() + "locales";
  std::filesystem::create_directory(locales);
  // The skip comes before the locale or LOCPATH is changed, so nothing needs restoring on that
  // path.
  if (std::system(("localedef -i de_DE -f UTF-8 '" + locales + "/de_DE.UTF-8' >/dev/null 2>&1").c_str()) != 0)
    GTEST_SKIP() << "no German locale can be made here";
  setenv("LOCPATH", locales.c_str(), 1);
  const std::string before = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  const std::string german = Exported("german.svg");
  std::setlocale(LC_ALL, before.c_str());
  unsetenv("LOCPATH");
  EXPECT_EQ(german, plain);
  EXPECT_NE(plain.find("0.500000,1.250000"), std::string::npos);
}

TEST_F(SvgExport, AWriteCutShortReturnsFalseAndLeavesTheOldFileWhole) {
  for (int i = 0; i < 20; ++i)
    Child<ZnNode>(kDummyId, "A dummy with a long name to fill the file", scene.get());
  const std::filesystem::path path = dir.write("old.svg", "old file\n");
  Held<ZnSceneLoader> exporter(Exporter());
  ASSERT_NE(exporter, nullptr);
  // The file size limit lasts only inside this lambda, so the checks after it write and read
  // without the limit.
  const bool saved = [&] {
    const zntest::FileSizeLimit tight(256);
    return exporter->Save(CEBString(path.string().c_str()), scene.get());
  }();
  EXPECT_FALSE(saved);
  // The failed save must leave the old content as it was.
  EXPECT_EQ(Read(path), "old file\n");
  // A folder that does not exist also makes Save return false.
  EXPECT_FALSE(exporter->Save(CEBString((dir.dir() + "no/such/folder/x.svg").c_str()), scene.get()));
}

} // namespace
