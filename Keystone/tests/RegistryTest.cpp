/*
 * Exercises CEBRegistry, a store of named keys whose values sit in numbered layers, through gtest
 * cases that each run on a fresh set of keys. The fixture installs the standard type table before
 * every case and bumps a run counter that key() appends to each name, so cases never share keys
 * made through key(). U32Listener connects a member-function signal carrying a data word to a key
 * and records every previous and current pair it hears; its destructor disconnects by that same
 * name and data. The cases check layering, change notification, typing by the first value, refusal
 * of mismatched values, and how getters of other types read a value.
 */
#include "CEBData.h"
#include "CEBRegistry.h"
#include "StandardTypeTable.h"
#include "kit/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Keys live as long as the library: every run of a test uses keys of its own.
class Registry : public ::testing::Test {
protected:
  // Runs before each case: installing the type table first lets typed sets succeed, and the
  // increment gives this case a run number no earlier case used.
  void SetUp() override {
    installStandardTypeTable();
    ++m_Run;
  }
  // Appends a dot and the run number to the name, so the same name in two cases names two
  // different keys.
  static CEBString key(const char *name) { return CEBString(name) + "." + CEBString(m_Run); }
  static inline int m_Run = 0;
};

// Hears the changes of a U32 key while it lives.
class U32Listener {
public:
  U32Listener() = default;
  // Copying is removed because each connected signal keeps this listener's address.
  U32Listener(const U32Listener &) = delete;
  U32Listener &operator=(const U32Listener &) = delete;
  // Removes each connection this listener made, by name and data, so the registry keeps no signal
  // that calls into a destroyed listener.
  ~U32Listener() {
    for (const auto &[name, data] : m_Connected)
      CEBRegistry::DisconnectByData(name, data);
  }
  // The signal hands OnChanged the key's previous and current value pointers plus data; the pair
  // is remembered for the destructor.
  void Connect(const CEBString &name, uintptr_t data) {
    CEBRegistry::Connect(name, new CEBSignalM<U32Listener, void *, void *>(this, &U32Listener::OnChanged, data));
    m_Connected.emplace_back(name, data);
  }
  // Reads both pointers as uint32_t, so it suits U32 keys only; on a key that had no value the
  // cases expect previous to read as 0.
  void OnChanged(void *previous, void *current, uintptr_t data) {
    heard.emplace_back(*static_cast<uint32_t *>(previous), *static_cast<uint32_t *>(current));
    datas.push_back(data);
  }
  std::vector<std::pair<uint32_t, uint32_t>> heard;
  std::vector<uintptr_t> datas;

private:
  std::vector<std::pair<CEBString, uintptr_t>> m_Connected;
};

using Heard = std::vector<std::pair<uint32_t, uint32_t>>;

TEST_F(Registry, TheLowestLayerHoldingAValueIsCurrent) {
  U32Listener listener;
  CEBRegistry::SetDefaultu32(key("Layers.K"), 5);
  // A second default does not replace the first, so the value stays 5.
  CEBRegistry::SetDefaultu32(key("Layers.K"), 7);
  EXPECT_EQ(CEBRegistry::Getu32(key("Layers.K")), 5u);
  listener.Connect(key("Layers.K"), 1);

  // The differently cased name reaches the same key; layer 3 now holds the lowest-numbered value,
  // so current goes from 5 to 9 and that one change is heard.
  CEBRegistry::Setu32(key("LAYERS.k"), 3, 9);
  EXPECT_EQ(CEBRegistry::Getu32(key("Layers.K")), 9u);
  EXPECT_EQ(listener.heard, (Heard{{5, 9}}));
  CEBRegistry::Setu32(key("Layers.K"), 0, 9); // same current value
  CEBRegistry::Clear(key("Layers.K"), 0);     // layer 3 still gives 9
  EXPECT_EQ(listener.heard.size(), 1u);
  // With layers 0 and 3 empty the default is current again, and the change from 9 to 5 is
  // announced.
  CEBRegistry::Clear(key("Layers.K"), 3);
  EXPECT_EQ(listener.heard, (Heard{{5, 9}, {9, 5}}));
  CEBRegistry::Setu32(key("Layers.K"), 4, 11); // below the default
  EXPECT_EQ(CEBRegistry::Getu32(key("Layers.K")), 11u);
  CEBRegistry::Setu32(key("Layers.K"), 5, 12); // shadowed by layer 4
  EXPECT_EQ(listener.heard.back(), std::make_pair(5u, 11u));
  // Three changes in all: 5 to 9, 9 to 5 and 5 to 11; setting layer 5 is not heard because it
  // leaves the current value at 11.
  EXPECT_EQ(listener.heard.size(), 3u);
}

