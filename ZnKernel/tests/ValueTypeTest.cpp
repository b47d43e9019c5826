/*
 * Checks the kernel's table of value types: codes, names and element sizes, and making, copying,
 * comparing, writing and reading values as node text. The blend-mode and font types are covered in
 * detail. The Value holder allocates through NewData and frees through DeleteData with the same
 * type, so every buffer is released by its own type. Font tests also watch the current pxw
 * context's font cache, whose use counts reading, copying and deleting must keep in step.
 */
#include "KernelFixture.h"
#include "kit/NodeText.h"

#include "pxwContext.h"
#include "pxwDrawState.h"
#include "pxwFont.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using zntest::NodeTextReader;
using zntest::NodeTextWriter;

// A typed value freed by its type.
struct Value {
  // The buffer holds count elements of the type. The destructor returns it with the same type
  // code.
  Value(uint32_t type, uint32_t count) : type(type), data(CEBData::NewData(type, count)) {}
  ~Value() { CEBData::DeleteData(type, data); }
  template <class T>
  T *as() const {
    return static_cast<T *>(data);
  }
  uint32_t type;
  void *data;
};

TEST_F(KernelTest, TheTableHoldsEveryTypeByCode) {
  // Index 0 is unused so that names[type] and sizes[type] index by type code directly.
  const char *names[] = {"",       "BOOL",  "CHAR",   "F32", "F32ARRAY", "F64",      "F80",
                         "PATHNAME", "PTRARRAY", "S8", "S16", "S32",      "S64",      "STRING",
                         "U8",     "U16",   "U32",    "U64", "F64ARRAY", "F64PTRARRAY", "BLENDMODE", "FONT"};
  // Expected GetDataSize per single element, with 0 for the array, string and path types.
  const uint32_t sizes[] = {0, 1, 1, 4, 0, 8, 8, 0, 0, 1, 2, 4, 8, 0, 1, 2, 4, 8, 0, 0, 16, 6244};
  // Codes 1 to 21 must be installed and codes 22 to 31 must not.
  for (uint32_t type = 1; type < 22; ++type) {
    EXPECT_EQ(std::string(CEBData::ConvertTypeToString(type).GetView()), names[type]);
    EXPECT_EQ(CEBData::GetDataSize(type, 1), sizes[type]) << names[type];
    EXPECT_TRUE(CEBData::IsInstalled(type)) << names[type];
  }
  for (uint32_t type = 22; type < 32; ++type)
    EXPECT_FALSE(CEBData::IsInstalled(type)) << type;
  // The name lookup ignores case: "blendmode" still gives code 20.
  EXPECT_EQ(CEBData::ConvertStringToType("blendmode"), 20u);
}

TEST_F(KernelTest, TypesWithoutTextCanStillBeMadeCopiedAndCompared) {
  for (uint32_t type : {CEBData::TypeCHAR, CEBData::TypeF80, CEBData::TypeS64, CEBData::TypeU64}) {
    Value a(type, 2), b(type, 2);
    ASSERT_NE(a.data, nullptr);
    // Filling with 7 keeps the comparison from passing only because both buffers start zeroed.
    std::memset(a.data, 7, CEBData::GetDataSize(type, 2));
    CEBData::CopyData(type, 2, a.data, b.data);
    EXPECT_TRUE(CEBData::CompareData(type, 2, a.data, b.data));
    NodeTextWriter writer;
    EXPECT_FALSE(CEBData::Write(writer.parser, type, 2, a.data));
    // Even well-formed list text fails to read for these types.
    NodeTextReader reader("Data { 1, 2 }\r\n");
    EXPECT_FALSE(CEBData::Read(reader.parser, type, 2, a.data));
  }
}

