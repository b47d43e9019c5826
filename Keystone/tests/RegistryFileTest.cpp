#include "CEBData.h"
#include "CEBPathConverter.h"
#include "CEBRegistry.h"
#include "DecimalCommaLocale.h"
#include "NodeTextHelpers.h"
#include "StandardTypeTable.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>

namespace {

// Layers 1 and 2 have no fixed meaning: tests that compare whole files each
// write one of them, so that keys of other tests never show up there.
class RegistryFile : public ::testing::Test {
protected:
  void SetUp() override { installStandardTypeTable(); }
  std::string path(const char *name) const { return dir.file(name).string(); }
  zntest::TempDir dir;
  zntest::LogCapture log;
};

TEST_F(RegistryFile, AnItemIsFiveLines) {
  CEBRegistry::SetDefaults32("SurfaceMemorySizeMax", 0);
  CEBRegistry::Sets32("SurfaceMemorySizeMax", 1, 0);
  ASSERT_TRUE(CEBRegistry::Write(path("one.znp").c_str(), 1));
  EXPECT_EQ(zntest::readFile(path("one.znp")), "Item {\r\n"
                                                "  Name { \"SurfaceMemorySizeMax\" }\r\n"
                                                "  Type { \"S32\", 1 }\r\n"
                                                "  Data { 0 }\r\n"
                                                "}\r\n");
  EXPECT_EQ(log.count(), 0) << log.all();
}

TEST_F(RegistryFile, ValuesOfEveryKindReadBack) {
  CEBRegistry::Setu32("File.U32", 2, 4000000000u);
  CEBRegistry::Set3f32("File.F32", 2, 0.5f, -1.0f, 1e-3f);
  CEBRegistry::Setstr("File.Str", 2, "C:\\path, with \"quotes\" {and braces}");
  CEBRegistry::Setb("File.Bool", 2, true);
  CEBRegistry::Set2s8("File.S8", 2, -128, 127);
  float a = 2.5f;
  void *arrays = CEBData::NewData(CEBData::TypeF32ARRAY, 2);
  static_cast<CEBArray<float> *>(arrays)[1].AddLast(&a);
  CEBRegistry::SetC("File.Arrays", CEBData::TypeF32ARRAY, 2, 2, arrays);
  const std::string file = path("all.znp");
  ASSERT_TRUE(CEBRegistry::Write(file.c_str(), 2));
  EXPECT_NE(zntest::readFile(file).find("  Data {\r\n    Array { 0 }\r\n    Array { 1, 2.5 }\r\n  }\r\n"),
            std::string::npos)
      << zntest::readFile(file);

  for (const char *key : {"File.U32", "File.F32", "File.Str", "File.Bool", "File.S8", "File.Arrays"})
    CEBRegistry::Clear(key, 2);
  CEBRegistry::Setu32("File.U32", 0, 1); // a lower layer keeps the current value
  ASSERT_TRUE(CEBRegistry::Read(file.c_str(), 2));
  CEBRegistry::Clear("File.U32", 0);
  EXPECT_EQ(CEBRegistry::Getu32("File.U32"), 4000000000u);
  const float *f = static_cast<float *>(CEBRegistry::Get("File.F32"));
  EXPECT_EQ(f[1], -1.0f);
  EXPECT_EQ(f[2], 1e-3f);
  EXPECT_STREQ(CEBRegistry::Getstr("File.Str"), "C:\\path, with \"quotes\" {and braces}");
  EXPECT_TRUE(CEBRegistry::Getb("File.Bool"));
  EXPECT_EQ(static_cast<int8_t *>(CEBRegistry::Get("File.S8"))[0], -128);
  EXPECT_TRUE(CEBData::CompareData(CEBData::TypeF32ARRAY, 2, arrays, CEBRegistry::Get("File.Arrays")));
  CEBData::DeleteData(CEBData::TypeF32ARRAY, arrays);
  EXPECT_EQ(log.count(), 0) << log.all();
}

TEST_F(RegistryFile, EmptyFilesAndEmptyLayers) {
  const std::string empty = dir.write("empty.znp", "").string();
  EXPECT_TRUE(CEBRegistry::Read(empty.c_str(), 3));
  const std::string blank = dir.write("blank.znp", " \r\n\t").string();
  EXPECT_TRUE(CEBRegistry::Read(blank.c_str(), 3));
  // Layer 1 of no key: an empty file. A default alone is never written.
  CEBRegistry::SetDefaultu32("File.DefaultOnly", 3);
  const std::string nothing = path("nothing.znp");
  ASSERT_TRUE(CEBRegistry::Write(nothing.c_str(), 1));
  EXPECT_TRUE(std::filesystem::exists(nothing));
  EXPECT_EQ(zntest::readFile(nothing).find("File.DefaultOnly"), std::string::npos);
  EXPECT_EQ(log.count(), 0) << log.all();
}

TEST_F(RegistryFile, AnItemWithoutDataStoresTheZeroValue) {
  const std::string file = dir.write("nodata.znp", "Item {\r\n  Name { \"File.NoData\" }\r\n"
                                                   "  Type { \"F32\", 2 }\r\n}\r\n")
                               .string();
  ASSERT_TRUE(CEBRegistry::Read(file.c_str(), 3));
  EXPECT_EQ(CEBRegistry::GetType("File.NoData"), CEBData::TypeF32);
  EXPECT_EQ(CEBRegistry::GetDim("File.NoData"), 2u);
  EXPECT_EQ(CEBRegistry::Getf32("File.NoData"), 0.0f);
}

TEST_F(RegistryFile, ReadingTwiceAnnouncesNothingTheSecondTime) {
  int heard = 0;
  CEBRegistry::SetDefaultu32("File.Twice", 1);
  CEBRegistry::Connect("File.Twice",
                       new CEBSignalF<void *, void *>([](void *, void *, uintptr_t data) { ++*reinterpret_cast<int *>(data); },
                                                      reinterpret_cast<uintptr_t>(&heard)));
  const std::string file =
      dir.write("twice.znp", "Item {\r\n  Name { \"File.Twice\" }\r\n  Type { \"U32\", 1 }\r\n  Data { 8 }\r\n}\r\n")
          .string();
  ASSERT_TRUE(CEBRegistry::Read(file.c_str(), 3));
  ASSERT_TRUE(CEBRegistry::Read(file.c_str(), 3));
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(CEBRegistry::Getu32("File.Twice"), 8u);
  CEBRegistry::DisconnectByData("File.Twice", reinterpret_cast<uintptr_t>(&heard));
}

TEST_F(RegistryFile, DamagedFilesKeepWhatCameBefore) {
  const std::string item = "Item {\r\n  Name { \"File.Before\" }\r\n  Type { \"U32\", 1 }\r\n  Data { 5 }\r\n}\r\n";
  struct Case {
    const char *name;
    std::string text;
  };
  const Case cases[] = {
      {"header", item + "Other {\r\n}\r\n"},
      {"noname", item + "Item {\r\n  Type { \"U32\", 1 }\r\n}\r\n"},
      {"typezero", item + "Item {\r\n  Name { \"File.X\" }\r\n  Type { \"Nonsense\", 1 }\r\n}\r\n"},
      {"dimzero", item + "Item {\r\n  Name { \"File.X\" }\r\n  Type { \"U32\", 0 }\r\n}\r\n"},
      {"baddata", item + "Item {\r\n  Name { \"File.X\" }\r\n  Type { \"U32\", 1 }\r\n  Data { x }\r\n}\r\n"},
      {"truncated", item + "Item {\r\n  Name { \"File.X\" }\r\n  Type { \"U32\""},
      {"hugecount", item + "Item {\r\n  Name { \"File.X\" }\r\n  Type { \"F64ARRAY\", 1 }\r\n"
                           "  Data {\r\n    Array { 2147483647, 1 }\r\n  }\r\n}\r\n"},
      {"binary", item + std::string("It\xff{\"}\x01\0", 8)},
  };
  for (const Case &c : cases) {
    CEBRegistry::Clear("File.Before", 3);
    log.clear();
    const std::string file = dir.write(c.name, c.text).string();
    EXPECT_FALSE(CEBRegistry::Read(file.c_str(), 3)) << c.name;
    EXPECT_TRUE(log.contains("Could not read preferences [" + file + "]", EB_LOG_INFO)) << log.all();
    EXPECT_EQ(CEBRegistry::Getu32("File.Before"), 5u) << c.name;
    EXPECT_FALSE(CEBRegistry::Exists("File.X")) << c.name;
  }
  log.clear();
  const std::string missing = path("missing.znp");
  EXPECT_FALSE(CEBRegistry::Read(missing.c_str(), 3));
  EXPECT_TRUE(log.contains("Could not open preferences [" + missing + "]", EB_LOG_INFO)) << log.all();
}

TEST_F(RegistryFile, ItemsWithoutATextFormAreSkippedWithAWarning) {
  CEBRegistry::SetDefaultu32("File.Typed", 4);
  const char *skipped[] = {
      "Item {\r\n  Name { \"File.Slot\" }\r\n  Type { \"25\", 1 }\r\n  Data { 1 }\r\n}\r\n",
      "Item {\r\n  Name { \"File.Ptr\" }\r\n  Type { \"PTRARRAY\", 1 }\r\n"
      "  Data {\r\n    Array { 1, \"Box\" }\r\n  }\r\n}\r\n",
      "Item {\r\n  Name { \"File.Object\" }\r\n  Type { \"103\", 1 }\r\n  Data { \"Box\" }\r\n}\r\n",
      "Item {\r\n  Name { \"File.Char\" }\r\n  Type { \"CHAR\", 1 }\r\n  Data { \"c\" }\r\n}\r\n",
      "Item {\r\n  Name { \"File.Wide\" }\r\n  Type { \"U8\", 5000 }\r\n}\r\n",
      "Item {\r\n  Name { \"File.Typed\" }\r\n  Type { \"STRING\", 1 }\r\n  Data { \"four\" }\r\n}\r\n",
      "Item {\r\n  Name { \"File.Typed\" }\r\n  Type { \"U32\", 2 }\r\n  Data { 1, 2 }\r\n}\r\n",
  };
  std::string text;
  for (const char *item : skipped)
    text += item;
  text += "Item {\r\n  Name { \"File.After\" }\r\n  Type { \"U16\", 1 }\r\n  Data { 9 }\r\n}\r\n";
  const std::string file = dir.write("skipped.znp", text).string();
  EXPECT_TRUE(CEBRegistry::Read(file.c_str(), 3)) << log.all();
  for (const char *name : {"File.Slot", "File.Ptr", "File.Object", "File.Char", "File.Wide"}) {
    EXPECT_FALSE(CEBRegistry::Exists(name)) << name;
    EXPECT_TRUE(log.contains(std::string("[") + name + "] skipped", EB_LOG_WARNING)) << log.all();
  }
  EXPECT_EQ(log.count(EB_LOG_WARNING, "[File.Typed] skipped"), 2) << log.all();
  EXPECT_EQ(CEBRegistry::Getu32("File.Typed"), 4u);
  EXPECT_EQ(CEBRegistry::Getu16("File.After"), 9);
}

TEST_F(RegistryFile, KeysNamedOnlyInTheFileAreCreatedAndWrittenBack) {
  const std::string in =
      dir.write("in.znp", "Item {\r\n  Name { \"File.Unknown\" }\r\n  Type { \"F64\", 1 }\r\n  Data { 2.5 }\r\n}\r\n")
          .string();
  ASSERT_TRUE(CEBRegistry::Read(in.c_str(), 1));
  EXPECT_EQ(CEBRegistry::Getf64("File.Unknown"), 2.5);
  const std::string out = path("out.znp");
  ASSERT_TRUE(CEBRegistry::Write(out.c_str(), 1));
  EXPECT_NE(zntest::readFile(out).find("Name { \"File.Unknown\" }"), std::string::npos);
}

TEST_F(RegistryFile, UnwritableKeysAreLeftOut) {
  CEBRegistry::Sets64("File.S64", 1, 5);
  const std::string out = path("s64.znp");
  ASSERT_TRUE(CEBRegistry::Write(out.c_str(), 1));
  EXPECT_EQ(zntest::readFile(out).find("File.S64"), std::string::npos);
  EXPECT_TRUE(log.contains("[File.S64] not written", EB_LOG_WARNING)) << log.all();
  CEBRegistry::Clear("File.S64", 1);
}

TEST_F(RegistryFile, AFailedWriteLeavesTheOldFileWhole) {
  const std::string file = dir.write("old.znp", "old content").string();
  for (int i = 0; i < 200; ++i)
    CEBRegistry::Setstr(("File.Many." + std::to_string(i)).c_str(), 2, "a value long enough to fill the file");

  // The file system refuses everything past 100 bytes.
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = CEBRegistry::Write(file.c_str(), 2);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(written);
  EXPECT_TRUE(log.contains("Could not write preferences [" + file + "]", EB_LOG_INFO)) << log.all();
  EXPECT_EQ(zntest::readFile(file), "old content");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";

  // A place that cannot be replaced: the old content stays too.
  std::filesystem::create_directory(dir.file("folder.znp"));
  EXPECT_FALSE(CEBRegistry::Write(path("folder.znp").c_str(), 2));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.znp")));
  EXPECT_FALSE(CEBRegistry::Write(path("no/such/folder.znp").c_str(), 2));
  EXPECT_TRUE(log.contains("Could not open preferences [" + path("no/such/folder.znp") + "]")) << log.all();
  for (int i = 0; i < 200; ++i)
    CEBRegistry::Clear(("File.Many." + std::to_string(i)).c_str(), 2);
}

TEST_F(RegistryFile, NumbersIgnoreTheLocale) {
  DecimalCommaLocale comma;
  if (!comma.IsActive())
    GTEST_SKIP() << "no decimal-comma locale could be made";
  CEBRegistry::Setf32("File.Comma", 1, 0.5f);
  const std::string out = path("comma.znp");
  ASSERT_TRUE(CEBRegistry::Write(out.c_str(), 1));
  EXPECT_NE(zntest::readFile(out).find("Data { 0.5 }"), std::string::npos) << zntest::readFile(out);
  CEBRegistry::Clear("File.Comma", 1);
  ASSERT_TRUE(CEBRegistry::Read(out.c_str(), 1));
  EXPECT_EQ(CEBRegistry::Getf32("File.Comma"), 0.5f);
  CEBRegistry::Clear("File.Comma", 1);
}

TEST_F(RegistryFile, ComputerAndUserFiles) {
  const CEBString computerBefore = ebGetComputerPath().GetBaseDirectory();
  const CEBString userBefore = ebGetUserPath().GetBaseDirectory();
  ebGetComputerPath().SetBaseDirectory(dir.dir().c_str());
  ebGetUserPath().SetBaseDirectory((dir.dir() + "config/Zinkraft").c_str());

  EXPECT_STREQ(CEBRegistry::GetComputerFileName(), (dir.dir() + "computer.znp").c_str());
  EXPECT_STREQ(CEBRegistry::GetUserFileName(),
               (dir.dir() + "config/Zinkraft/" + std::string(CEBPathConverter::GetUserNameA().GetView()) + ".znp")
                   .c_str());
  EXPECT_FALSE(CEBRegistry::ReadComputer()); // a first run
  EXPECT_TRUE(log.contains("Could not open preferences [" + dir.dir() + "computer.znp]")) << log.all();

  CEBRegistry::SetDefaultu32("File.Machine", 1);
  CEBRegistry::SetDefaultu32("File.Person", 1);
  CEBRegistry::Setu32("File.Machine", 4, 40);
  CEBRegistry::Setu32("File.Person", 3, 30);
  EXPECT_TRUE(CEBRegistry::WriteComputer());
  EXPECT_TRUE(CEBRegistry::WriteUser()); // makes the user's folder
  CEBRegistry::Clear("File.Machine", 4);
  CEBRegistry::Clear("File.Person", 3);
  EXPECT_TRUE(CEBRegistry::ReadComputer());
  EXPECT_TRUE(CEBRegistry::ReadUser());
  EXPECT_EQ(CEBRegistry::Getu32("File.Machine"), 40u);
  EXPECT_EQ(CEBRegistry::Getu32("File.Person"), 30u);

  ebGetComputerPath().SetBaseDirectory(computerBefore);
  ebGetUserPath().SetBaseDirectory(userBefore);
}

TEST_F(RegistryFile, TheSceneLayerGoesThroughAnOpenParser) {
  CEBRegistry::Setu8("File.Scene", 0, 3);
  NodeTextWriter w;
  w.parser.WriteNodeHeader("Registry");
  w.parser.EnterNode(true);
  ASSERT_TRUE(CEBRegistry::OnWrite(w.parser, 0));
  w.parser.LeaveNode(true);
  EXPECT_NE(w.Text().find("  Item {\r\n    Name { \"File.Scene\" }\r\n    Type { \"U8\", 1 }\r\n    Data { 3 }\r\n  }\r\n"),
            std::string::npos)
      << w.Text();
  CEBRegistry::Clear("File.Scene", 0);
  NodeTextReader r(w.Text() + "Next { }");
  CEBString header;
  ASSERT_TRUE(r.parser.ReadNodeHeader(header, "Registry"));
  ASSERT_TRUE(r.parser.EnterNode());
  ASSERT_TRUE(CEBRegistry::OnRead(r.parser, 0));
  EXPECT_TRUE(r.parser.LeaveNode());
  EXPECT_TRUE(r.parser.IsNodeHeader("Next"));
  EXPECT_EQ(CEBRegistry::Getu8("File.Scene"), 3);
}

} // namespace