TEST_F(Registry, ClearingTheOnlyLayerKeepsTheValue) {
  U32Listener listener;
  CEBRegistry::Setu32(key("Only.K"), 3, 4);
  listener.Connect(key("Only.K"), 0);
  // Clearing the last layer that holds a value leaves it current instead of emptying the key, so
  // no change is announced.
  CEBRegistry::Clear(key("Only.K"), 3);
  EXPECT_EQ(CEBRegistry::Getu32(key("Only.K")), 4u);
  EXPECT_TRUE(listener.heard.empty());
}

TEST_F(Registry, MissingKeysGiveNothingAndAreNotCreated) {
  EXPECT_STREQ(CEBRegistry::Getstr(key("Missing.K")), "");
  EXPECT_EQ(CEBRegistry::Getu32(key("Missing.K")), 0u);
  EXPECT_EQ(CEBRegistry::Get(key("Missing.K")), nullptr);
  EXPECT_EQ(CEBRegistry::GetC(key("Missing.K")), nullptr);
  uint32_t variable = 3;
  // Copy on a missing key returns null, and the calls that follow must not create the key either.
  EXPECT_EQ(CEBRegistry::Copy(key("Missing.K"), &variable), nullptr);
  CEBRegistry::Synchronize(key("Missing.K"), &variable);
  CEBRegistry::Clear(key("Missing.K"), 0);
  EXPECT_FALSE(CEBRegistry::Exists(key("Missing.K")));
}

TEST_F(Registry, ConnectMakesAnUntypedKeyThatTheFirstValueTypes) {
  U32Listener listener;
  // Connect alone creates the key, with type 0 and no value.
  listener.Connect(key("Untyped.K"), 0);
  EXPECT_TRUE(CEBRegistry::Exists(key("Untyped.K")));
  EXPECT_EQ(CEBRegistry::Get(key("Untyped.K")), nullptr);
  EXPECT_EQ(CEBRegistry::GetType(key("Untyped.K")), 0u);
  CEBRegistry::SetDefaultu32(key("Untyped.K"), 6);
  EXPECT_EQ(CEBRegistry::GetType(key("Untyped.K")), CEBData::TypeU32);
  // The first default types the key as U32 and is heard as a change from 0 to 6.
  EXPECT_EQ(listener.heard, (Heard{{0, 6}}));
}

TEST_F(Registry, DisconnectByDataTakesTheFirstOfTwo) {
  U32Listener first;
  U32Listener second;
  CEBRegistry::Setu32(key("Twice.K"), 3, 1);
  first.Connect(key("Twice.K"), 42);
  second.Connect(key("Twice.K"), 42);
  // Both connections carry data 42; one call removes only the one made first, so just the second
  // listener hears the next change.
  CEBRegistry::DisconnectByData(key("Twice.K"), 42);
  CEBRegistry::Setu32(key("Twice.K"), 3, 2);
  EXPECT_TRUE(first.heard.empty());
  EXPECT_EQ(second.heard, (Heard{{1, 2}}));
  EXPECT_EQ(second.datas, (std::vector<uintptr_t>{42}));
}