TEST_F(KernelTest, BlendModeText) {
  Value mode(ZnData::TypeBLENDMODE, 1);
  // Field by field: a whole struct assigned may bring its padding along, and
  // blend modes compare every byte.
  PXWBLENDMODE &fields = *mode.as<PXWBLENDMODE>();
  fields.enabled = 1;
  fields.srcFactor = 770;
  fields.dstFactor = 771;
  fields.equation = 32774;
  NodeTextWriter writer;
  ASSERT_TRUE(CEBData::Write(writer.parser, ZnData::TypeBLENDMODE, 1, mode.data));
  // The enabled byte is written as a quoted "true", then the three numbers in field order.
  EXPECT_EQ(writer.text(), "Data {\r\n  Blendmode { \"true\", 770, 771, 32774 }\r\n}\r\n");

  Value back(ZnData::TypeBLENDMODE, 1);
  NodeTextReader reader(writer.text());
  ASSERT_TRUE(CEBData::Read(reader.parser, ZnData::TypeBLENDMODE, 1, back.data));
  EXPECT_TRUE(CEBData::CompareData(ZnData::TypeBLENDMODE, 1, mode.data, back.data));

  // Only the byte 1 counts as enabled.
  mode.as<PXWBLENDMODE>()->enabled = 2;
  NodeTextWriter other;
  ASSERT_TRUE(CEBData::Write(other.parser, ZnData::TypeBLENDMODE, 1, mode.data));
  // Any enabled value other than 1, here 2, is written as "false".
  EXPECT_NE(other.text().find("\"false\""), std::string::npos) << other.text();
}

TEST_F(KernelTest, BlendModeComparesEveryByteAndStartsZero) {
  Value a(ZnData::TypeBLENDMODE, 2), b(ZnData::TypeBLENDMODE, 2);
  // The 32 bytes cover two 16-byte elements, all zero as NewData returns them.
  EXPECT_EQ(std::memcmp(a.data, std::make_unique<unsigned char[]>(32).get(), 32), 0);
  EXPECT_TRUE(CEBData::CompareData(ZnData::TypeBLENDMODE, 2, a.data, b.data));
  // Offset 16 + 2 is byte 2 of the second element.
  reinterpret_cast<unsigned char *>(b.data)[16 + 2] = 9; // an unused byte of the second element
  EXPECT_FALSE(CEBData::CompareData(ZnData::TypeBLENDMODE, 2, a.data, b.data));
  CEBData::CopyData(ZnData::TypeBLENDMODE, 2, b.data, a.data);
  // The copy goes from b to a but skips that byte, so the two still differ.
  EXPECT_FALSE(CEBData::CompareData(ZnData::TypeBLENDMODE, 2, a.data, b.data)) << "copies are of the fields";
}

TEST_F(KernelTest, BadBlendModeTextIsRefused) {
  const char *texts[] = {
      "",                                                         // empty
      "Data {\r\n  Blendmode { \"true\", 770, 771 }\r\n}\r\n",    // a value missing
      "Data {\r\n  Blendmode { \"true\", 770, 771, 32774 }\r\n",  // truncated
      "Data {\r\n  Font { \"true\", 770, 771, 32774 }\r\n}\r\n",  // wrong node
      "Data {\r\n  Blendmode { \"true\", -1x, {{{, \"\r\n}}}}\r\n", // hostile
  };
  for (const char *text : texts) {
    Value mode(ZnData::TypeBLENDMODE, 1);
    NodeTextReader reader(text);
    EXPECT_FALSE(ZnData::ReadBlendModeData(reader.parser, 1, mode.data)) << text;
  }
}

// The font starts zero-filled with weight 700. Each name is cut one short of its buffer so a
// terminator always remains.
PXWFONT MakeFont(const char *face, int32_t height, const char *style) {
  PXWFONT font{};
  font.logFont.lfHeight = height;
  font.logFont.lfWeight = 700;
  std::strncpy(font.logFont.lfFaceName, face, sizeof font.logFont.lfFaceName - 1);
  std::strncpy(font.styleName, style, sizeof font.styleName - 1);
  return font;
}

TEST_F(KernelTest, NewFontsAreEmptyAndEqual) {
  Value a(ZnData::TypeFONT, 2), b(ZnData::TypeFONT, 2);
  ASSERT_NE(a.data, nullptr);
  const auto *bytes = static_cast<const unsigned char *>(a.data);
  EXPECT_TRUE(std::all_of(bytes, bytes + 2 * sizeof(PXWFONT), [](unsigned char c) { return c == 0; }));
  EXPECT_TRUE(CEBData::CompareData(ZnData::TypeFONT, 2, a.data, b.data));
}

