/*
 * Tests for CEBData, which works through tables indexed by type number. They cover type names and
 * numbers, data sizes, the node-text form of each type, comparing and copying, path names written
 * relative to a folder, and object pointers written by name and resolved through a name space,
 * including names that stay pending. They also cover empty table slots and counts out of bounds.
 * The Data fixture reinstalls the standard table and resets the static resolver and converter
 * around each test, because every test shares that state.
 */
#include "CEBData.h"
#include "CEBNameSpace.h"
#include "CEBNameable.h"
#include "CEBPathConverter.h"
#include "CEBRepository.h"
#include "CEBRepositoryEntry.h"
#include "NodeTextHelpers.h"
#include "StandardTypeTable.h"
#include "kit/RepositoryRestore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class Data : public ::testing::Test {
protected:
  void SetUp() override {
    installStandardTypeTable();
    CEBData::SetResolver(nullptr);
    CEBData::SetDefaultConverter();
  }
  void TearDown() override {
    CEBData::SetResolver(nullptr);
    CEBData::SetDefaultConverter();
  }
};

// A typed value that frees itself.
struct Value {
  // Owns one block made by NewData for type and dim and hands it back to DeleteData; copying is
  // deleted so that the block is freed exactly once.
  Value(uint32_t type, uint32_t dim) : type(type), dim(dim), data(CEBData::NewData(type, dim)) {}
  ~Value() { CEBData::DeleteData(type, data); }
  Value(const Value &) = delete;
  Value &operator=(const Value &) = delete;
  template <class T>
  T *as() {
    return static_cast<T *>(data);
  }
  uint32_t type;
  uint32_t dim;
  void *data;
};

// Write failing is reported as a test failure, but whatever text was produced is still returned
// for the caller's own checks.
std::string write(uint32_t type, uint32_t dim, void *value) {
  NodeTextWriter w;
  EXPECT_TRUE(CEBData::Write(w.parser, type, dim, value));
  return w.Text();
}

bool read(const std::string &text, uint32_t type, uint32_t dim, void *value) {
  NodeTextReader r(text);
  return CEBData::Read(r.parser, type, dim, value);
}

// --- Type names ------------------------------------------------------------------

TEST_F(Data, TypeNamesNumbersAndClassNames) {
  zntest::RepositoryRestore restore;
  // The class with number 31249 is registered only when it is absent, so a repeated run does not
  // register it twice.
  if (!CEBRepository::GetEntry(31249)) {
    auto entry = std::make_unique<CEBRepositoryEntry>(31249, "DataTestClass", "Data test", "", nullptr);
    *entry << 100 << 31249;
    ASSERT_TRUE(CEBRepository::Register(nullptr, entry.get()));
    entry.release(); // the repository owns it now
  }
  // Lookup ignores case ("F32", "datatestclass"). It takes hex (0x67 = 103), a leading zero as
  // octal (017 = 15) and decimal. Trailing letters, a number above the 32-bit range and unknown
  // names all give 0.
  EXPECT_EQ(CEBData::ConvertStringToType("u32"), 16u);
  EXPECT_EQ(CEBData::ConvertStringToType("F32"), 3u);
  EXPECT_EQ(CEBData::ConvertStringToType("f64ptrarray"), 19u);
  EXPECT_EQ(CEBData::ConvertStringToType(""), 0u);
  EXPECT_EQ(CEBData::ConvertStringToType("0x67"), 103u);
  EXPECT_EQ(CEBData::ConvertStringToType("017"), 15u);
  EXPECT_EQ(CEBData::ConvertStringToType("103"), 103u);
  EXPECT_EQ(CEBData::ConvertStringToType("datatestclass"), 31249u);
  EXPECT_EQ(CEBData::ConvertStringToType("12ab"), 0u);
  EXPECT_EQ(CEBData::ConvertStringToType("99999999999"), 0u);
  EXPECT_EQ(CEBData::ConvertStringToType("NoSuchType"), 0u);
  // A number with a slot but no name (25) gives "", a registered class gives its name, and an
  // unknown number (31250) gives its digits.
  EXPECT_STREQ(CEBData::ConvertTypeToString(3), "F32");
  EXPECT_STREQ(CEBData::ConvertTypeToString(25), "");
  EXPECT_STREQ(CEBData::ConvertTypeToString(31249), "DataTestClass");
  EXPECT_STREQ(CEBData::ConvertTypeToString(31250), "31250");
  // F64 × 3 = 24 bytes. Strings report 0, and a class type counts one pointer per element.
  EXPECT_EQ(CEBData::GetDataSize(CEBData::TypeF64, 3), 24u);
  EXPECT_EQ(CEBData::GetDataSize(CEBData::TypeSTRING, 3), 0u);
  EXPECT_EQ(CEBData::GetDataSize(31249, 2), 2 * sizeof(void *));
}