TEST_F(Registry, SynchronizeKeepsAVariableEqual) {
  CEBRegistry::SetDefault2f32(key("Sync.K"), 1.0f, 2.0f);
  float variable[2] = {0, 0};
  // Synchronize copies the current value into the variable at once and on each change; its data
  // word is the variable's address, which is why the disconnect below passes that address.
  CEBRegistry::Synchronize(key("Sync.K"), variable);
  EXPECT_EQ(variable[1], 2.0f);
  CEBRegistry::Set2f32(key("Sync.K"), 0, 3.0f, 4.0f);
  EXPECT_EQ(variable[0], 3.0f);
  EXPECT_EQ(variable[1], 4.0f);
  CEBRegistry::DisconnectByData(key("Sync.K"), reinterpret_cast<uintptr_t>(variable));
  CEBRegistry::Set2f32(key("Sync.K"), 0, 5.0f, 6.0f);
  // After the disconnect the variable keeps 3 and 4.
  EXPECT_EQ(variable[0], 3.0f);
}

TEST_F(Registry, TheFirstValueFixesTypeAndDimension) {
  CEBRegistry::Set2f32(key("Pair.K"), 3, 1.0f, 2.0f);
  EXPECT_EQ(CEBRegistry::GetType(key("Pair.K")), CEBData::TypeF32);
  EXPECT_EQ(CEBRegistry::GetDim(key("Pair.K")), 2u);
  EXPECT_EQ(CEBRegistry::Getf32(key("Pair.K")), 1.0f);
  // Get returns the stored block itself, whose address stays fixed while later sets overwrite it
  // in place.
  auto *current = static_cast<float *>(CEBRegistry::Get(key("Pair.K")));
  EXPECT_EQ(current[1], 2.0f);
  // The block stays the same and follows every change.
  CEBRegistry::Set2f32(key("Pair.K"), 3, 7.0f, 8.0f);
  EXPECT_EQ(current[1], 8.0f);
  // GetC returns a separate copy that the caller owns and frees with DeleteData for the key's
  // type.
  void *copy = CEBRegistry::GetC(key("Pair.K"));
  ASSERT_NE(copy, current);
  EXPECT_EQ(static_cast<float *>(copy)[0], 7.0f);
  CEBData::DeleteData(CEBData::TypeF32, copy);
}

TEST_F(Registry, AValueOfAnotherTypeOrDimensionIsRefused) {
  zntest::LogCapture log;
  U32Listener listener;
  CEBRegistry::SetDefaultu32(key("Strict.K"), 5);
  listener.Connect(key("Strict.K"), 0);
  // Each of these four sets differs in type, dimension or both from a U32 key of one component;
  // each is refused with a warning naming the key in brackets, so the value stays 5 and nothing is
  // heard.
  CEBRegistry::Setf32(key("Strict.K"), 3, 1.5f);
  CEBRegistry::Set2u32(key("Strict.K"), 3, 1, 2);
  CEBRegistry::Setstr(key("Strict.K"), 3, "text");
  uint32_t three[3] = {1, 2, 3};
  CEBRegistry::SetC(key("Strict.K"), CEBData::TypeU32, 3, 3, three);
  EXPECT_EQ(CEBRegistry::Getu32(key("Strict.K")), 5u);
  EXPECT_TRUE(listener.heard.empty());
  EXPECT_EQ(log.count(EB_LOG_WARNING, (CEBString("[") + key("Strict.K") + "]").GetView()), 4) << log.all();
  // A key with one component refuses a value with fewer too.
  CEBRegistry::Set2u16(key("Strict.Pair"), 3, 1, 2);
  // One component against a key of two is refused as well, so element 0 stays 1.
  CEBRegistry::Setu16(key("Strict.Pair"), 3, 9);
  EXPECT_EQ(static_cast<uint16_t *>(CEBRegistry::Get(key("Strict.Pair")))[0], 1);
  // A type the table cannot make never types the key.
  CEBRegistry::SetC(key("Strict.None"), 25, 1, 3, three);
  EXPECT_EQ(CEBRegistry::GetType(key("Strict.None")), 0u);
  EXPECT_EQ(CEBRegistry::Get(key("Strict.None")), nullptr);
}

