// The gradient cell shader: its bands as "Count" and the separators give
// them, records that give them wrongly, and the undo state of its edits.

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CEBFactory.h"
#include "CEBRepository.h"
#include "CEBStringStream.h"
#include "ZnKernel.h"
#include "ZnxGradientCellShader.h"
#include "ZnxGradientState.h"
#include "Zinkraft3Kit.h"
#include "kit/FactoryKit.h"
#include "kit/GlFeedback.h"
#include "kit/KernelKit.h"
#include "kit/LogCapture.h"
#include "kit/NodeText.h"

namespace {

using zntest::FeedbackPrimitive;
using zntest::Held;

using z3test::kGradientId;

// The colour channel for separator slot j. Its logical id is 2176 + j, the channel number that the
// warnings name.
std::string Colour(int j, const char *rgba) {
  return "ZnxColorInterpolator { Name { \"Separator Color\" } LogicalId { " + std::to_string(2176 + j) +
         " } Input { \"U8\", 4 } Output { \"F32\", 4 } Data { " + rgba + " } KeyframeList { } } ";
}
// The position channel for slot j. The shape defaults to one float, and a case passes four floats
// to give a wrong shape.
std::string Position(int j, const char *position, const char *shape = "\"F32\", 1") {
  return "ZnxLinearInterpolator { Name { \"Separator Position\" } LogicalId { " + std::to_string(2176 + j) +
         " } Input { " + shape + " } Output { " + shape + " } Data { " + position + " } KeyframeList { } } ";
}
// A record whose Count channel (id 2051) holds count both as its static value and as a key at
// frame 0, followed by the separator channels. The closing brace follows the separators directly,
// since each ends in a space.
std::string Record(uint32_t count, const std::string &separators) {
  const std::string n = std::to_string(count);
  return "Record { ZnxStaticInterpolatorSignaler { Name { \"Count\" } LogicalId { 2051 } "
         "Input { \"U32\", 1 } Output { \"U32\", 1 } Data { " + n + " } KeyframeList { ZnKeyframe { "
         "Input { \"U32\", 1 } Frame { 0 } Data { " + n + " } } } } " + separators + "}";
}
// The text that Read turns into a gradient named "Gradient".
std::string Gradient(uint32_t count, const std::string &separators) {
  return "Name { \"Gradient\" } " + Record(count, separators);
}

// Two bands: red to green down to 0.3, then blue to white down to 1.
const std::string kTwoBands = Colour(0, "255, 0, 0, 255") + Position(1, "0.3") + Colour(2, "0, 255, 0, 255") +
                              Colour(3, "0, 0, 255, 255") + Position(4, "1.0") + Colour(5, "255, 255, 255, 255");

// "top..bottom:RGB>RGB" per band, pixels from the bottom of the view, the
// colours as bytes, in drawing order.
std::string Bands(const std::vector<FeedbackPrimitive> &drawn) {
  std::string bands;
  for (const auto &p : drawn) {
    if (p.kind != FeedbackPrimitive::Polygon)
      continue;
    // The lowest and highest vertex by y give the band's bottom and top.
    const auto [low, high] = std::minmax_element(p.vertices.begin(), p.vertices.end(),
                                                 [](const auto &a, const auto &b) { return a.y < b.y; });
    auto rgb = [](const zntest::FeedbackVertex &v) {
      return std::to_string(std::lround(v.r * 255)) + "," + std::to_string(std::lround(v.g * 255)) + "," +
             std::to_string(std::lround(v.b * 255));
    };
    // Colours are rounded from 0..1 to bytes, so a green of 0.5 becomes 127.5 and then 128, as in
    // the tinted default band.
    const std::string band = std::to_string(std::lround(high->y)) + ".." + std::to_string(std::lround(low->y)) +
                             ":" + rgb(*high) + ">" + rgb(*low);
    // A quad may reach feedback as two triangles.
    if (bands.size() < band.size() || bands.compare(bands.size() - band.size(), band.size(), band) != 0)
      bands += (bands.empty() ? "" : " ") + band;
  }
  return bands;
}

// Each test first makes the kit's GL context current and sets the view the pixel rows in the
// expected bands are measured in.
class GradientCell : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(z3test::Context().makeCurrent());
    z3test::UnitView();
  }
  static Held<ZnShader> Read(const std::string &text) {
    return Held<ZnShader>(z3test::ReadInstance<ZnShader>(kGradientId, text));
  }
  // The current colour is set before drawing because the bands are tinted by it. Draw is then
  // recorded in mode 0x1 through GL feedback.
  static std::string Drawn(ZnShader &shader, float r = 1, float g = 1, float b = 1) {
    glColor4f(r, g, b, 1);
    return Bands(zntest::recordFeedback([&] { shader.Draw(nullptr, 0x1); }));
  }
};