TEST_F(Data, TypeDeclarations) {
  NodeTextWriter w;
  EXPECT_TRUE(CEBData::WriteInput(w.parser, CEBData::TypeF64, 3));
  EXPECT_TRUE(CEBData::WriteOutput(w.parser, CEBData::TypeU8, 1));
  EXPECT_EQ(w.Text(), "Input { \"F64\", 3 }\r\nOutput { \"U8\", 1 }\r\n");
  NodeTextReader r(w.Text());
  uint32_t type = 0;
  uint32_t dim = 0;
  // ReadInput yields 5 for "F64", and ReadOutput yields 14 for "U8".
  EXPECT_TRUE(CEBData::ReadInput(r.parser, &type, &dim));
  EXPECT_EQ(type, 5u);
  EXPECT_EQ(dim, 3u);
  EXPECT_TRUE(CEBData::ReadOutput(r.parser, &type, &dim));
  EXPECT_EQ(type, 14u);

  // An unknown name, a dimension of 0, a missing dimension and another node name each fail, and
  // type and dim keep their earlier value 77.
  for (const char *text : {"Type { \"Nonsense\", 1 }", "Type { \"U32\", 0 }", "Type { \"U32\" }", "Other { \"U32\", 1 }"}) {
    NodeTextReader bad(text);
    type = 77;
    dim = 77;
    EXPECT_FALSE(CEBData::Read(bad.parser, "Type", &type, &dim)) << text;
    EXPECT_EQ(type, 77u) << text;
    EXPECT_EQ(dim, 77u) << text;
  }
}

// --- Text forms -------------------------------------------------------------------

TEST_F(Data, ScalarAndStringTexts) {
  Value f(CEBData::TypeF64, 2);
  f.as<double>()[0] = 0.1234567;
  f.as<double>()[1] = -2;
  EXPECT_EQ(write(f.type, 2, f.data), "Data { 0.1234567, -2 }\r\n");
  Value back(CEBData::TypeF64, 2);
  ASSERT_TRUE(read("Data { 0.1234567, -2 }\r\n", back.type, 2, back.data));
  EXPECT_EQ(back.as<double>()[0], 0.1234567);

  Value b(CEBData::TypeBOOL, 2);
  b.as<bool>()[1] = true;
  // Booleans are written as the quoted words "false" and "true".
  EXPECT_EQ(write(b.type, 2, b.data), "Data { \"false\", \"true\" }\r\n");

  Value s(CEBData::TypeSTRING, 2);
  s.as<CEBString>()[0] = "Walk, take 2";
  s.as<CEBString>()[1] = "say \"hi\"";
  const std::string text = write(s.type, 2, s.data);
  // Strings are quoted, and an inner quote is doubled; a comma inside quotes stays part of the
  // string.
  EXPECT_EQ(text, "Data { \"Walk, take 2\", \"say \"\"hi\"\"\" }\r\n");
  Value s2(CEBData::TypeSTRING, 2);
  ASSERT_TRUE(read(text, s2.type, 2, s2.data));
  EXPECT_TRUE(CEBData::CompareData(s.type, 2, s.data, s2.data));
}

