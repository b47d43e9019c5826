/*
 * Tests the preference files of CEBRegistry. A layer is written as a text of Item nodes, each with
 * a Name, a Type and a Data line, and such a file is read back into a layer. The tests cover
 * damaged, unknown, mistyped and unwritable items, and a failed write that must leave the old file
 * as it was. The fixture gives every test the standard type table, a fresh temporary folder and a
 * log capture, and key() makes names unique per test. Most tests clear the keys they set and end
 * by expecting an empty log. The last tests cover the computer and user files under the
 * ebGetComputerPath and ebGetUserPath base directories, and scene layer 0 written through an open
 * node parser.
 */
#include "CEBData.h"
#include "CEBPathConverter.h"
#include "CEBRegistry.h"
#include "DecimalCommaLocale.h"
#include "NodeTextHelpers.h"
#include "StandardTypeTable.h"
#include "UnknownUser.h"
#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Keys live as long as the library: every run of a test uses keys of its own.
// Layers 1 and 2 have no fixed meaning: tests write them to files and clear
// what they stored there, so that whole files can be compared.
class RegistryFile : public ::testing::Test {
protected:
  void SetUp() override {
    installStandardTypeTable();
    // Counts the tests of this fixture; key() appends this count to every name.
    ++m_Run;
  }
  // In the first test key("File.U32") is File.U32.1, in the second File.U32.2, and so on.
  static std::string key(const char *name) { return std::string(name) + "." + std::to_string(m_Run); }
  // One item of a preference file; no "Data" node when data is null.
  static std::string item(const std::string &name, const char *type, const char *data) {
    // Gives the exact text Write produces for one item: CRLF line ends, two-space indents and the
    // name in quotes. For example, item("A", "\"U32\", 1", "5") gives the five lines Item, Name,
    // Type, Data and the closing brace.
    std::string text = "Item {\r\n  Name { \"" + name + "\" }\r\n  Type { " + type + " }\r\n";
    if (data)
      text += std::string("  Data { ") + data + " }\r\n";
    return text + "}\r\n";
  }
  // The full path of a file in this test's temporary folder.
  std::string path(const char *name) const { return dir.file(name).string(); }
  // An inline static needs no definition outside the class. It lives for the whole test program,
  // which is what keeps names unique across tests.
  static inline int m_Run = 0;
  zntest::TempDir dir;
  zntest::LogCapture log;
};

TEST_F(RegistryFile, AnItemIsFiveLines) {
  CEBRegistry::SetDefaultu32("SurfaceMemorySizeMax", 0);
  // The value of layer 1 equals the default of 0 and is still written.
  CEBRegistry::Setu32("SurfaceMemorySizeMax", 1, 0);
  const bool written = CEBRegistry::Write(path("one.znp").c_str(), 1);
  // Cleared before the asserts, so a failure cannot leave the key set in layer 1 for later tests.
  CEBRegistry::Clear("SurfaceMemorySizeMax", 1);
  ASSERT_TRUE(written);
  EXPECT_EQ(zntest::readFile(path("one.znp")), "Item {\r\n"
                                                "  Name { \"SurfaceMemorySizeMax\" }\r\n"
                                                "  Type { \"U32\", 1 }\r\n"
                                                "  Data { 0 }\r\n"
                                                "}\r\n");
  EXPECT_EQ(log.count(), 0) << log.all();
}

