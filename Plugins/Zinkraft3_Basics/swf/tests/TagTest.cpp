// Every tag's header and body, byte for byte.
#include <gtest/gtest.h>

#include <functional>

#include "SwfTestKit.h"
#include "ZnSwf.h"

using namespace swftest;

namespace {

// Tags made after a new film start at id 1.
class SwfTags : public ::testing::Test {
protected:
  // No test adds tags to this film. It is constructed so that each test's tags start at id 1.
  SWFMovie m_Movie;
};

// ShowFrame is code 1 with an empty body, 1 << 6 = 0x40, so "40 00". The background is code 9 with
// 3 bytes, 9 << 6 | 3 = 0x243, and its colour keeps only r, g and b. RemoveObject2 is code 28 with
// 2 bytes (0x702), followed by the depth as 16 bits.
TEST_F(SwfTags, FixedTags) {
  SWFShowFrame show;
  EXPECT_TRUE(show.IsFrame());
  EXPECT_EQ(TagHex(show), "40 00");
  SWFSetBackgroundColor background(SWFColor{255, 128, 0, 7, true});
  EXPECT_FALSE(background.IsFrame());
  EXPECT_EQ(TagHex(background), "43 02 FF 80 00");
  SWFRemoveObject2 remove(5);
  EXPECT_EQ(TagHex(remove), "02 07 05 00");
  // A tag that takes no character id reports 0.
  EXPECT_EQ(remove.GetCharacterId(), 0u);
}

// The flag byte gives move 0x01, character 0x02, matrix 0x04, colour transform 0x08, ratio 0x10,
// name 0x20 and clip depth 0x40. All seven together make 0x7F. The four booleans (clip depth,
// ratio, character, move) set their bits directly. Matrix, colour transform and name set their
// bits by being present.
TEST_F(SwfTags, PlaceObject2WithEachOptionalFieldAloneAndAllTogether) {
  const SWFColorTransform half(true, false, 0, 0, 0, 0, 256, 128, 64, 256);
  const struct {
    const char *name;
    std::function<SWFPlaceObject2()> make;
    const char *hex;
  } cases[] = {
      {"move only", [] { return SWFPlaceObject2(false, false, false, true, 1, 0, {}, {}, 0, {}, 0); },
       "83 06 01 01 00"},
      {"character", [] { return SWFPlaceObject2(false, false, true, false, 1, 7, {}, {}, 0, {}, 0); },
       "85 06 02 01 00 07 00"},
      {"matrix", [] { return SWFPlaceObject2(false, false, false, true, 1, 0, SWFMatrix(), {}, 0, {}, 0); },
       "84 06 05 01 00 00"},
      {"colour transform", [&] { return SWFPlaceObject2(false, false, false, true, 1, 0, {}, half, 0, {}, 0); },
       "89 06 09 01 00 69 00 20 04 04 00"},
      {"ratio", [] { return SWFPlaceObject2(false, true, false, false, 1, 0, {}, {}, 300, {}, 0); },
       "85 06 10 01 00 2C 01"},
      {"name", [] { return SWFPlaceObject2(false, false, false, false, 1, 0, {}, {}, 0, "ab", 0); },
       "86 06 20 01 00 61 62 00"},
      {"clip depth", [] { return SWFPlaceObject2(true, false, false, false, 1, 0, {}, {}, 0, {}, 9); },
       "85 06 40 01 00 09 00"},
      {"all together",
       [&] {
         // The depth 0x102 is written little-endian as "02 01". The ratio 300 is written as "2C
         // 01".
         return SWFPlaceObject2(true, true, true, true, 0x102, 7,
                                SWFMatrix(true, 65536, 65536, false, 0, 0, 0, 0), half, 300, "ab", 9);
       },
       "99 06 7F 02 01 07 00 C9 00 00 40 00 01 00 69 00 20 04 04 00 2C 01 61 62 00 09 00"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    SWFPlaceObject2 tag = c.make();
    EXPECT_EQ(TagHex(tag), c.hex);
  }
}

TEST_F(SwfTags, DefineShapeWritesStylesThenRecordsWithTheirWidths) {
  SWFDefineShape shape(SWFRect{});
  EXPECT_EQ(shape.GetCharacterId(), 1u);
  // Style indices start at 1, and 0 in a style change means no style.
  EXPECT_EQ(shape.AddSolidFill(SWFColor{255, 0, 0}), 1u);
  EXPECT_EQ(shape.AddLineStyle(20, SWFColor{1, 2, 3}), 1u);
  shape.FinishStyles();
  shape.AddRecord(SWFShapeRecord::StyleChange(true, false, true, true, 10, -10, 1, 0, 1));
  shape.AddRecord(SWFShapeRecord::StraightEdge(0, -20));
  shape.AddRecord(SWFShapeRecord::EndOfShape());
  EXPECT_EQ(TagHex(shape), "96 00 01 00 08 00 01 00 FF 00 00 01 14 00 01 02 03 11 2C AA B7 A3 60 00");
}

TEST_F(SwfTags, DefineFontOffsetsCountFromTheTableOverGlyphsOfDifferentLengths) {
  // The body is id 2, the offset table of three 16-bit offsets 6, and glyphs of 2, 7 and 5 bytes,
  // for 22 bytes under code 10 (0x296). The empty glyph is just its widths byte and the end
  // record.
  SWFDefineFont font;
  SWFShape empty;
  empty.AddRecord(SWFShapeRecord::EndOfShape());
  SWFShape box;
  box.AddRecord(SWFShapeRecord::StyleChange(false, false, true, true, 10, -10, 1, 0, 0));
  box.AddRecord(SWFShapeRecord::StraightEdge(0, -20));
  box.AddRecord(SWFShapeRecord::EndOfShape());
  SWFShape curve;
  curve.AddRecord(SWFShapeRecord::CurvedEdge(5, 0, 5, 0));
  curve.AddRecord(SWFShapeRecord::EndOfShape());
  font.AddGlyph(std::move(empty));
  font.AddGlyph(std::move(box));
  font.AddGlyph(std::move(curve));
  // Offsets 6, 6 + 2, 8 + 7; glyph bytes follow the table.
  EXPECT_EQ(TagHex(font), "96 02 01 00 06 00 08 00 0F 00 10 00 10 0C AA B7 46 C0 00 10 89 41 40 00");
}

TEST_F(SwfTags, DefineFontInfoFlagsForTheThreeEncodingsWithItalicAndBold) {
  const struct {
    int encoding;
    bool italic, bold;
    const char *flags;
  } cases[] = {
      {1, false, false, "10"}, {1, true, false, "14"}, {1, false, true, "12"}, {1, true, true, "16"},
      {2, false, false, "20"}, {2, true, true, "26"},  {3, false, false, "08"}, {3, true, true, "0E"},
  };
  for (const auto &c : cases) {
    // The trace label puts encoding, italic and bold in one number, for example 311 for encoding
    // 3, italic and bold.
    SCOPED_TRACE(c.encoding * 100 + c.italic * 10 + c.bold);
    SWFDefineFontInfo info("Sans", 1, c.encoding, c.italic, c.bold);
    info.AddCode('A');
    info.AddCode('b');
    // The header 0x34A is code 13 with a 10-byte body: id 2, name length 1, "Sans" 4, flags 1 and
    // two one-byte codes 2. Encoding 1 is flag 0x10, 2 is 0x20 and 3 is 0x08, with italic adding
    // 0x04 and bold 0x02.
    EXPECT_EQ(TagHex(info), std::string("4A 03 01 00 04 53 61 6E 73 ") + c.flags + " 41 62");
  }
}

TEST_F(SwfTags, DefineText2StyleAndGlyphRecordsWithTheirBitWidths) {
  // The header is code 33, 33 << 6 = 0x840. A 27-byte body makes that 0x85B.
  SWFDefineText2 text(SWFRect{}, SWFMatrix::Identity());
  text.AddStyleRecord(true, true, true, true, 1, 240, SWFColor{255, 255, 255, 255}, 0, 200);
  text.AddGlyphRecord({{0, 200}, {1, 180}, {2, 200}});
  // Glyph bits bits(2) + 1 = 3, advance bits bits(200) + 1 = 9.
  EXPECT_EQ(TagHex(text), "5B 08 01 00 08 00 00 03 09 "
                          "8F 01 00 FF FF FF FF 00 00 C8 00 F0 00 "
                          "03 0C 82 B4 4C 80 00");
}

TEST_F(SwfTags, DefineText2WithoutGlyphsHasZeroWidths) {
  SWFDefineText2 text(SWFRect{}, SWFMatrix::Identity());
  text.AddStyleRecord(false, true, false, false, 0, 0, SWFColor{1, 2, 3, 4}, 0, 0);
  // With no glyph records, both widths are written as 0. The body is 13 bytes, so the header is
  // 0x840 | 13 = 0x84D.
  EXPECT_EQ(TagHex(text), "4D 08 01 00 08 00 00 00 00 84 01 02 03 04 00");
}

// Every tag whose body grows: the header is short while the body is below 63
// bytes and long from 63 on, with the body's exact length.
TEST_F(SwfTags, GrowingBodiesCrossTheLongHeader) {
  // Each maker's body grows with n. For example, PlaceObject2 with an n-character name has 1 flag
  // byte + 2 depth bytes + n + 1 name bytes, so from n = 59 it crosses to the long header.
  const struct {
    const char *name;
    std::function<std::unique_ptr<SWFTag>(int)> make;
  } kinds[] = {
      {"PlaceObject2",
       [](int n) {
         return std::make_unique<SWFPlaceObject2>(false, false, false, false, 1, 0, std::nullopt, std::nullopt, 0,
                                                  std::string(n, 'x'), 0);
       }},
      {"DefineFontInfo",
       [](int n) {
         auto info = std::make_unique<SWFDefineFontInfo>("Sans", 1, 1, false, false);
         for (int i = 0; i < n; ++i)
           info->AddCode(static_cast<uint8_t>(i));
         return info;
       }},
      {"DefineFont",
       [](int n) {
         auto font = std::make_unique<SWFDefineFont>();
         for (int i = 0; i < n; ++i) {
           SWFShape glyph;
           glyph.AddRecord(SWFShapeRecord::EndOfShape());
           font->AddGlyph(std::move(glyph));
         }
         return font;
       }},
      {"DefineShape",
       [](int n) {
         auto shape = std::make_unique<SWFDefineShape>(SWFRect{});
         for (int i = 0; i < n; ++i)
           shape->AddRecord(SWFShapeRecord::StraightEdge(100, 0));
         shape->AddRecord(SWFShapeRecord::EndOfShape());
         return shape;
       }},
      {"DefineText2",
       [](int n) {
         auto text = std::make_unique<SWFDefineText2>(SWFRect{}, SWFMatrix::Identity());
         text->AddStyleRecord(true, false, false, false, 1, 240, {}, 0, 0);
         text->AddGlyphRecord(std::vector<SWFDefineText2::Glyph>(n, {1, 100}));
         return text;
       }},
  };
  for (const auto &kind : kinds) {
    SCOPED_TRACE(kind.name);
    bool shortSeen = false;
    bool longSeen = false;
    for (int n = 0; n < 70; ++n) {
      SWFStream stream;
      // Write returns false when the tag could not be written.
      ASSERT_TRUE(kind.make(n)->Write(stream));
      const auto bytes = Flatten(stream);
      ASSERT_GE(bytes.size(), 2u) << n;
      // The low six bits are the short length, or 63 when a 32-bit length follows.
      const size_t field = (bytes[0] | bytes[1] << 8) & 63u;
      ASSERT_GE(bytes.size(), field < 63 ? 2u : 6u) << n;
      if (field < 63) {
        EXPECT_EQ(bytes.size(), 2 + field);
        // A short header only counts as seen at 55 bytes or more, so each kind must get close to
        // the 63-byte edge before it switches.
        shortSeen = shortSeen || field >= 55;
      } else {
        const size_t length = bytes[2] | bytes[3] << 8 | bytes[4] << 16 | bytes[5] << 24;
        EXPECT_GE(length, 63u);
        EXPECT_EQ(bytes.size(), 6 + length);
        longSeen = true;
      }
    }
    // Both forms must appear within n below 70 for each kind of tag.
    EXPECT_TRUE(shortSeen && longSeen);
  }
}

} // namespace