// Each case fills one of three elements, so a fresh value must differ before the read. After the
// read the two values must compare equal, and CopyData must return the target and make an equal
// copy.
TEST_F(Data, EveryReadableTypeReadsBackWhatItWrote) {
  struct Case {
    uint32_t type;
    void (*fill)(void *);
  };
  const Case cases[] = {
      {CEBData::TypeBOOL, [](void *v) { static_cast<bool *>(v)[2] = true; }},
      {CEBData::TypeS8, [](void *v) { static_cast<int8_t *>(v)[0] = -100; }},
      {CEBData::TypeU8, [](void *v) { static_cast<uint8_t *>(v)[1] = 200; }},
      {CEBData::TypeS16, [](void *v) { static_cast<int16_t *>(v)[2] = -30000; }},
      {CEBData::TypeU16, [](void *v) { static_cast<uint16_t *>(v)[0] = 60000; }},
      {CEBData::TypeS32, [](void *v) { static_cast<int32_t *>(v)[1] = INT32_MIN; }},
      {CEBData::TypeU32, [](void *v) { static_cast<uint32_t *>(v)[2] = UINT32_MAX; }},
      {CEBData::TypeF32, [](void *v) { static_cast<float *>(v)[0] = 0.5f; }},
      {CEBData::TypeF64, [](void *v) { static_cast<double *>(v)[1] = 1e-20; }},
      {CEBData::TypeSTRING, [](void *v) { static_cast<CEBString *>(v)[2] = "}{,\""; }},
      {CEBData::TypeF32ARRAY,
       [](void *v) {
         float x = 1.5f;
         static_cast<CEBArray<float> *>(v)[1].AddLast(&x);
         static_cast<CEBArray<float> *>(v)[1].AddLast(&x);
       }},
      {CEBData::TypeF64ARRAY,
       [](void *v) {
         double x = -0.25;
         static_cast<CEBArray<double> *>(v)[0].AddLast(&x);
       }},
      {CEBData::TypeF64PTRARRAY,
       [](void *v) {
         static_cast<CEBPtrArray<double> *>(v)[2].AddLast(new double(7));
         static_cast<CEBPtrArray<double> *>(v)[2].AddLast(new double(8));
       }},
  };
  for (const Case &c : cases) {
    Value original(c.type, 3);
    ASSERT_NE(original.data, nullptr) << c.type;
    c.fill(original.data);
    const std::string text = write(c.type, 3, original.data);
    Value back(c.type, 3);
    EXPECT_FALSE(CEBData::CompareData(c.type, 3, original.data, back.data)) << c.type;
    EXPECT_TRUE(read(text, c.type, 3, back.data)) << text;
    EXPECT_TRUE(CEBData::CompareData(c.type, 3, original.data, back.data)) << text;
    Value copy(c.type, 3);
    EXPECT_EQ(CEBData::CopyData(c.type, 3, original.data, copy.data), copy.data);
    EXPECT_TRUE(CEBData::CompareData(c.type, 3, original.data, copy.data)) << c.type;
  }
}

TEST_F(Data, ArraysAreBlocksOfArrayLines) {
  Value a(CEBData::TypeF32ARRAY, 2);
  for (float x : {1.0f, 2.5f})
    a.as<CEBArray<float>>()[0].AddLast(&x);
  const std::string text = write(a.type, 2, a.data);
  // Each array is written as its own Array line with the count first; an empty array is "Array { 0
  // }".
  EXPECT_EQ(text, "Data {\r\n  Array { 2, 1, 2.5 }\r\n  Array { 0 }\r\n}\r\n");
}

TEST_F(Data, ArrayComparisonLooksAtCountsAndValuesOnly) {
  Value a(CEBData::TypeF64ARRAY, 1);
  Value b(CEBData::TypeF64ARRAY, 1);
  auto &x = a.as<CEBArray<double>>()[0];
  auto &y = b.as<CEBArray<double>>()[0];
  // y differs from x in growth step and spare capacity, yet the two compare equal until a value or
  // the count differs.
  y.SetGrowth(3);
  y.AddExtra(200);
  for (double d : {1.0, 2.0}) {
    x.AddLast(&d);
    y.AddLast(&d);
  }
  EXPECT_TRUE(CEBData::CompareData(a.type, 1, a.data, b.data));
  *y.GetAt(1) = 3.0;
  EXPECT_FALSE(CEBData::CompareData(a.type, 1, a.data, b.data));
  *y.GetAt(1) = 2.0;
  y.RemoveLast();
  EXPECT_FALSE(CEBData::CompareData(a.type, 1, a.data, b.data));
}