TEST_F(RegistryFile, ValuesOfEveryKindReadBack) {
  const std::string u32 = key("File.U32"), f32 = key("File.F32"), str = key("File.Str"), flag = key("File.Bool"),
                    s8 = key("File.S8"), arrays = key("File.Arrays");
  // Six kinds of value in layer 2: a u32 above INT32_MAX, three floats, a string with a backslash,
  // a comma, quotes and braces, a bool, the two s8 extremes, and a pair of float arrays.
  CEBRegistry::Setu32(u32.c_str(), 2, 4000000000u);
  CEBRegistry::Set3f32(f32.c_str(), 2, 0.5f, -1.0f, 1e-3f);
  CEBRegistry::Setstr(str.c_str(), 2, "C:\\path, with \"quotes\" {and braces}");
  CEBRegistry::Setb(flag.c_str(), 2, true);
  CEBRegistry::Set2s8(s8.c_str(), 2, -128, 127);
  float a = 2.5f;
  void *value = CEBData::NewData(CEBData::TypeF32ARRAY, 2);
  // Only the second array gets 2.5. The text shows each array as a count followed by its values:
  // "Array { 0 }" and "Array { 1, 2.5 }".
  static_cast<CEBArray<float> *>(value)[1].AddLast(&a);
  CEBRegistry::SetC(arrays.c_str(), CEBData::TypeF32ARRAY, 2, 2, value);
  const std::string file = path("all.znp");
  ASSERT_TRUE(CEBRegistry::Write(file.c_str(), 2));
  EXPECT_NE(zntest::readFile(file).find("  Data {\r\n    Array { 0 }\r\n    Array { 1, 2.5 }\r\n  }\r\n"),
            std::string::npos)
      << zntest::readFile(file);

  for (const std::string &name : {u32, f32, str, flag, s8, arrays})
    CEBRegistry::Clear(name.c_str(), 2);
  CEBRegistry::Setu32(u32.c_str(), 0, 1); // a lower layer keeps the current value
  ASSERT_TRUE(CEBRegistry::Read(file.c_str(), 2));
  CEBRegistry::Clear(u32.c_str(), 0);
  EXPECT_EQ(CEBRegistry::Getu32(u32.c_str()), 4000000000u);
  // Get returns a pointer to the stored value, here three floats.
  const float *f = static_cast<float *>(CEBRegistry::Get(f32.c_str()));
  EXPECT_EQ(f[1], -1.0f);
  EXPECT_EQ(f[2], 1e-3f);
  EXPECT_STREQ(CEBRegistry::Getstr(str.c_str()), "C:\\path, with \"quotes\" {and braces}");
  EXPECT_TRUE(CEBRegistry::Getb(flag.c_str()));
  EXPECT_EQ(static_cast<int8_t *>(CEBRegistry::Get(s8.c_str()))[0], -128);
  // The arrays read back must equal the ones written, including the empty first array.
  EXPECT_TRUE(CEBData::CompareData(CEBData::TypeF32ARRAY, 2, value, CEBRegistry::Get(arrays.c_str())));
  CEBData::DeleteData(CEBData::TypeF32ARRAY, value);
  for (const std::string &name : {u32, f32, str, flag, s8, arrays})
    CEBRegistry::Clear(name.c_str(), 2);
  EXPECT_EQ(log.count(), 0) << log.all();
}

TEST_F(RegistryFile, EmptyFilesAndEmptyLayers) {
  // An empty file and a file of white space only are both valid and add nothing.
  const std::string empty = dir.write("empty.znp", "").string();
  EXPECT_TRUE(CEBRegistry::Read(empty.c_str(), 3));
  const std::string blank = dir.write("blank.znp", " \r\n\t").string();
  EXPECT_TRUE(CEBRegistry::Read(blank.c_str(), 3));
  // A default alone is never written; neither is a key without a value in
  // the layer.
  const std::string defaultOnly = key("File.DefaultOnly");
  CEBRegistry::SetDefaultu32(defaultOnly.c_str(), 3);
  CEBRegistry::Setu32(defaultOnly.c_str(), 4, 4);
  const std::string nothing = path("nothing.znp");
  // Write still creates the file, and leaves it empty, rather than skipping it.
  ASSERT_TRUE(CEBRegistry::Write(nothing.c_str(), 1));
  EXPECT_TRUE(std::filesystem::exists(nothing));
  EXPECT_EQ(zntest::readFile(nothing), "");
  CEBRegistry::Clear(defaultOnly.c_str(), 4);
  EXPECT_EQ(log.count(), 0) << log.all();
}

TEST_F(RegistryFile, AnItemWithoutDataStoresTheZeroValue) {
  const std::string name = key("File.NoData");
  // Only a Type line: the key is created as F32 of dimension 2, with zero values.
  const std::string file = dir.write("nodata.znp", item(name, "\"F32\", 2", nullptr)).string();
  ASSERT_TRUE(CEBRegistry::Read(file.c_str(), 3));
  EXPECT_EQ(CEBRegistry::GetType(name.c_str()), CEBData::TypeF32);
  EXPECT_EQ(CEBRegistry::GetDim(name.c_str()), 2u);
  EXPECT_EQ(CEBRegistry::Getf32(name.c_str()), 0.0f);
}