// Current colour (1, 0.5, 0) on the white default gives 255,128,0 at both ends of the one band.
TEST_F(GradientCell, TheDefaultIsOneWhiteBandTintedByTheCurrentColour) {
  Held<ZnShader> shader(
      dynamic_cast<ZnShader *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kGradientId, nullptr, 0))));
  ASSERT_NE(shader, nullptr);
  // The selected mode draws six lines.
  EXPECT_EQ(Drawn(*shader, 1, 0.5f, 0), "40..24:255,128,0>255,128,0");
  // Selected: the outline and the cross; picked: the plain square.
  EXPECT_EQ(zntest::ofKind(zntest::recordFeedback([&] { shader->Draw(nullptr, 0x8); }), FeedbackPrimitive::Line).size(),
            6u);
  EXPECT_EQ(Bands(zntest::recordFeedback([&] { shader->Draw(nullptr, 0x2); })), "40..24:255,128,0>255,128,0");
}

TEST_F(GradientCell, EachTripleIsABandStartingWithItsOwnTopColour) {
  Held<ZnShader> shader = Read(Gradient(6, kTwoBands));
  ASSERT_NE(shader, nullptr);
  // Count 6 makes two triples. The 0.3 separator sits 0.3 of the way down the 40..24 span: 40 - 16
  // x 0.3 = 35.2, which rounds to 35.
  EXPECT_EQ(Drawn(*shader), "40..35:255,0,0>0,255,0 35..24:0,0,255>255,255,255");
}

TEST_F(GradientCell, ACountChangeFollowsAtOnce) {
  Held<ZnShader> shader = Read(Gradient(6, kTwoBands));
  ASSERT_NE(shader, nullptr);
  ZnInterpolator *count = shader->GetRecord().Find(2051);
  const uint32_t three = 3;
  // A key of 3 at time 1000 turns Count down to a single triple.
  count->AddC(const_cast<uint32_t *>(&three), 1000);
  // The shader reads the new count on this update, so only the red-to-green band is drawn.
  shader->OnUpdate(1000, 0);
  EXPECT_EQ(Drawn(*shader), "40..35:255,0,0>0,255,0");
}

// A count of 65 is read, logged, and kept as a key of 0 at frame 0, so no band is drawn.
TEST_F(GradientCell, ACountAbove64IsStoredAsZeroAtFrameZero) {
  zntest::LogCapture log;
  Held<ZnShader> shader = Read(Gradient(65, kTwoBands));
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(Drawn(*shader), "");
  ZnKeyframe *key = shader->GetRecord().Find(2051)->Get(0);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(*static_cast<uint32_t *>(key->GetData()), 0u);
  EXPECT_TRUE(log.contains("\"Count\" 65")) << log.all();
}

// One malformed record: the name used as the test's suffix, the record text, the bands expected,
// and a warning text or null when no warning is checked.
struct HostileCase {
  const char *name;
  std::string text;
  const char *bands;
  const char *warning;
};

class HostileGradient : public GradientCell, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileGradient, DrawsOnlyWholeTriplesOfPresentChannels) {
  zntest::LogCapture log;
  Held<ZnShader> shader = Read(GetParam().text);
  ASSERT_NE(shader, nullptr);
  // The update at time 0 makes the shader read the count and channels before drawing.
  shader->OnUpdate(0, 0);
  EXPECT_EQ(Drawn(*shader), GetParam().bands);
  // The warning text must appear at warning level.
  if (GetParam().warning)
    EXPECT_TRUE(log.contains(GetParam().warning, EB_LOG_WARNING)) << log.all();
}

// Count 4 keeps one whole triple, and 2 keeps none. Count 9 draws only the two triples that exist.
// When slot 1 is missing or holds four floats, only the second triple is drawn. A position in a
// colour slot, or a Count of F64, draws nothing.
INSTANTIATE_TEST_SUITE_P(
    Mends, HostileGradient,
    ::testing::Values(
        HostileCase{"CountNotOfTriples", Gradient(4, kTwoBands), "40..35:255,0,0>0,255,0", nullptr},
        HostileCase{"CountTooShort", Gradient(2, kTwoBands), "", nullptr},
        HostileCase{"CountBeyondTheChannels", Gradient(9, kTwoBands),
                    "40..35:255,0,0>0,255,0 35..24:0,0,255>255,255,255", nullptr},
        HostileCase{"MissingMiddle", Gradient(6, Colour(0, "255, 0, 0, 255") + Colour(2, "0, 255, 0, 255") +
                                                     Colour(3, "0, 0, 255, 255") + Position(4, "1.0") +
                                                     Colour(5, "255, 255, 255, 255")),
                    "40..24:0,0,255>255,255,255", nullptr},
        HostileCase{"PositionOfFourFloats",
                    Gradient(6, Colour(0, "255, 0, 0, 255") + Position(1, "0.3, 0, 0, 0", "\"F32\", 4") +
                                    Colour(2, "0, 255, 0, 255") + Colour(3, "0, 0, 255, 255") + Position(4, "1.0") +
                                    Colour(5, "255, 255, 255, 255")),
                    "40..24:0,0,255>255,255,255", "channel 2177"},
        HostileCase{"ColourAsPosition", Gradient(3, Position(0, "0.5") + Position(1, "1.0") + Position(2, "0.5")),
                    "", "channel 2176"},
        HostileCase{"CountOfAnotherType",
                    "Name { \"Gradient\" } Record { ZnxStaticInterpolator { Name { \"Count\" } LogicalId { 2051 } "
                    "Input { \"F64\", 1 } Output { \"F64\", 1 } Data { 3 } KeyframeList { } } " +
                        kTwoBands + "}",
                    "", "channel 2051"}),
    [](const ::testing::TestParamInfo<HostileCase> &info) { return info.param.name; });