TEST_F(Data, CopyingPointerArraysOfDoublesFitsTheCount) {
  Value three(CEBData::TypeF64PTRARRAY, 1);
  Value five(CEBData::TypeF64PTRARRAY, 1);
  for (int i = 0; i < 3; ++i)
    three.as<CEBPtrArray<double>>()[0].AddLast(new double(i));
  for (int i = 0; i < 5; ++i)
    five.as<CEBPtrArray<double>>()[0].AddLast(new double(10 + i));
  double *kept = five.as<CEBPtrArray<double>>()[0].GetAt(0);
  // Copying from three into five trims the target to three elements and keeps its existing pointee
  // at index 0, writing the value into it.
  CEBData::CopyData(CEBData::TypeF64PTRARRAY, 1, three.data, five.data);
  CEBPtrArray<double> &target = five.as<CEBPtrArray<double>>()[0];
  ASSERT_EQ(target.GetSize(), 3);
  EXPECT_EQ(target.GetAt(0), kept);
  EXPECT_EQ(*target.GetAt(2), 2.0);
  EXPECT_TRUE(CEBData::CompareData(CEBData::TypeF64PTRARRAY, 1, three.data, five.data));

  // Reading appends to what the array holds.
  ASSERT_TRUE(read("Data {\r\n  Array { 2, 5, 6 }\r\n}\r\n", CEBData::TypeF64PTRARRAY, 1, five.data));
  // Two read values appended to the three held give 5, with 6 last.
  EXPECT_EQ(target.GetSize(), 5);
  EXPECT_EQ(*target.GetAt(4), 6.0);
}

TEST_F(Data, PathNamesKeepTheFirstComponentRelativeToTheFile) {
  CEBPathConverter scene;
  scene.SetBaseDirectory("/data/scene");
  CEBPathConverter other;
  other.SetBaseDirectory("/elsewhere");
  // The last converter here makes written paths relative to /data/scene; the middle one makes read
  // paths absolute against /elsewhere.
  CEBData::SetConverter(nullptr, &other, &scene);
  Value p(CEBData::TypePATHNAME, 2);
  p.as<CEBString>()[0] = "/data/scene/img/a.png";
  p.as<CEBString>()[1] = "/not/written.png";
  // Only the first element is written, relative to the scene folder; /not/written.png does not
  // appear.
  EXPECT_EQ(write(p.type, 2, p.data), "Data { \"img/a.png\" }\r\n");
  Value back(CEBData::TypePATHNAME, 2);
  ASSERT_TRUE(read("Data { \"img/a.png\" }\r\n", back.type, 2, back.data));
  EXPECT_STREQ(back.as<CEBString>()[0], "/elsewhere/img/a.png");
  EXPECT_TRUE(back.as<CEBString>()[1].IsEmpty());

  // Read relative to one folder, then made absolute against another.
  CEBData::SetConverter(&scene, &other, nullptr);
  // With the first converter set, the read path first becomes relative to /data/scene (b.png) and
  // is then made absolute against /elsewhere.
  ASSERT_TRUE(read("Data { \"/data/scene/b.png\" }", back.type, 1, back.data));
  EXPECT_STREQ(back.as<CEBString>()[0], "/elsewhere/b.png");
}

TEST_F(Data, AValueStaysWhenTheNextNodeIsNotData) {
  Value v(CEBData::TypeU32, 1);
  *v.as<uint32_t>() = 42;
  // A node other than Data leaves the value as it is and still counts as success; unreadable
  // content in a Data node fails.
  EXPECT_TRUE(read("Other { 7 }", v.type, 1, v.data));
  EXPECT_EQ(*v.as<uint32_t>(), 42u);
  EXPECT_FALSE(read("Data { x }", v.type, 1, v.data));
}

// --- Object references -----------------------------------------------------------

class PlainNamedObject : public CEBNameable<CEBFactoryObject> {};

class DataReferences : public Data {
protected:
  // Box and Ball join the name space for each test; TearDown takes all three objects out again,
  // late included, before the fixture is torn down.
  void SetUp() override {
    Data::SetUp();
    box.SetName("Box");
    ball.SetName("Ball");
    box.SetNameSpace(&space);
    ball.SetNameSpace(&space);
  }
  void TearDown() override {
    box.SetNameSpace(nullptr);
    ball.SetNameSpace(nullptr);
    late.SetNameSpace(nullptr);
    Data::TearDown();
  }
  CEBNameSpace<CEBFactoryObject> space;
  PlainNamedObject box, ball, late;
};