TEST_F(RegistryFile, ReadingTwiceAnnouncesNothingTheSecondTime) {
  int heard = 0;
  const std::string name = key("File.Twice");
  CEBRegistry::SetDefaultu32(name.c_str(), 1);
  // The callback's data is the address of heard, cast back to count the calls.
  CEBRegistry::Connect(name.c_str(), new CEBSignalF<void *, void *>(
                                         [](void *, void *, uintptr_t data) { ++*reinterpret_cast<int *>(data); },
                                         reinterpret_cast<uintptr_t>(&heard)));
  const std::string file = dir.write("twice.znp", item(name, "\"U32\", 1", "8")).string();
  EXPECT_TRUE(CEBRegistry::Read(file.c_str(), 3));
  // The first read changes the value from the default to 8 and is heard. The second stores the
  // same 8 and is not heard.
  EXPECT_TRUE(CEBRegistry::Read(file.c_str(), 3));
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(CEBRegistry::Getu32(name.c_str()), 8u);
  // Disconnects by the same data value before heard goes out of scope.
  CEBRegistry::DisconnectByData(name.c_str(), reinterpret_cast<uintptr_t>(&heard));
}

TEST_F(RegistryFile, DamagedFilesKeepWhatCameBefore) {
  const std::string before = key("File.Before");
  const std::string other = key("File.X");
  const std::string good = item(before, "\"U32\", 1", "5");
  const std::string start = "Item {\r\n  Name { \"" + other + "\" }\r\n";
  struct Case {
    const char *name;
    std::string text;
  };
  // Each damaged text follows a good item for File.Before. The cases are: a node not named Item,
  // an item with no Name, an unknown type name, dimension 0, data that is not a number, text that
  // ends inside Type, an array claiming 2147483647 values, and arbitrary bytes.
  const Case cases[] = {
      {"header", good + "Other {\r\n}\r\n"},
      {"noname", good + "Item {\r\n  Type { \"U32\", 1 }\r\n}\r\n"},
      {"typezero", good + item(other, "\"Nonsense\", 1", nullptr)},
      {"dimzero", good + item(other, "\"U32\", 0", nullptr)},
      {"baddata", good + item(other, "\"U32\", 1", "x")},
      {"truncated", good + start + "  Type { \"U32\""},
      {"hugecount", good + start + "  Type { \"F64ARRAY\", 1 }\r\n  Data {\r\n    Array { 2147483647, 1 }\r\n  }\r\n}\r\n"},
      {"binary", good + std::string("It\xff{\"}\x01\0", 8)},
  };
  for (const Case &c : cases) {
    // Cleared first, so the 5 checked below can only come from this case's file.
    CEBRegistry::Clear(before.c_str(), 3);
    log.clear();
    const std::string file = dir.write(c.name, c.text).string();
    EXPECT_FALSE(CEBRegistry::Read(file.c_str(), 3)) << c.name;
    // A damaged file is logged at info level, and the good item before the damage stays stored.
    EXPECT_TRUE(log.contains("Could not read preferences [" + file + "]", EB_LOG_INFO)) << log.all();
    EXPECT_EQ(CEBRegistry::Getu32(before.c_str()), 5u) << c.name;
    // The item after the good one must not be created, not even partly.
    EXPECT_FALSE(CEBRegistry::Exists(other.c_str())) << c.name;
  }
  log.clear();
  const std::string missing = path("missing.znp");
  EXPECT_FALSE(CEBRegistry::Read(missing.c_str(), 3));
  // A missing file is reported as a failure to open, not as a failure to read.
  EXPECT_TRUE(log.contains("Could not open preferences [" + missing + "]", EB_LOG_INFO)) << log.all();
}