// --- Undo state --------------------------------------------------------------
// Tried on a shader of the tests' own build of the class, made by the
// repository under an id of the tests so that it lives as any object does.

constexpr uint32_t kTestGradientId = 0x7E60;

// Builds the shader class under the tests' own id, so it is made and released as any repository
// object is.
class GradientCopyFactory : public CEBFactory {
public:
  CEBFactoryObject *CreateObject(uint32_t classId) override {
    // Null for every other id.
    if (classId != kTestGradientId)
      return nullptr;
    auto *shader = new ZnxGradientCellShader;
    // The new shader is returned with a reference added.
    shader->AddRef();
    return shader;
  }
  bool RegisterEntries() override {
    // The entry reads its default record from this stream. The stream is static, so it lives as
    // long as the entry.
    static CEBStringStream stream(ZnxGradientCellShader::DefaultRecordText());
    auto *entry = new ZnShaderEntry(kTestGradientId, "ZnTestGradientCopy", "Test gradient", "", &stream);
    *entry << 100 << 102 << 109 << kTestGradientId;
    return ebRegisterEntry(this, entry);
  }
};

class GradientUndo : public GradientCell {
protected:
  void SetUp() override {
    GradientCell::SetUp();
    // The factory is registered once per process. Later fixtures reuse the first result.
    static const bool registered = zntest::registerFactory<GradientCopyFactory>();
    ASSERT_TRUE(registered);
    shader = dynamic_cast<ZnxGradientCellShader *>(
        static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kTestGradientId, nullptr, 0)));
    ASSERT_NE(shader, nullptr);
    // Each reload signal adds one to reloads, which the signal reaches through its data pointer.
    reloadSignal = std::make_unique<CEBSignalF<ZnShader *>>(
        [](ZnShader *, uintptr_t data) { ++*reinterpret_cast<int *>(data); }, reinterpret_cast<uintptr_t>(&reloads));
    ZnShader::OnReloadConnectSignal(reloadSignal.get());
  }
  // The signal is disconnected before the fixture and its counter go away.
  void TearDown() override {
    ZnShader::OnReloadDisconnectSignalById(reloadSignal->GetId());
    // shader is null when a test has already released it.
    if (shader)
      shader->Release();
  }
  // The sheet's edit: the channels of two bands.
  void Edit() {
    // The old channels are released first, so the record holds only the two-band channels read
    // next.
    shader->ReleaseChannels();
    zntest::NodeTextReader reader(Record(6, kTwoBands));
    ASSERT_TRUE(shader->GetRecord().Read(reader.parser, 0));
    shader->Rebuild();
  }

  ZnxGradientCellShader *shader = nullptr;
  int reloads = 0;
  std::unique_ptr<CEBSignalF<ZnShader *>> reloadSignal;
};

TEST_F(GradientUndo, UndoAndRedoExchangeTheChannels) {
  // The state is taken before the edit, so undo brings back the default single white band.
  ZnxGradientState state(shader);
  Edit();
  ASSERT_EQ(Drawn(*shader), "40..35:255,0,0>0,255,0 35..24:0,0,255>255,255,255");
  // The undo and the redo each fire one reload signal.
  state.OnUndo();
  EXPECT_EQ(Drawn(*shader), "40..24:255,255,255>255,255,255");
  EXPECT_EQ(reloads, 1);
  state.OnRedo();
  EXPECT_EQ(Drawn(*shader), "40..35:255,0,0>0,255,0 35..24:0,0,255>255,255,255");
  EXPECT_EQ(reloads, 2);
  // The count follows its channel again after the exchange.
  const uint32_t three = 3;
  shader->GetRecord().Find(2051)->AddC(const_cast<uint32_t *>(&three), 500);
  shader->OnUpdate(500, 0);
  EXPECT_EQ(Drawn(*shader), "40..35:255,0,0>0,255,0");
}

TEST_F(GradientUndo, AnIdThatNowNamesAnotherObjectIsRefused) {
  ZnxGradientState state(shader);
  // The state keeps the shader's id. The shader is then released and a kDummyId object takes the
  // same id.
  const uint16_t id = shader->GetId();
  shader->Release();
  shader = nullptr;
  Held<ZnNode> stranger(dynamic_cast<ZnNode *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(2056, nullptr, 0))));
  ASSERT_NE(stranger, nullptr);
  stranger->SetId(id);
  const std::string before = zntest::Written(*stranger);
  zntest::LogCapture log;
  state.OnUndo();
  EXPECT_TRUE(log.contains("[ZnxGradientState]", EB_LOG_WARNING)) << log.all();
  // The refused undo leaves the stranger's written text unchanged and fires no reload.
  EXPECT_EQ(zntest::Written(*stranger), before);
  EXPECT_EQ(reloads, 0);
}

} // namespace