TEST_F(DataReferences, ObjectPointersAreWrittenByNameAndResolved) {
  const uint32_t type = 103;
  Value v(type, 3);
  v.as<CEBFactoryObject *>()[0] = &box;
  v.as<CEBFactoryObject *>()[2] = &ball;
  const std::string text = write(type, 3, v.data);
  // Type 103 holds object pointers, as the casts show: each is written by its object's name, and a
  // null is written as *.
  EXPECT_EQ(text, "Data { \"Box\", *, \"Ball\" }\r\n");

  Value back(type, 3);
  back.as<CEBFactoryObject *>()[1] = &box; // a null in the text clears it
  // Without a resolver no name can be looked up, so the read fails.
  EXPECT_FALSE(read(text, type, 3, back.data)) << "no resolver";
  CEBData::SetResolver(&space);
  ASSERT_TRUE(read(text, type, 3, back.data));
  EXPECT_TRUE(CEBData::CompareData(type, 3, v.data, back.data));
  EXPECT_EQ(back.as<CEBFactoryObject *>()[1], nullptr);

  // A name not known yet stays pending until its object exists.
  ASSERT_TRUE(read("Data { \"Later\" }", type, 1, back.data));
  EXPECT_EQ(back.as<CEBFactoryObject *>()[0], nullptr);
  // The unknown name leaves the slot null and one pending entry in space; ResolveAll fills it once
  // an object of that name is in the space.
  EXPECT_EQ(space.GetPendingCount(), 1);
  late.SetName("Later");
  late.SetNameSpace(&space);
  space.ResolveAll();
  EXPECT_EQ(back.as<CEBFactoryObject *>()[0], &late);
}

TEST_F(DataReferences, PointerArraysAreWrittenByNameAndResolved) {
  Value v(CEBData::TypePTRARRAY, 2);
  auto *arrays = v.as<CEBPtrArray<CEBNameable<CEBFactoryObject>>>();
  arrays[0].AddLast(&box);
  arrays[0].AddLast(nullptr);
  arrays[0].AddLast(&ball);
  const std::string text = write(v.type, 2, v.data);
  EXPECT_EQ(text, "Data {\r\n  Array { 3, \"Box\", *, \"Ball\" }\r\n  Array { 0 }\r\n}\r\n");
  CEBData::SetResolver(&space);
  Value back(v.type, 2);
  ASSERT_TRUE(read(text, v.type, 2, back.data));
  EXPECT_TRUE(CEBData::CompareData(v.type, 2, v.data, back.data));
  EXPECT_EQ(CEBData::Find(&arrays[0], "Ball"), &ball);
  // Find matches the exact name: "ball" does not find Ball.
  EXPECT_EQ(CEBData::Find(&arrays[0], "ball"), nullptr);
}

// A value freed while its names are pending (its object's read failed, or a
// key replaced it) takes them along: ResolveAll must not write into it.
TEST_F(DataReferences, FreeingAValueDropsItsPendingReferences) {
  CEBData::SetResolver(&space);
  Value kept(103, 1);
  ASSERT_TRUE(read("Data { \"Later\" }", 103, 1, kept.data));
  {
    Value freed(103, 2);
    ASSERT_TRUE(read("Data { \"Later\", \"Later\" }", 103, 2, freed.data));
    Value arrays(CEBData::TypePTRARRAY, 2);
    ASSERT_TRUE(read("Data {\r\n  Array { 1, \"Later\" }\r\n  Array { 2, *, \"Later\" }\r\n}\r\n",
                     arrays.type, 2, arrays.data));
    // 1 pending name in kept, 2 in freed and 2 in arrays (the * adds none) make 5; leaving the
    // scope drops the 4 of the freed values.
    EXPECT_EQ(space.GetPendingCount(), 5);
  }
  EXPECT_EQ(space.GetPendingCount(), 1);
  late.SetName("Later");
  late.SetNameSpace(&space);
  space.ResolveAll(); // ASan: no write into the freed blocks
  EXPECT_EQ(kept.as<CEBFactoryObject *>()[0], &late);
  EXPECT_EQ(space.GetPendingCount(), 0);
}

// --- Bad tables, bad counts ----------------------------------------------------------