TEST_F(RegistryFile, ItemsWithoutATextFormAreSkippedWithAWarning) {
  const std::string typed = key("File.Typed");
  CEBRegistry::SetDefaultu32(typed.c_str(), 4);
  const std::string slot = key("File.Slot"), pointers = key("File.Ptr"), object = key("File.Object"),
                    character = key("File.Char"), wide = key("File.Wide"), after = key("File.After");
  // The skipped items use types given by number, a pointer array, a character, and U8 with a
  // dimension of 5000. Each is skipped with its own warning, while the file as a whole still reads
  // successfully.
  const std::string text =
      item(slot, "\"25\", 1", "1") +
      "Item {\r\n  Name { \"" + pointers + "\" }\r\n  Type { \"PTRARRAY\", 1 }\r\n"
      "  Data {\r\n    Array { 1, \"Box\" }\r\n  }\r\n}\r\n" +
      item(object, "\"103\", 1", "\"Box\"") + item(character, "\"CHAR\", 1", "\"c\"") +
      item(wide, "\"U8\", 5000", nullptr) + item(typed, "\"STRING\", 1", "\"four\"") +
      item(typed, "\"U32\", 2", "1, 2") + item(after, "\"U16\", 1", "9");
  const std::string file = dir.write("skipped.znp", text).string();
  EXPECT_TRUE(CEBRegistry::Read(file.c_str(), 3)) << log.all();
  for (const std::string &name : {slot, pointers, object, character, wide}) {
    EXPECT_FALSE(CEBRegistry::Exists(name.c_str())) << name;
    EXPECT_TRUE(log.contains("[" + name + "] skipped", EB_LOG_WARNING)) << log.all();
  }
  // The key with a U32 default of 4 meets a STRING item and a U32 item of dimension 2. Both differ
  // from its type, so both are skipped and it keeps 4.
  EXPECT_EQ(log.count(EB_LOG_WARNING, "[" + typed + "] skipped"), 2) << log.all();
  EXPECT_EQ(CEBRegistry::Getu32(typed.c_str()), 4u);
  // The item after all the skipped ones is still read.
  EXPECT_EQ(CEBRegistry::Getu16(after.c_str()), 9);
}

// A key that once had the other signedness: its files still read where the
// numbers keep their values; every other difference still keeps them out.
TEST_F(RegistryFile, AnItemOfTheOtherSignednessIsReadWhenEveryValueFits) {
  struct Case {
    const char *keyType;
    uint32_t dim;
    const char *fileType;
    const char *data;
    const char *stored; // the layer's item as written back; null when skipped
  };
  // For example, -1 does not fit a U32 and is skipped, and 4000000000 does not fit an S32.
  // 2147483647 from S32 fits a U32, and is stored and written back under the U32 type.
  const Case cases[] = {
      {"U32", 1, "\"S32\", 1", "268435456", "268435456"},
      {"U32", 1, "\"S32\", 1", "2147483647", "2147483647"},
      {"U32", 1, "\"S32\", 1", "-1", nullptr},
      {"S32", 1, "\"U32\", 1", "4000000000", nullptr},
      {"S16", 2, "\"U16\", 2", "1, 32767", "1, 32767"},
      {"S16", 2, "\"U16\", 2", "1, 40000", nullptr},
      {"U8", 1, "\"S8\", 1", "100", "100"},
      {"U64", 1, "\"S64\", 1", "-5", nullptr},
      // Other sizes, kinds and dimensions.
      {"U32", 1, "\"S16\", 1", "5", nullptr},
      {"U32", 1, "\"F32\", 1", "5", nullptr},
      {"U32", 1, "\"S32\", 2", "5, 6", nullptr},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.keyType) + " <- " + c.fileType + " " + c.data);
    const std::string name = key("File.Signed") + "." + std::to_string(++n);
    const uint32_t type = CEBData::ConvertStringToType(c.keyType);
    // A zero default of the key's own type and dimension fixes the type that the file's item is
    // checked against.
    void *zero = CEBData::NewData(type, c.dim);
    CEBRegistry::SetDefaultC(name.c_str(), type, c.dim, zero);
    CEBData::DeleteData(type, zero);
    log.clear();
    const std::string file = dir.write("signed.znp", item(name, c.fileType, c.data)).string();
    // Read returns true even when the item is skipped: a skip is a warning, not a failure.
    ASSERT_TRUE(CEBRegistry::Read(file.c_str(), 2)) << log.all();
    EXPECT_EQ(CEBRegistry::GetType(name.c_str()), type);
    const std::string out = path("signed-out.znp");
    ASSERT_TRUE(CEBRegistry::Write(out.c_str(), 2));
    const std::string written = zntest::readFile(out);
    if (c.stored) {
      // Written back under the key's own type and dimension, with the same numbers that were read.
      EXPECT_EQ(written, item(name, (std::string("\"") + c.keyType + "\", " + std::to_string(c.dim)).c_str(), c.stored));
      EXPECT_EQ(log.count(), 0) << log.all();
    } else {
      EXPECT_EQ(written.find("\"" + name + "\""), std::string::npos) << written;
      EXPECT_EQ(log.count(EB_LOG_WARNING, "[" + name + "] skipped"), 1) << log.all();
    }
    CEBRegistry::Clear(name.c_str(), 2);
  }
  // What the program itself stores keeps to the key's type.
  const std::string name = key("File.Signed");
  CEBRegistry::SetDefaultu32(name.c_str(), 0);
  log.clear();
  // Sets32 on a U32 key is refused with a warning naming both types, even though 5 fits, and the
  // value stays at the default 0.
  CEBRegistry::Sets32(name.c_str(), 2, 5);
  EXPECT_TRUE(log.contains("is U32 of 1, not S32 of 1: not stored", EB_LOG_WARNING)) << log.all();
  EXPECT_EQ(CEBRegistry::Getu32(name.c_str()), 0u);
}

