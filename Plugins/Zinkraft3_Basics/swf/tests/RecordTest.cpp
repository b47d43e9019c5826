// The records: colours, rectangles, matrices, colour transforms, styles and
// shape records, byte for byte.
#include <gtest/gtest.h>

#include <functional>

#include "SwfTestKit.h"
#include "ZnSwf.h"

using namespace swftest;

namespace {

// A named writer together with the hex text that Hex should produce for its aligned output.
struct RecordCase {
  const char *name;
  std::function<void(SWFStream &)> write;
  const char *hex;
};

// Each case writes into a fresh stream, so no bits carry over from one case to the next.
void ExpectRecords(std::span<const RecordCase> cases) {
  for (const RecordCase &c : cases) {
    SCOPED_TRACE(c.name);
    SWFStream stream;
    c.write(stream);
    // This makes the bits of a record that ends inside a byte reach the bytes being compared.
    stream.Align();
    EXPECT_EQ(Hex(Flatten(stream)), c.hex);
    // A correct write must never put the stream into its failed state.
    EXPECT_FALSE(stream.IsFailed()) << stream.GetError();
  }
}

TEST(SwfRecords, ColoursRectanglesMatricesAndColourTransforms) {
  // Example: an empty rectangle needs SignedBits({0}) = 1. That gives a 5-bit width field of 1
  // plus four 1-bit zeros, 9 bits in all, which pad to "08 00". In the last case the absent add
  // term 1000 still sets the width to 11 bits, so the record is 2 + 4 + 4 * 11 = 50 bits, or 7
  // bytes.
  const RecordCase cases[] = {
      {"RGB", [](SWFStream &s) { SWFColor{1, 2, 3, 4}.Write(s); }, "01 02 03"},
      {"RGBA", [](SWFStream &s) { SWFColor{1, 2, 3, 4}.WithAlpha(true).Write(s); }, "01 02 03 04"},
      {"empty rectangle", [](SWFStream &s) { SWFRect{}.Write(s); }, "08 00"},
      {"rectangle around the origin", [](SWFStream &s) { SWFRect{-200, -100, 200, 100}.Write(s); },
       "4C E1 91 9C 32 00"},
      {"identity matrix", [](SWFStream &s) { SWFMatrix::Identity().Write(s); }, "00"},
      {"unit scale, no rotation, no translation",
       [](SWFStream &s) { SWFMatrix(true, 65536, 65536, false, 0, 0, 0, 0).Write(s); }, "C9 00 00 40 00 01 00"},
      {"rotation and translation",
       [](SWFStream &s) { SWFMatrix(false, 0, 0, true, -65536, 65536, 20, -20).Write(s); },
       "65 80 00 20 00 06 52 C0"},
      {"multiply terms only",
       [](SWFStream &s) { SWFColorTransform(true, false, 0, 0, 0, 0, 256, 128, 64, 256).Write(s); },
       "69 00 20 04 04 00"},
      {"multiply and add terms",
       [](SWFStream &s) { SWFColorTransform(true, true, 1, 2, 3, -4, 256, 256, 256, 256).Write(s); },
       "E9 00 40 10 04 00 01 00 80 3F F0"},
      {"absent add terms still set the width",
       [](SWFStream &s) { SWFColorTransform(true, false, 1000, 0, 0, 0, 1, 1, 1, 1).Write(s); },
       "6C 00 80 10 02 00 40"},
  };
  ExpectRecords(cases);
}

TEST(SwfRecords, StylesAndStyleArrays) {
  // Counts below 255 take one byte. From 255 on they are written as FF followed by a 16-bit
  // little-endian count, so 300 = 0x012C is written as "FF 2C 01".
  const auto counted = [](size_t count) {
    return [count](SWFStream &s) { SWFWriteStyleCount(s, count); };
  };
  // The bitmap id 258 is written little-endian as "02 01". A solid fill writes three colour bytes
  // after its type byte even though this colour carries an alpha.
  const RecordCase cases[] = {
      {"solid fill, RGB", [](SWFStream &s) { SWFFillStyle::Solid(SWFColor{255, 0, 0, 9, true}).Write(s); },
       "00 FF 00 00"},
      {"clipped bitmap", [](SWFStream &s) { SWFFillStyle::Bitmap(true, 3, SWFMatrix::Identity()).Write(s); },
       "41 03 00 00"},
      {"repeated bitmap",
       [](SWFStream &s) { SWFFillStyle::Bitmap(false, 258, SWFMatrix(true, 65536, 65536, false, 0, 0, 0, 0)).Write(s); },
       "40 02 01 C9 00 00 40 00 01 00"},
      {"line style", [](SWFStream &s) { SWFLineStyle{20, SWFColor{1, 2, 3}}.Write(s); }, "14 00 01 02 03"},
      {"254 styles", counted(254), "FE"},
      {"255 styles", counted(255), "FF FF 00"},
      {"300 styles", counted(300), "FF 2C 01"},
  };
  ExpectRecords(cases);
}

TEST(SwfRecords, ShapeRecords) {
  // fillBits and lineBits are the widths of the style indices in style-change records. Edges
  // ignore them.
  const auto record = [](SWFShapeRecord r, int fillBits = 1, int lineBits = 0) {
    return [r, fillBits, lineBits](SWFStream &s) { r.Write(s, fillBits, lineBits); };
  };
  // For the first case, -20 needs 6 signed bits. NumBits is stored as 6 - 2 = 4 after the edge and
  // straight flags, then the vertical flag and the 6-bit -20 follow, giving "D1 B0".
  const RecordCase cases[] = {
      {"vertical edge, NumBits 6", record(SWFShapeRecord::StraightEdge(0, -20)), "D1 B0"},
      {"horizontal edge", record(SWFShapeRecord::StraightEdge(100, 0)), "D8 64"},
      {"zero edge: vertical, NumBits 2", record(SWFShapeRecord::StraightEdge(0, 0)), "C1 00"},
      {"general edge", record(SWFShapeRecord::StraightEdge(3, -4)), "CA 78"},
      {"curved edge", record(SWFShapeRecord::CurvedEdge(5, 0, 5, 0)), "89 41 40"},
      {"end of shape", record(SWFShapeRecord::EndOfShape()), "00"},
      {"move and fill 0",
       record(SWFShapeRecord::StyleChange(false, false, true, true, 10, -10, 1, 0, 0)), "0C AA B4"},
      {"line only, 1-bit line index",
       record(SWFShapeRecord::StyleChange(true, false, false, false, 0, 0, 0, 0, 1), 0, 1), "22"},
      {"records pack without alignment",
       [](SWFStream &s) {
         // No Align call comes between the records, so each record starts at the bit where the
         // previous one ended. ExpectRecords pads only once, after the end record.
         SWFShapeRecord::StyleChange(true, false, true, true, 10, -10, 1, 0, 1).Write(s, 1, 1);
         SWFShapeRecord::StraightEdge(0, -20).Write(s, 1, 1);
         SWFShapeRecord::EndOfShape().Write(s, 1, 1);
       },
       "2C AA B7 A3 60 00"},
  };
  ExpectRecords(cases);
}

TEST(SwfRecords, GlyphShapeHasItsWidthsThenItsRecords) {
  SWFShape glyph;
  glyph.AddRecord(SWFShapeRecord::CurvedEdge(5, 0, 5, 0));
  glyph.AddRecord(SWFShapeRecord::EndOfShape());
  // The 5 bytes are one byte of widths ("10": fill bits 1, line bits 0) plus the 4 bytes of
  // records.
  EXPECT_EQ(glyph.GetByteLength(), 5u);
  EXPECT_EQ(RecordHex([&](SWFStream &s) { glyph.Write(s); }), "10 89 41 40 00");
}

} // namespace
