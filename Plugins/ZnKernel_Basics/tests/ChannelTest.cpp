/*
 * Reads channels of many classes from text built with ChannelText and Key, and checks how each
 * evaluates. It covers keyed interpolation (hold, linear, cubic with written or neighbour-derived
 * slopes), unit conversions, colour clamping, code tables for blend modes and jitter sets, static
 * and stepped channels, output signals, refused shapes and the class of new keys. ChannelPtr owns
 * each channel and calls Release. Output and Input read the converted output and the stored input
 * into vectors of the requested count.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BasicsKit.h"
#include "ChannelText.h"
#include "SZnJitter2d.h"
#include "ZnKernel.h"
#include "pxwDrawState.h"

namespace {

using basics::ChannelText;
using basics::F64Key;
using basics::Key;

using basics::Release;
using ChannelPtr = std::unique_ptr<ZnInterpolator, Release>;

ChannelPtr Read(uint32_t classId, const std::string &text) {
  // A refused text yields null, which leaves the ChannelPtr empty for ASSERT_TRUE to catch.
  return ChannelPtr(basics::ReadInstance<ZnInterpolator>(classId, text));
}

// count must cover the channel's whole output, because EvaluateOutput writes into the buffer
// unchecked.
template <class T> std::vector<T> Output(ZnInterpolator &ip, float time, std::size_t count) {
  std::vector<T> out(count);
  ip.EvaluateOutput(time, out.data());
  return out;
}

template <class T> std::vector<T> Input(ZnInterpolator &ip, float time, std::size_t count) {
  std::vector<T> out(count);
  ip.EvaluateInput(time, out.data());
  return out;
}

double At(ZnInterpolator &ip, float time) { return Output<double>(ip, time, 1)[0]; }

const double *Tangents(ZnKeyframe *key, uint32_t which) {
  return static_cast<const double *>(key->GetParameter(which));
}

constexpr const char *kF64 = "\"F64\", 1";

TEST(KeyedChannel, HoldLinearCubicAndOtherTypes) {
  struct Case {
    uint32_t firstType;
    float time;
    double expected;
  };
  // A smooth step of type 3 at 2.5 ms: u = 0.25 gives 3u² - 2u³ = 0.15625, times 10 is 1.5625.
  const Case cases[] = {
      {2, 5.0f, 5.0},  {2, -3.0f, 0.0}, {2, 12.0f, 10.0}, // straight line, and both ends held
      {1, 9.9f, 0.0},  {1, 10.0f, 10.0},                  // hold until the next key
      {3, 5.0f, 5.0},  {3, 2.5f, 1.5625},                 // flat slopes: the smooth step
      {0, 5.0f, 0.0},  {7, 15.0f, 10.0},                  // unknown type: the first value
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.firstType << " at " << c.time);
    // The first key is at 0 with value 0 and the case's type, the second at 10 with value 10 and
    // type 2, and the default is -1.
    ChannelPtr ip = Read(1889, ChannelText(kF64, kF64, "-1", F64Key(0, 0, c.firstType) + F64Key(10, 10, 2)));
    ASSERT_TRUE(ip);
    EXPECT_NEAR(At(*ip, c.time), c.expected, 1e-9);
  }
  // Without keys: the default; the float class alike in single precision.
  ChannelPtr empty = Read(1889, ChannelText(kF64, kF64, "-1"));
  ASSERT_TRUE(empty);
  EXPECT_EQ(At(*empty, 3.0f), -1.0);
  ChannelPtr f32 = Read(1888, ChannelText("\"F32\", 1", "\"F32\", 1", "0",
                                          Key("ZnxBasicF32Keyframe", "\"F32\", 1", 0, "0",
                                              "Type { 2 } Tangent 1 { 0 } Tangent 2 { 0 }") +
                                              Key("ZnxBasicF32Keyframe", "\"F32\", 1", 10, "1")));
  ASSERT_TRUE(f32);
  // Linear from 0 to 1 over 10 ms, so 2.5 ms gives 0.25.
  EXPECT_FLOAT_EQ(Output<float>(*f32, 2.5f, 1)[0], 0.25f);
}

// A cubic segment leaves its first key along that key's outgoing tangent
// ("Tangent 2") and reaches the next along the next's incoming one
// ("Tangent 1"), each in value per segment.
TEST(KeyedChannel, CubicKeysWithSplitTangentsUseTheOutgoingAndTheIncomingOne) {
  auto cubic = [](float frame, double value, double in, double out) {
    return Key("ZnxBasicF64Keyframe", kF64, frame, std::to_string(value),
               "Type { 3 } Tangent 1 { " + std::to_string(in) + " } Tangent 2 { " + std::to_string(out) + " }");
  };
  ChannelPtr ip =
      Read(1889, ChannelText(kF64, kF64, "0", cubic(0, 0, 1, 4) + cubic(10, 10, -2, 6) + cubic(20, 0, 8, -3)));
  ASSERT_TRUE(ip);
  struct Case {
    float time;
    double expected;
  };
  // 0 to 10: 4u + 24u^2 - 18u^3; 10 to 20: 10 + 6u - 50u^2 + 34u^3.
  const Case cases[] = {{0, 0},      {2.5f, 2.21875}, {5, 5.75},  {10, 10},
                        {15, 4.75}, {17.5f, 0.71875}, {20, 0}, {30, 0}};
  for (const Case &c : cases)
    EXPECT_NEAR(At(*ip, c.time), c.expected, 1e-9) << "at " << c.time;
}

TEST(KeyedChannel, SlopesOfCubicKeysFollowTheirNeighboursButNotWhileReading) {
  const std::string cubic = "Type { 3 } Tangent 1 { 7 } Tangent 2 { 7 }";
  const std::string keys = Key("ZnxBasicF64Keyframe", kF64, 0, "0", cubic) +
                           Key("ZnxBasicF64Keyframe", kF64, 10, "10", cubic) +
                           Key("ZnxBasicF64Keyframe", kF64, 40, "0", cubic);
  ChannelPtr ip = Read(1889, ChannelText(kF64, kF64, "0", keys));
  ASSERT_TRUE(ip);
  // Read from a file: the written slopes stay.
  EXPECT_EQ(Tangents(ip->Get(10), 1793)[0], 7.0);

  // A new key at 20 (cubic by default) between 10 and 40.
  double value = 30;
  // The new key has to lie strictly between two cubic keys for its slopes to be derived.
  ASSERT_NE(ip->AddC(&value, 20), nullptr);
  // The new key: slope (0 - 10) / (40 - 10) per ms, over 10 and 20 ms.
  EXPECT_NEAR(Tangents(ip->Get(20), 1793)[0], -10.0 / 3.0, 1e-12);
  EXPECT_NEAR(Tangents(ip->Get(20), 1794)[0], -20.0 / 3.0, 1e-12);
  // Its predecessor at 10 now sees 0 and 30: slope 1.5 per ms.
  EXPECT_NEAR(Tangents(ip->Get(10), 1793)[0], 15.0, 1e-12);
  EXPECT_NEAR(Tangents(ip->Get(10), 1794)[0], 15.0, 1e-12);
  // The last key has no successor: untouched.
  EXPECT_EQ(Tangents(ip->Get(40), 1793)[0], 7.0);

  // Removing 20 gives 10 its slopes from 0 and 40 again.
  ip->Delete(20.0f);
  // With 20 gone, the key at 10 sits between values 0 and 0, so its slope becomes 0.
  EXPECT_NEAR(Tangents(ip->Get(10), 1794)[0], 0.0, 1e-12);
  // Changing the key at 10 re-slopes nothing else that lacks both neighbours.
  value = 5;
  // AddC at an existing time changes the key there rather than adding one.
  ip->AddC(&value, 10);
  EXPECT_EQ(Tangents(ip->Get(40), 1793)[0], 7.0);
}

TEST(KeyedChannel, PlainKeysCountAsCubicWithFlatSlopesAndAreNeverWritten) {
  const std::string keys = Key("ZnKeyframe", kF64, 0, "0") + Key("ZnKeyframe", kF64, 10, "10") +
                           Key("ZnKeyframe", kF64, 20, "0");
  ChannelPtr ip = Read(1889, ChannelText(kF64, kF64, "0", keys));
  ASSERT_TRUE(ip);
  EXPECT_NEAR(At(*ip, 5.0f), 5.0, 1e-9);
  double value = 4;
  ASSERT_NE(ip->AddC(&value, 15), nullptr); // neighbours are plain keys
  ip->Delete(15.0f);
  ip->Delete(10.0f);
  // Plain keys carry no tangent parameter, even after their neighbours change.
  EXPECT_EQ(ip->Get(0)->GetParameter(1793), nullptr);
  EXPECT_EQ(basics::Written(*ip).find("Tangent"), std::string::npos);
}

TEST(KeyedChannel, UnitConversions) {
  // Field of view: degrees in, radians out, both clamped.
  for (const auto &[degrees, in, out] : {std::tuple{0.0, 0.1, 0.001745}, std::tuple{180.0, 179.9, 3.139847},
                                         std::tuple{40.0, 40.0, 40.0 * 0.017453292519943295}}) {
    for (uint32_t classId : {1892u, 1895u}) {
      const char *keyClass = classId == 1892 ? "ZnxFOVKeyframe" : "ZnxStaticFOVKeyframe";
      ChannelPtr fov = Read(classId, ChannelText(kF64, kF64, "40", Key(keyClass, kF64, 0, std::to_string(degrees))));
      ASSERT_TRUE(fov);
      EXPECT_DOUBLE_EQ(Input<double>(*fov, 0, 1)[0], in);
      EXPECT_DOUBLE_EQ(At(*fov, 0), out);
    }
  }
  // Strictly positive.
  for (uint32_t classId : {1893u, 1896u}) {
    ChannelPtr positive = Read(classId, ChannelText(kF64, kF64, "-2"));
    ASSERT_TRUE(positive);
    // A default of -2 is raised to the floor of 0.0001.
    EXPECT_EQ(At(*positive, 0), 0.0001);
  }
  // Degrees to radians, every component, unclamped.
  ChannelPtr angles = Read(1890, ChannelText("\"F64\", 2", "\"F64\", 2", "180, -360"));
  ASSERT_TRUE(angles);
  const std::vector<double> radians = Output<double>(*angles, 0, 2);
  EXPECT_DOUBLE_EQ(radians[0], M_PI);
  EXPECT_DOUBLE_EQ(radians[1], -2 * M_PI);
  EXPECT_EQ(Input<double>(*angles, 0, 2)[0], 180.0);
}

TEST(KeyedChannel, ColoursComeOutWithinZeroAndOne) {
  // 128 / 255 ≈ 0.5019608, and the input keeps the bytes themselves.
  ChannelPtr color = Read(1891, ChannelText("\"U8\", 3", "\"F32\", 3", "255, 128, 0"));
  ASSERT_TRUE(color);
  const std::vector<float> rgb = Output<float>(*color, 0, 3);
  EXPECT_EQ(rgb[0], 1.0f);
  EXPECT_FLOAT_EQ(rgb[1], 0.5019608f);
  EXPECT_EQ(rgb[2], 0.0f);
  EXPECT_EQ(Input<uint8_t>(*color, 0, 3), (std::vector<uint8_t>{255, 128, 0}));

  // A cubic segment with a steep slope overshoots and is clamped.
  const std::string steep = "Type { 3 } Tangent 1 { 0 } Tangent 2 { 4 }";
  ChannelPtr overshoot = Read(1891, ChannelText("\"U8\", 1", "\"F32\", 1", "0",
                                                Key("ZnxColorKeyframe", "\"U8\", 1", 0, "200", steep) +
                                                    Key("ZnxColorKeyframe", "\"U8\", 1", 10, "255", steep)));
  ASSERT_TRUE(overshoot);
  EXPECT_EQ(Output<float>(*overshoot, 5, 1)[0], 1.0f);
}

TEST(CodeChannel, BlendModesAndJitterSets) {
  struct Blend {
    int code;
    PXWBLENDMODE mode;
  };
  const Blend blends[] = {
      {1, {1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, 0x8006}}, {2, {1, GL_DST_COLOR, GL_ZERO, 0x8006}},
      {4, {1, GL_ONE, GL_ONE, 0x800A}}, {6, {1, GL_ONE, GL_ONE, 0x8008}}, {9, {0, 0, 0, 0x8006}},
  };
  for (const Blend &b : blends) {
    ChannelPtr ip = Read(1823, ChannelText("\"U8\", 1", "\"BLENDMODE\", 1", std::to_string(b.code)));
    ASSERT_TRUE(ip);
    PXWBLENDMODE mode;
    // Filling with 0xAB makes any byte the evaluation leaves unwritten show up in the checks.
    std::memset(&mode, 0xAB, sizeof mode);
    ip->EvaluateOutput(0, &mode);
    SCOPED_TRACE(b.code);
    EXPECT_EQ(mode.enabled, b.mode.enabled);
    EXPECT_EQ(mode.srcFactor, b.mode.srcFactor);
    EXPECT_EQ(mode.dstFactor, b.mode.dstFactor);
    EXPECT_EQ(mode.equation, b.mode.equation);
    // The unused bytes take part in comparisons of blend modes.
    const auto *bytes = reinterpret_cast<const uint8_t *>(&mode);
    EXPECT_EQ(bytes[1] | bytes[2] | bytes[3], 0);
  }
  // The jitter channel of the application's scene declares "U32" x 1: its
  // own buffer and a caller's, made for its output, hold the whole address
  // all the same.
  for (const auto &[code, set] : {std::pair{7, &g_Jitter1}, std::pair{8, &g_Jitter8}, std::pair{16, &g_Jitter16}}) {
    ChannelPtr ip = Read(1822, ChannelText("\"U8\", 1", "\"U32\", 1", std::to_string(code)));
    ASSERT_TRUE(ip);
    ip->SetOutputDataE(0);
    void *own = ip->NewOutputData();
    void *made = ip->CopyOutputDataE(0, nullptr);
    ASSERT_TRUE(own && made);
    ip->EvaluateOutput(0, own);
    for (const void *buffer : {ip->GetOutputData(), own, made}) {
      const SZnJitter2d *out = nullptr;
      // memcpy reads the stored pointer without assuming the buffer is aligned for one.
      std::memcpy(&out, buffer, sizeof out);
      ASSERT_EQ(out, set) << code;
      EXPECT_EQ(out->count, set->count);
    }
    // Both buffers, the one from NewOutputData and the one from CopyOutputDataE, go back through
    // DeleteOutputData.
    ip->DeleteOutputData(own);
    ip->DeleteOutputData(made);
    EXPECT_NE(basics::Written(*ip).find("Output { \"U32\", 1 }"), std::string::npos);
  }
}

TEST(StaticChannel, FirstValuesAspectRatiosAndSteps) {
  ChannelPtr aspect = Read(1810, ChannelText("\"U32\", 2", kF64, "768, 576"));
  ASSERT_TRUE(aspect);
  // 768 / 576 ≈ 1.3333, read at any time.
  EXPECT_DOUBLE_EQ(At(*aspect, 99), 768.0 / 576.0);
  ChannelPtr flat = Read(1810, ChannelText("\"U32\", 2", kF64, "768, 0"));
  ASSERT_TRUE(flat);
  // A zero height gives an aspect of 1 rather than a division.
  EXPECT_EQ(At(*flat, 0), 1.0);

  // A static channel: its first key, whatever the time.
  ChannelPtr still = Read(1811, ChannelText("\"F64\", 2", "\"F64\", 2", "1, 2",
                                            Key("ZnKeyframe", "\"F64\", 2", 500, "3, 4")));
  ASSERT_TRUE(still);
  EXPECT_EQ(Output<double>(*still, -100, 2), (std::vector<double>{3, 4}));
  // With a null buffer the channel allocates the output, and the caller frees it as F64 data.
  void *made = still->EvaluateOutput(0, nullptr);
  ASSERT_NE(made, nullptr);
  CEBData::DeleteData(CEBData::TypeF64, made);

  // Constant and linear; linear steps on values other than float and double.
  const std::string keys = Key("ZnKeyframe", "\"U8\", 1", 0, "0") + Key("ZnKeyframe", "\"U8\", 1", 10, "100");
  for (uint32_t classId : {1812u, 1832u}) {
    ChannelPtr bytes = Read(classId, ChannelText("\"U8\", 1", "\"U8\", 1", "0", keys));
    ASSERT_TRUE(bytes);
    // On bytes both classes hold the first key's 0 up to 10 ms.
    EXPECT_EQ(Output<uint8_t>(*bytes, 5, 1)[0], 0);
    EXPECT_EQ(Output<uint8_t>(*bytes, 10, 1)[0], 100);
  }
  ChannelPtr line = Read(1832, ChannelText(kF64, kF64, "0", Key("ZnKeyframe", kF64, 0, "0") +
                                                                Key("ZnKeyframe", kF64, 10, "10")));
  ASSERT_TRUE(line);
  // Class 1832 interpolates doubles linearly: 2.5 ms of the way from 0 to 10 gives 2.5.
  EXPECT_DOUBLE_EQ(At(*line, 2.5f), 2.5);
}

// Counts the announcements of one channel, which owns it.
class Recorder : public CEBBaseSignal<float, void *, void *> {
public:
  Recorder() : CEBBaseSignal(0) {}
  void Emit(float, void *before, void *after) override {
    ++calls;
    // before and after point to doubles because the channel's output is one F64.
    previous = *static_cast<double *>(before);
    current = *static_cast<double *>(after);
  }
  int calls = 0;
  double previous = -1, current = -1;
};

TEST(SignalingChannel, AnnouncesEachChangeOfItsOwnOutputOnce) {
  ChannelPtr ip = Read(1819, ChannelText(kF64, kF64, "1"));
  ASSERT_TRUE(ip);
  auto *recorder = new Recorder;
  ip->OnEvaluateOutputConnectSignal(recorder);
  ip->SetOutputDataE(0);
  // The second SetOutputDataE at the same time leaves the output unchanged, so no second call is
  // made.
  ip->SetOutputDataE(0);
  EXPECT_EQ(recorder->calls, 1);
  EXPECT_EQ(recorder->previous, 0.0);
  EXPECT_EQ(recorder->current, 1.0);
  double other = 0;
  // Evaluating into a caller's buffer is not announced; only the channel's own output is.
  ip->EvaluateOutput(0, &other);
  EXPECT_EQ(recorder->calls, 1);
}

TEST(ChannelShapes, ClassesRefuseShapesTheyCannotEvaluate) {
  struct Case {
    uint32_t classId;
    const char *input;
    const char *output;
  };
  const Case refused[] = {
      {1889, "\"F32\", 3", "\"F32\", 3"}, {1889, "\"F64\", 3", "\"F64\", 2"}, {1888, "\"F64\", 1", "\"F64\", 1"},
      {1892, "\"F64\", 2", "\"F64\", 2"}, {1893, "\"F32\", 1", "\"F64\", 1"}, {1891, "\"U8\", 3", "\"F32\", 1"},
      {1891, "\"F32\", 1", "\"F32\", 1"}, {1810, "\"U32\", 1", "\"F64\", 1"}, {1823, "\"U8\", 1", "\"U8\", 1"},
      {1822, "\"U32\", 1", "\"U32\", 1"}, {1811, "\"F64\", 3", "\"F64\", 1"}, {1812, "\"U8\", 1", "\"F64\", 1"},
  };
  for (const Case &c : refused) {
    zntest::LogCapture log;
    EXPECT_FALSE(Read(c.classId, ChannelText(c.input, c.output, ""))) << c.classId << " " << c.input;
    // Every refusal is logged with the same message.
    EXPECT_TRUE(log.contains("cannot evaluate channel [c]")) << log.all();
  }
}

TEST(ChannelShapes, NewKeysFitTheirChannel) {
  struct Case {
    uint32_t classId;
    const char *shape;
    const char *outShape;
    uint32_t keyClass;
  };
  const Case cases[] = {
      {1889, "\"F64\", 3", "\"F64\", 3", 1921}, {1888, "\"F32\", 2", "\"F32\", 2", 1920},
      {1891, "\"U8\", 3", "\"F32\", 3", 1923},  {1894, "\"F64\", 2", "\"F64\", 2", 1926},
      {1895, kF64, kF64, 1927},                  {1812, "\"S32\", 2", "\"S32\", 2", 112},
      {1811, "\"STRING\", 1", "\"STRING\", 1", 112}, {1810, "\"U32\", 2", kF64, 112},
  };
  for (const Case &c : cases) {
    ChannelPtr ip = Read(c.classId, ChannelText(c.shape, c.outShape, ""));
    ASSERT_TRUE(ip) << c.classId;
    ZnKeyframe *key = ip->NewKeyframe();
    ASSERT_NE(key, nullptr) << c.classId;
    EXPECT_EQ(key->GetClassId(), c.keyClass);
    // A new key takes the channel's input type and count and starts at frame 0. The caller owns it
    // and releases it.
    EXPECT_EQ(key->GetType(), ip->GetInputType());
    EXPECT_EQ(key->GetCount(), ip->GetInputDim());
    EXPECT_EQ(key->GetFrame(), 0.0f);
    key->Release();
  }
}

} // namespace