TEST_F(RegistryFile, KeysNamedOnlyInTheFileAreCreatedAndWrittenBack) {
  const std::string name = key("File.Unknown");
  // The file's item names a key the program never declared; reading creates the key with the
  // file's type, F64.
  const std::string in = dir.write("in.znp", item(name, "\"F64\", 1", "2.5")).string();
  ASSERT_TRUE(CEBRegistry::Read(in.c_str(), 1));
  EXPECT_EQ(CEBRegistry::Getf64(name.c_str()), 2.5);
  const std::string out = path("out.znp");
  const bool written = CEBRegistry::Write(out.c_str(), 1);
  CEBRegistry::Clear(name.c_str(), 1);
  ASSERT_TRUE(written);
  // Writing layer 1 reproduces the item exactly.
  EXPECT_EQ(zntest::readFile(out), item(name, "\"F64\", 1", "2.5"));
}

TEST_F(RegistryFile, UnwritableKeysAreLeftOut) {
  const std::string name = key("File.S64");
  // S64 has no form in the file: the key is left out with a warning, and the rest of the write
  // succeeds.
  CEBRegistry::Sets64(name.c_str(), 1, 5);
  const std::string out = path("s64.znp");
  const bool written = CEBRegistry::Write(out.c_str(), 1);
  CEBRegistry::Clear(name.c_str(), 1);
  ASSERT_TRUE(written);
  EXPECT_EQ(zntest::readFile(out), "");
  EXPECT_TRUE(log.contains("[" + name + "] not written", EB_LOG_WARNING)) << log.all();
}

TEST_F(RegistryFile, AFailedWriteLeavesTheOldFileWhole) {
  const std::string file = dir.write("old.znp", "old content").string();
  std::vector<std::string> names;
  // Two hundred long strings make the text far larger than the 100 bytes allowed below, so the
  // limit is hit partway through.
  for (int i = 0; i < 200; ++i) {
    names.push_back(key("File.Many.") + std::to_string(i));
    CEBRegistry::Setstr(names.back().c_str(), 2, "a value long enough to fill the file");
  }

  // The file system refuses everything past 100 bytes.
  const bool written = [&] {
    // The limit lasts only for the lambda, so it is lifted before the checks below.
    const zntest::FileSizeLimit full(100);
    return CEBRegistry::Write(file.c_str(), 2);
  }();

  EXPECT_FALSE(written);
  EXPECT_TRUE(log.contains("Could not write preferences [" + file + "]", EB_LOG_INFO)) << log.all();
  EXPECT_EQ(zntest::readFile(file), "old content");
  // The old content is untouched and the folder holds only the old file, so no temporary file is
  // left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";

  // A place that cannot be replaced, or a folder that does not exist.
  std::filesystem::create_directory(dir.file("folder.znp"));
  // A directory at the target name cannot be replaced: Write fails and the directory stays.
  EXPECT_FALSE(CEBRegistry::Write(path("folder.znp").c_str(), 2));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.znp")));
  // A missing parent folder is reported as a failure to open. Plain Write does not create folders,
  // unlike WriteUser.
  EXPECT_FALSE(CEBRegistry::Write(path("no/such/folder.znp").c_str(), 2));
  EXPECT_TRUE(log.contains("Could not open preferences [" + path("no/such/folder.znp") + "]")) << log.all();
  for (const std::string &name : names)
    CEBRegistry::Clear(name.c_str(), 2);
}