TEST_F(Data, EmptySlotsAndBadCountsGiveNullOrFalse) {
  // Types 0, 22 and 31 have empty slots: making, copying, comparing, reading and writing give null
  // or false, and DeleteData calls nothing.
  for (uint32_t type : {0u, 22u, 31u}) {
    EXPECT_EQ(CEBData::NewData(type, 1), nullptr);
    int dummy = 0;
    EXPECT_EQ(CEBData::CopyData(type, 1, &dummy, &dummy), nullptr);
    EXPECT_FALSE(CEBData::CompareData(type, 1, &dummy, &dummy));
    CEBData::DeleteData(type, &dummy); // nothing to call: nothing happens
    EXPECT_FALSE(read("Data { 1 }", type, 1, &dummy));
    NodeTextWriter w;
    EXPECT_FALSE(CEBData::Write(w.parser, type, 1, &dummy));
  }
  // No text form for CHAR, F80, S64, U64.
  Value c(CEBData::TypeCHAR, 1);
  ASSERT_NE(c.data, nullptr);
  EXPECT_FALSE(read("Data { \"x\" }", c.type, 1, c.data));
  // A count of 0 or above m_MaxDim gives null for any type, also 0xFFFFFFFF for strings and for
  // the unknown type 500.
  EXPECT_EQ(CEBData::NewData(CEBData::TypeU32, 0), nullptr);
  EXPECT_EQ(CEBData::NewData(CEBData::TypeU32, CEBData::m_MaxDim + 1), nullptr);
  EXPECT_EQ(CEBData::NewData(CEBData::TypeSTRING, 0xFFFFFFFFu), nullptr);
  EXPECT_EQ(CEBData::NewData(500, 0xFFFFFFFFu), nullptr);

  // The kernel's own types are not asked for a count out of bounds either.
  static uint32_t asked = 0;
  // Slot 20 is replaced by a function that records the count it gets; asked staying 0 shows the
  // bounds are checked before the table function is called. The standard table is then
  // reinstalled.
  CEBData::NewFunction kernelNew[CEBData::m_TableSize] = {};
  kernelNew[20] = [](uint32_t dim) -> void * {
    asked = dim;
    return nullptr;
  };
  CEBData::SetNewTable(kernelNew);
  EXPECT_EQ(CEBData::NewData(20, CEBData::m_MaxDim + 1), nullptr);
  EXPECT_EQ(CEBData::NewData(20, 0), nullptr);
  EXPECT_EQ(asked, 0u);
  installStandardTypeTable();

  Value a(CEBData::TypeF32ARRAY, 1);
  // A negative count fails. A count of 2000000000 followed by only two values fails after
  // appending those two, and the capacity stays small, so the array is not sized by the declared
  // count.
  EXPECT_FALSE(read("Data {\r\n  Array { -1 }\r\n}\r\n", a.type, 1, a.data));
  EXPECT_FALSE(read("Data {\r\n  Array { 2000000000, 1, 2 }\r\n}\r\n", a.type, 1, a.data));
  EXPECT_EQ(a.as<CEBArray<float>>()[0].GetSize(), 2);
  EXPECT_LT(a.as<CEBArray<float>>()[0].GetCapacity(), 1000);
  Value p(CEBData::TypePTRARRAY, 1);
  CEBData::SetResolver(nullptr);
  // The same oversized count in a pointer array with no resolver fails without adding any element.
  EXPECT_FALSE(read("Data {\r\n  Array { 2000000000, * }\r\n}\r\n", p.type, 1, p.data));
  EXPECT_EQ(p.as<CEBPtrArray<CEBNameable<CEBFactoryObject>>>()[0].GetSize(), 0);
}

// With empty new and read tables NewData gives null and a read fails without touching the value;
// installing the standard table makes types work again.
TEST_F(Data, NothingCanBeMadeBeforeTheTableIsInstalled) {
  const CEBData::NewFunction noNew[CEBData::m_TableSize] = {};
  const CEBData::ReadFunction noRead[CEBData::m_TableSize] = {};
  CEBData::SetNewTable(noNew);
  CEBData::SetReadTable(noRead);
  EXPECT_EQ(CEBData::NewData(CEBData::TypeU32, 1), nullptr);
  uint32_t value = 5;
  EXPECT_FALSE(read("Data { 1 }", CEBData::TypeU32, 1, &value));
  EXPECT_EQ(value, 5u);
  installStandardTypeTable();
  Value v(CEBData::TypeU32, 1);
  EXPECT_NE(v.data, nullptr);
}

} // namespace