TEST_F(KernelTest, FontTextKeepsSignedFieldsAsUnsignedAndCutsLongNames) {
  Value font(ZnData::TypeFONT, 1);
  *font.as<PXWFONT>() = MakeFont("DejaVu Sans", -12, "Bold");
  NodeTextWriter writer;
  ASSERT_TRUE(CEBData::Write(writer.parser, ZnData::TypeFONT, 1, font.data));
  // lfHeight -12 is written as 4294967284, that is 2^32 - 12. Height comes first, weight fifth and
  // the two names last.
  EXPECT_EQ(writer.text(), "Data {\r\n  Font { 4294967284, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, \"DejaVu Sans\", "
                           "\"Bold\" }\r\n}\r\n");

  Value back(ZnData::TypeFONT, 1);
  NodeTextReader reader(writer.text());
  ASSERT_TRUE(CEBData::Read(reader.parser, ZnData::TypeFONT, 1, back.data));
  EXPECT_EQ(back.as<PXWFONT>()->logFont.lfHeight, -12);
  EXPECT_TRUE(CEBData::CompareData(ZnData::TypeFONT, 1, font.data, back.data));
  // A successful read also creates the toolkit font, which sets listBase.
  EXPECT_NE(back.as<PXWFONT>()->listBase, 0u) << "reading builds the toolkit font";

  const std::string longName(40, 'x');
  const std::string text = "Data {\r\n  Font { 1, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, \"" + longName + "\", \"" +
                           longName + "\" }\r\n}\r\n";
  NodeTextReader hostile(text);
  ASSERT_TRUE(CEBData::Read(hostile.parser, ZnData::TypeFONT, 1, back.data));
  // 40-character names come back cut to 31 characters.
  EXPECT_EQ(std::string(back.as<PXWFONT>()->logFont.lfFaceName), std::string(31, 'x'));
  EXPECT_EQ(std::string(back.as<PXWFONT>()->styleName), std::string(31, 'x'));
}

TEST_F(KernelTest, CopyingOntoAnEqualFontKeepsItsLists) {
  Value a(ZnData::TypeFONT, 1), b(ZnData::TypeFONT, 1);
  *a.as<PXWFONT>() = MakeFont("DejaVu Sans", 20, "");
  // Creating the font adds an entry to the current context's font cache.
  pxwCreateFont(a.as<PXWFONT>());
  ASSERT_NE(a.as<PXWFONT>()->listBase, 0u);
  CEBData::CopyData(ZnData::TypeFONT, 1, a.data, b.data);
  const uint32_t lists = b.as<PXWFONT>()->listBase;
  EXPECT_EQ(lists, a.as<PXWFONT>()->listBase) << "the copy shares the cached font";
  PXWCONTEXT *context = pxwGetCurrentContext();
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(context->fontCount, 1);
  const int32_t uses = context->fontUseCounts[0];
  // Copying onto a font that already matches leaves its listBase and the cache use count
  // unchanged.
  CEBData::CopyData(ZnData::TypeFONT, 1, a.data, b.data);
  EXPECT_EQ(b.as<PXWFONT>()->listBase, lists);
  EXPECT_EQ(context->fontUseCounts[0], uses);
}

TEST_F(KernelTest, DeletingFontsGivesBackEveryUse) {
  PXWCONTEXT *context = pxwGetCurrentContext();
  ASSERT_NE(context, nullptr);
  {
    Value fonts(ZnData::TypeFONT, 2);
    Value model(ZnData::TypeFONT, 2);
    model.as<PXWFONT>()[0] = MakeFont("DejaVu Sans", 20, "");
    model.as<PXWFONT>()[1] = MakeFont("DejaVu Sans", 20, "");
    NodeTextWriter writer;
    ASSERT_TRUE(CEBData::Write(writer.parser, ZnData::TypeFONT, 2, model.data));
    NodeTextReader reader(writer.text());
    ASSERT_TRUE(CEBData::Read(reader.parser, ZnData::TypeFONT, 2, fonts.data));
    ASSERT_EQ(context->fontCount, 1);
    // The two equal fonts read share one cache entry, used twice.
    EXPECT_EQ(context->fontUseCounts[0], 2);
  }
  // Once both Values are freed, the entry is gone or no longer used.
  EXPECT_TRUE(context->fontCount == 0 || context->fontUseCounts[0] == 0);
}

TEST_F(KernelTest, BadFontTextIsRefused) {
  const char *texts[] = {
      "",
      "Data {\r\n  Font { 1, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, \"Face\" }\r\n}\r\n",
      "Data {\r\n  Font { 1, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, \"Fa",
      "Data {\r\n  Blendmode { 1, 0, 0, 0 }\r\n}\r\n",
  };
  for (const char *text : texts) {
    Value font(ZnData::TypeFONT, 1);
    NodeTextReader reader(text);
    EXPECT_FALSE(ZnData::ReadFontData(reader.parser, 1, font.data)) << text;
    // A failed read builds no toolkit font.
    EXPECT_EQ(font.as<PXWFONT>()->listBase, 0u);
  }
}

} // namespace