TEST_F(RegistryFile, NumbersIgnoreTheLocale) {
  // The test is skipped where no locale with a decimal comma can be made.
  DecimalCommaLocale comma;
  if (!comma.IsActive())
    GTEST_SKIP() << "no decimal-comma locale could be made";
  const std::string name = key("File.Comma");
  CEBRegistry::Setf32(name.c_str(), 1, 0.5f);
  const std::string out = path("comma.znp");
  const bool written = CEBRegistry::Write(out.c_str(), 1);
  CEBRegistry::Clear(name.c_str(), 1);
  ASSERT_TRUE(written);
  // Even under that locale the file holds 0.5 with a point, and the value reads back as 0.5.
  EXPECT_EQ(zntest::readFile(out), item(name, "\"F32\", 1", "0.5"));
  ASSERT_TRUE(CEBRegistry::Read(out.c_str(), 1));
  EXPECT_EQ(CEBRegistry::Getf32(name.c_str()), 0.5f);
  CEBRegistry::Clear(name.c_str(), 1);
}

// Numbers that six digits do not hold come back as they were stored; those
// that they hold are written as they always were.
TEST_F(RegistryFile, NumbersReadBackExactly) {
  const std::string single = key("File.Exact32"), twice = key("File.Exact64");
  CEBRegistry::Set4f32(single.c_str(), 1, 0.1f, 1.0f / 3, -1.758873f, 123456.79f);
  CEBRegistry::Set3f64(twice.c_str(), 1, 0.1 + 0.2, 1e-7, 0.5);
  const std::string file = path("exact.znp");
  const bool written = CEBRegistry::Write(file.c_str(), 1);
  CEBRegistry::Clear(single.c_str(), 1);
  CEBRegistry::Clear(twice.c_str(), 1);
  ASSERT_TRUE(written);
  // 1.0f / 3 needs eight significant digits, 0.33333334, to read back as the same float, and 0.1 +
  // 0.2 needs seventeen, 0.30000000000000004. Values such as 0.5 and 1e-07 keep their short forms.
  EXPECT_EQ(zntest::readFile(file), item(single, "\"F32\", 4", "0.1, 0.33333334, -1.758873, 123456.79") +
                                        item(twice, "\"F64\", 3", "0.30000000000000004, 1e-07, 0.5"));
  ASSERT_TRUE(CEBRegistry::Read(file.c_str(), 1));
  const auto *f = static_cast<const float *>(CEBRegistry::Get(single.c_str()));
  const auto *d = static_cast<const double *>(CEBRegistry::Get(twice.c_str()));
  ASSERT_TRUE(f && d);
  // Exact equality: the text must give back the very same values.
  EXPECT_EQ(f[0], 0.1f);
  EXPECT_EQ(f[1], 1.0f / 3);
  EXPECT_EQ(f[2], -1.758873f);
  EXPECT_EQ(f[3], 123456.79f);
  EXPECT_EQ(d[0], 0.1 + 0.2);
  EXPECT_EQ(d[1], 1e-7);
  EXPECT_EQ(d[2], 0.5);
  CEBRegistry::Clear(single.c_str(), 1);
  CEBRegistry::Clear(twice.c_str(), 1);
  EXPECT_EQ(log.count(), 0) << log.all();
}