TEST_F(Registry, GettersOfOtherTypesNeverReadPastTheValue) {
  CEBRegistry::SetDefaultu32("Getters.U32", 0xFFFFFFFFu);
  // A getter whose type has the stored type's size returns the bytes unchanged, so 0xFFFFFFFF read
  // as signed is -1.
  EXPECT_EQ(CEBRegistry::Gets32("Getters.U32"), -1); // same size: the bytes
  // An eight-byte getter on a four-byte value returns 0.0 instead of reading beyond the value; the
  // string getter likewise returns an empty string.
  EXPECT_EQ(CEBRegistry::Getf64("Getters.U32"), 0.0);
  EXPECT_STREQ(CEBRegistry::Getstr("Getters.U32"), "");
  CEBRegistry::SetDefaultstr(key("Getters.Str"), "abc");
  // A numeric getter on a string key gives 0.
  EXPECT_EQ(CEBRegistry::Getu64(key("Getters.Str")), 0u);
  EXPECT_STREQ(CEBRegistry::Getstr(key("Getters.Str")), "abc");
  CEBRegistry::SetDefaultu8("Getters.U8", 2);
  // A one-byte value of 2 reads as true through Getb.
  EXPECT_TRUE(CEBRegistry::Getb("Getters.U8"));
}

TEST_F(Registry, EverySuffixStoresItsOwnType) {
  CEBRegistry::SetDefaultb(key("Suffix.b"), true);
  CEBRegistry::SetDefaultc(key("Suffix.c"), 'x');
  CEBRegistry::SetDefaults8("Suffix.s8", -5);
  CEBRegistry::SetDefaults16("Suffix.s16", -300);
  CEBRegistry::SetDefaults32("Suffix.s32", -70000);
  CEBRegistry::SetDefaults64("Suffix.s64", -(int64_t(1) << 40));
  CEBRegistry::SetDefaultu64("Suffix.u64", uint64_t(1) << 40);
  CEBRegistry::SetDefaultf64("Suffix.f64", 0.125);
  CEBRegistry::SetDefaultf80("Suffix.f80", 0.25);
  // A four-string default gives the key dimension 4; Getstr returns element 0 while Get exposes
  // all four as a CEBString array.
  CEBRegistry::SetDefault4str(key("Suffix.str"), "a", "b", "c", "d");
  EXPECT_TRUE(CEBRegistry::Getb(key("Suffix.b")));
  EXPECT_EQ(CEBRegistry::Getc(key("Suffix.c")), 'x');
  EXPECT_EQ(CEBRegistry::Gets8("Suffix.s8"), -5);
  EXPECT_EQ(CEBRegistry::Gets16("Suffix.s16"), -300);
  EXPECT_EQ(CEBRegistry::Gets32("Suffix.s32"), -70000);
  EXPECT_EQ(CEBRegistry::Gets64("Suffix.s64"), -(int64_t(1) << 40));
  EXPECT_EQ(CEBRegistry::Getu64("Suffix.u64"), uint64_t(1) << 40);
  EXPECT_EQ(CEBRegistry::Getf64("Suffix.f64"), 0.125);
  EXPECT_EQ(CEBRegistry::Getf80("Suffix.f80"), 0.25);
  EXPECT_EQ(CEBRegistry::GetType("Suffix.f80"), CEBData::TypeF80);
  EXPECT_STREQ(CEBRegistry::Getstr(key("Suffix.str")), "a");
  EXPECT_STREQ(static_cast<CEBString *>(CEBRegistry::Get(key("Suffix.str")))[3], "d");
  EXPECT_EQ(CEBRegistry::GetDim(key("Suffix.str")), 4u);
}

} // namespace
