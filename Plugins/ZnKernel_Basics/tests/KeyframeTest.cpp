/*
 * Tests the keyframe classes by reading keys from node text with ReadInstance and a class id, then
 * checking them through GetParameter. The ids 1792 to 1795 hold the type, the two tangents and the
 * broken flag. Type and broken are integers held in the pointer value, while the tangents point to
 * arrays of doubles, one per input value. The KeyframeTypes fixture clears the user layer's
 * DefaultInterpolationType after each test, so a choice set in one test cannot reach another.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BasicsKit.h"
#include "ChannelText.h"
#include "CEBRegistry.h"
#include "ZnKernel.h"

namespace {

using basics::Key;
using basics::ReadInstance;

// Parameter ids for GetParameter and SetParameter. 1796, used below, is none of them and reads as
// null.
constexpr uint32_t kType = 1792, kTangent1 = 1793, kTangent2 = 1794, kBroken = 1795;

using basics::Release;
using KeyPtr = std::unique_ptr<ZnKeyframe, Release>;

// Reads a parameter whose value is the pointer itself, as the type and broken flag are, as an
// integer.
uintptr_t Param(ZnKeyframe &key, uint32_t id) { return reinterpret_cast<uintptr_t>(key.GetParameter(id)); }

// Reads a tangent as the array of doubles it points to. Its length is the key's input count, so
// index 1 needs a count of at least 2.
const double *Tangent(ZnKeyframe &key, uint32_t id) { return static_cast<const double *>(key.GetParameter(id)); }

// Keys made while the user's choice is set, or unset (layer 0: the user's).
class KeyframeTypes : public ::testing::Test {
protected:
  // Clears layer 0, so the next key again sees no user choice.
  void TearDown() override { CEBRegistry::Clear("DefaultInterpolationType", 0); }
};

TEST_F(KeyframeTypes, NewKeysTakeTheUsersInterpolationChoiceAndCubicWithout) {
  const std::string text = "Input { \"F64\", 2 } Frame { 0.0 } Data { 1, 2 }";
  // With no choice set, class 1921 gives type 3, not broken, and zero tangents with one value per
  // input (count 2 here).
  KeyPtr unset(ReadInstance<ZnKeyframe>(1921, text));
  ASSERT_TRUE(unset);
  EXPECT_EQ(Param(*unset, kType), 3u);
  EXPECT_EQ(Param(*unset, kBroken), 0u);
  const double *t1 = Tangent(*unset, kTangent1);
  ASSERT_NE(t1, nullptr);
  EXPECT_EQ(t1[0], 0.0);
  EXPECT_EQ(t1[1], 0.0);

  // Sets the choice to 0 on the user layer, and the next key of class 1920 takes it. TearDown
  // removes it again.
  CEBRegistry::Setu32("DefaultInterpolationType", 0, 0);
  KeyPtr chosen(ReadInstance<ZnKeyframe>(1920, "Input { \"F32\", 1 } Frame { 0.0 } Data { 1 }"));
  ASSERT_TRUE(chosen);
  EXPECT_EQ(Param(*chosen, kType), 0u);
  // A plain key has no Type at all.
  KeyPtr plain(ReadInstance<ZnKeyframe>(112, text));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->GetParameter(kType), nullptr);
}

TEST(Keyframe, WrittenAndReadBackKeepsTypeTangentsAndBroken) {
  // Class 1922 is read with every optional part. Broken is the text "true" and reads back as 1.
  KeyPtr key(ReadInstance<ZnKeyframe>(
      1922, "Input { \"F64\", 2 } Frame { 40 } Data { 5, 6 } Type { 1 } Tangent 1 { 0.5, -1.25 } "
            "Tangent 2 { 2, 3 } Broken { \"true\" }"));
  ASSERT_TRUE(key);
  // Reading the written text must give every value back, which ties the writer to the reader.
  const std::string written = basics::Written(*key);
  EXPECT_NE(written.find("Broken"), std::string::npos) << written;
  KeyPtr back(ReadInstance<ZnKeyframe>(1922, written));
  ASSERT_TRUE(back) << written;
  EXPECT_EQ(back->GetClassId(), 1922u);
  EXPECT_EQ(back->GetFrame(), 40.0f);
  EXPECT_EQ(Param(*back, kType), 1u);
  EXPECT_EQ(Param(*back, kBroken), 1u);
  EXPECT_EQ(Tangent(*back, kTangent1)[0], 0.5);
  EXPECT_EQ(Tangent(*back, kTangent1)[1], -1.25);
  EXPECT_EQ(Tangent(*back, kTangent2)[0], 2.0);
  EXPECT_EQ(Tangent(*back, kTangent2)[1], 3.0);
}

TEST(Keyframe, OptionalAndBrokenTexts) {
  // Type without Broken: not broken.
  KeyPtr noBroken(ReadInstance<ZnKeyframe>(
      1921, "Input { \"F64\", 1 } Frame { 0 } Data { 1 } Type { 2 } Tangent 1 { 1 } Tangent 2 { 1 }"));
  ASSERT_TRUE(noBroken);
  EXPECT_EQ(Param(*noBroken, kType), 2u);
  EXPECT_EQ(Param(*noBroken, kBroken), 0u);
  // A Type without its tangents, or tangents short of the count, fail.
  EXPECT_EQ(ReadInstance<ZnKeyframe>(1921, "Input { \"F64\", 1 } Frame { 0 } Data { 1 } Type { 2 }"), nullptr);
  // The input count is 2 but each tangent has one value, so the read returns null.
  EXPECT_EQ(ReadInstance<ZnKeyframe>(
                1921, "Input { \"F64\", 2 } Frame { 0 } Data { 1, 2 } Type { 2 } Tangent 1 { 1 } Tangent 2 { 1 }"),
            nullptr);
}

TEST(Keyframe, ParametersBeyondTheFourAndTangentsBeforeReading) {
  KeyPtr key(ReadInstance<ZnKeyframe>(1921, "Input { \"F64\", 2 } Frame { 0 } Data { 1, 2 }"));
  ASSERT_TRUE(key);
  // Reading an unknown id gives null, and setting it below must leave the four known parameters as
  // set.
  EXPECT_EQ(key->GetParameter(1796), nullptr);
  key->SetParameter(1796, reinterpret_cast<void *>(uintptr_t(7)));
  key->SetParameter(kType, reinterpret_cast<void *>(uintptr_t(2)));
  key->SetParameter(kBroken, reinterpret_cast<void *>(uintptr_t(1)));
  double slopes[2] = {4, 5};
  key->SetParameter(kTangent2, slopes);
  EXPECT_EQ(Param(*key, kType), 2u);
  EXPECT_EQ(Param(*key, kBroken), 1u);
  EXPECT_EQ(Tangent(*key, kTangent2)[1], 5.0);
  // Tangent 1 was never set and keeps the zeros it was read with.
  EXPECT_EQ(Tangent(*key, kTangent1)[1], 0.0);

  // A key the factory made but nobody read: setting a tangent makes its
  // arrays instead of writing through null.
  CEBRepositoryEntry *entry = CEBRepository::GetEntry(1921);
  ASSERT_NE(entry, nullptr);
  KeyPtr unread(dynamic_cast<ZnKeyframe *>(entry->GetFactory()->CreateObject(1921)));
  ASSERT_TRUE(unread);
  unread->SetParameter(kTangent1, slopes);
  unread->SetParameter(kTangent2, slopes);
  // Even unread, the key reports type 3, the same as a read key with no user choice.
  EXPECT_EQ(Param(*unread, kType), 3u);
}

TEST(Keyframe, ReadAgainTakesTheNewCount) {
  KeyPtr key(ReadInstance<ZnKeyframe>(
      1921, "Input { \"F64\", 1 } Frame { 0 } Data { 1 } Type { 3 } Tangent 1 { 9 } Tangent 2 { 9 }"));
  ASSERT_TRUE(key);
  // Count 3 replaces the earlier count 1, so after this read each tangent must hold three values.
  CEBStringStream stream("Input { \"F64\", 3 } Frame { 0 } Data { 1, 2, 3 } Type { 3 } Tangent 1 { 1, 2, 3 } "
                         "Tangent 2 { 4, 5, 6 }");
  CEBNodeParser parser(&stream, true, true);
  ASSERT_TRUE(key->OnRead(parser, 0));
  // Index 2 exists only if the second read resized both arrays to the new count.
  EXPECT_EQ(Tangent(*key, kTangent1)[2], 3.0);
  EXPECT_EQ(Tangent(*key, kTangent2)[2], 6.0);
}

} // namespace