TEST_F(RegistryFile, ComputerAndUserFiles) {
  const CEBString computerBefore = ebGetComputerPath().GetBaseDirectory();
  const CEBString userBefore = ebGetUserPath().GetBaseDirectory();
  // The base directories point into the temporary folder for this test and are restored at its
  // end.
  ebGetComputerPath().SetBaseDirectory(dir.dir().c_str());
  ebGetUserPath().SetBaseDirectory((dir.dir() + "config/Zinkraft").c_str());

  // The computer file is computer.znp in its base. The user file is the user name plus .znp in the
  // user's base, with the separator added to that base.
  EXPECT_STREQ(CEBRegistry::GetComputerFileName(), (dir.dir() + "computer.znp").c_str());
  EXPECT_STREQ(CEBRegistry::GetUserFileName(),
               (dir.dir() + "config/Zinkraft/" + std::string(CEBPathConverter::GetUserNameA().GetView()) + ".znp")
                   .c_str());
  // No file exists yet, so the read fails and logs that the file could not be opened.
  EXPECT_FALSE(CEBRegistry::ReadComputer()); // a first run
  EXPECT_TRUE(log.contains("Could not open preferences [" + dir.dir() + "computer.znp]")) << log.all();

  const std::string machine = key("File.Machine");
  const std::string person = key("File.Person");
  CEBRegistry::SetDefaultu32(machine.c_str(), 1);
  CEBRegistry::SetDefaultu32(person.c_str(), 1);
  // The computer file is written from layer 4 and the user file from layer 3; the reads below
  // bring 40 and 30 back into those layers.
  CEBRegistry::Setu32(machine.c_str(), 4, 40);
  CEBRegistry::Setu32(person.c_str(), 3, 30);
  EXPECT_TRUE(CEBRegistry::WriteComputer());
  EXPECT_TRUE(CEBRegistry::WriteUser()); // makes the user's folder
  // ... for the user alone, the missing folder above it too.
  for (const char *made : {"config", "config/Zinkraft"})
    EXPECT_EQ(std::filesystem::status(dir.file(made)).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all)
        << made;
  CEBRegistry::Clear(machine.c_str(), 4);
  CEBRegistry::Clear(person.c_str(), 3);
  // After clearing, the default 1 shows through, so the 40 read next can only come from the file.
  EXPECT_EQ(CEBRegistry::Getu32(machine.c_str()), 1u);
  EXPECT_TRUE(CEBRegistry::ReadComputer());
  EXPECT_TRUE(CEBRegistry::ReadUser());
  EXPECT_EQ(CEBRegistry::Getu32(machine.c_str()), 40u);
  EXPECT_EQ(CEBRegistry::Getu32(person.c_str()), 30u);

  ebGetComputerPath().SetBaseDirectory(computerBefore);
  ebGetUserPath().SetBaseDirectory(userBefore);
}

TEST_F(RegistryFile, AnAccountWithoutAnEntryKeepsItsPreferencesInNouser) {
  const CEBString userBefore = ebGetUserPath().GetBaseDirectory();
  ebGetUserPath().SetBaseDirectory(dir.dir().c_str());
  const std::string person = key("File.Nobody");
  CEBRegistry::SetDefaultu32(person.c_str(), 1);
  {
    UnknownUser unknown;
    // Under an unknown account the user file is nouser.znp, and a write and a read of layer 3 go
    // through it.
    EXPECT_STREQ(CEBRegistry::GetUserFileName(), (dir.dir() + "nouser.znp").c_str());
    CEBRegistry::Setu32(person.c_str(), 3, 7);
    EXPECT_TRUE(CEBRegistry::WriteUser());
    CEBRegistry::Clear(person.c_str(), 3);
    EXPECT_TRUE(std::filesystem::exists(dir.file("nouser.znp")));
    EXPECT_TRUE(CEBRegistry::ReadUser());
    EXPECT_EQ(CEBRegistry::Getu32(person.c_str()), 7u);
    CEBRegistry::Clear(person.c_str(), 3);
  }
  ebGetUserPath().SetBaseDirectory(userBefore);
}

TEST_F(RegistryFile, TheSceneLayerGoesThroughAnOpenParser) {
  const std::string name = key("File.Scene");
  CEBRegistry::Setu8(name.c_str(), 0, 3);
  NodeTextWriter w;
  w.parser.WriteNodeHeader("Registry");
  w.parser.EnterNode(true);
  // OnWrite puts the items of layer 0 into a parser that is already inside a Registry node, so
  // each item is indented one level deeper than in a file.
  ASSERT_TRUE(CEBRegistry::OnWrite(w.parser, 0));
  w.parser.LeaveNode(true);
  EXPECT_NE(w.Text().find("  Item {\r\n    Name { \"" + name + "\" }\r\n    Type { \"U8\", 1 }\r\n    Data { 3 }\r\n  }\r\n"),
            std::string::npos)
      << w.Text();
  CEBRegistry::Clear(name.c_str(), 0);
  // The Next node after Registry checks that OnRead stops at the end of the node, leaving
  // LeaveNode to put the parser on the next header.
  NodeTextReader r(w.Text() + "Next { }");
  CEBString header;
  ASSERT_TRUE(r.parser.ReadNodeHeader(header, "Registry"));
  ASSERT_TRUE(r.parser.EnterNode());
  ASSERT_TRUE(CEBRegistry::OnRead(r.parser, 0));
  EXPECT_TRUE(r.parser.LeaveNode());
  EXPECT_TRUE(r.parser.IsNodeHeader("Next"));
  EXPECT_EQ(CEBRegistry::Getu8(name.c_str()), 3);
  CEBRegistry::Clear(name.c_str(), 0);
}

} // namespace
