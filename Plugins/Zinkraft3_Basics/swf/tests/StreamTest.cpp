// The bit and byte stream, tag headers, the film's header and frames, and
// the character ids.
#include <gtest/gtest.h>

#include <functional>

#include "SwfTestKit.h"
#include "ZnSwf.h"
#include "kit/TestKit.h"

using namespace swftest;

namespace {

// A named sequence of stream writes and the hex text expected after a final Align.
struct BitCase {
  const char *name;
  std::function<void(SWFStream &)> write;
  const char *hex;
};

TEST(SwfStream, BitsAndBytesLandWhereTheFormatPutsThem) {
  // Bits fill each byte from its top bit down. For example, 5 in 3 bits is 101, and a following 1
  // makes 1011, which the Align pads to B0.
  const BitCase cases[] = {
      {"three bits then one", [](SWFStream &s) { s.WriteBits(5, 3); s.WriteBits(1, 1); }, "B0"},
      {"n = 0 writes nothing", [](SWFStream &s) { s.WriteBits(0xFF, 0); }, ""},
      {"n = 0 between bits", [](SWFStream &s) { s.WriteBits(1, 1); s.WriteBits(0xFFFF, 0); s.WriteBits(1, 1); }, "C0"},
      {"more than 8 bits", [](SWFStream &s) { s.WriteBits(0x2AB, 10); }, "AA C0"},
      {"only the low n bits", [](SWFStream &s) { s.WriteBits(0xF5, 4); }, "50"},
      {"across a byte boundary", [](SWFStream &s) { s.WriteBits(0, 3); s.WriteBits(0x7F, 7); }, "1F C0"},
      {"32 bits", [](SWFStream &s) { s.WriteBits(0xDEADBEEF, 32); }, "DE AD BE EF"},
      {"u8 after a bit", [](SWFStream &s) { s.WriteBits(1, 1); s.WriteU8(0xFF); }, "FF 80"},
      {"u16 little-endian", [](SWFStream &s) { s.WriteU16(0x1234); }, "34 12"},
      {"u32 little-endian", [](SWFStream &s) { s.WriteU32(0x12345678); }, "78 56 34 12"},
      {"s16", [](SWFStream &s) { s.WriteS16(-2); }, "FE FF"},
      {"signed bits", [](SWFStream &s) { s.WriteSBits(-20, 6); }, "B0"},
      {"align of an empty byte", [](SWFStream &s) { s.Align(); s.WriteU8(1); s.Align(); }, "01"},
  };
  for (const BitCase &c : cases) {
    SCOPED_TRACE(c.name);
    SWFStream stream;
    c.write(stream);
    // This flushes a partly filled last byte so that it shows up in Flatten's output.
    stream.Align();
    EXPECT_EQ(Hex(Flatten(stream)), c.hex);
    EXPECT_FALSE(stream.IsFailed());
  }
}

TEST(SwfStream, WidthsOfUnsignedAndSignedFields) {
  // Bits gives the unsigned width, and 0 takes no bits at all.
  const std::pair<uint32_t, int> unsignedCases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {7, 3}, {8, 4}, {0xFFFFFFFF, 32}};
  for (const auto &[v, bits] : unsignedCases)
    EXPECT_EQ(SWFStream::Bits(v), bits) << v;
  // SignedBits returns the widest value's width plus a sign bit, and never less than 1. So 65536
  // needs 17 + 1 = 18 bits, and INT32_MIN needs 33.
  EXPECT_EQ(SWFStream::SignedBits({0}), 1);
  EXPECT_EQ(SWFStream::SignedBits({0, 0, 0}), 1);
  EXPECT_EQ(SWFStream::SignedBits({1}), 2);
  EXPECT_EQ(SWFStream::SignedBits({-1}), 2);
  EXPECT_EQ(SWFStream::SignedBits({3, -20}), 6);
  EXPECT_EQ(SWFStream::SignedBits({65536, 0}), 18);
  EXPECT_EQ(SWFStream::SignedBits({INT32_MIN}), 33);
}

TEST(SwfStream, AppendCarriesBlocksToTheirPlacesInTheWrittenFile) {
  const uint8_t first[] = {0xA1, 0xA2};
  const uint8_t second[] = {0xB1};
  SWFStream inner;
  inner.WriteU8(0x10);
  inner.AddBlock(first, sizeof first);
  inner.WriteU8(0x11);
  inner.AddBlock(second, sizeof second);
  SWFStream outer;
  outer.WriteU8(0x01);
  outer.AddBlock(second, sizeof second);
  outer.WriteU8(0x02);
  // Inner's own bytes are appended after outer's 01 02. Its blocks move with them, so its block at
  // 1 ends up at 2 + 1 = 3 and its block at 2 ends up at 4.
  outer.Append(inner);
  outer.WriteU8(0x03);

  // That is 5 own bytes (01 02 10 11 03) plus 4 block bytes (B1, A1 A2, B1).
  EXPECT_EQ(outer.GetTotalLength(), 9u);
  ASSERT_EQ(outer.GetBlocks().size(), 3u);
  // Views, not copies.
  EXPECT_EQ(outer.GetBlocks()[1].m_pData, first);
  EXPECT_EQ(outer.GetBlocks()[1].m_Position, 3u);

  zntest::TempDir dir;
  const auto path = dir.file("blocks.bin");
  std::FILE *file = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(file);
  // WriteToFile puts each block's bytes at its position among the stream's own bytes, giving the
  // order checked on the next line.
  EXPECT_TRUE(outer.WriteToFile(file));
  std::fclose(file);
  EXPECT_EQ(Hex(ReadBytes(path)), "01 B1 02 10 A1 A2 11 B1 03");
}

// The first 16-bit word holds code << 6 | length. When the body is 63 bytes or more, the low six
// bits are 63 and a 32-bit length follows. So 62 still uses the 2-byte header, and 63 takes the
// 6-byte one.
TEST(SwfStream, TagHeaderIsShortBelow63BodyBytesAndLongFrom63) {
  for (const size_t length : {0, 1, 62, 63, 64, 300}) {
    SCOPED_TRACE(length);
    SWFStream body;
    for (size_t i = 0; i < length; ++i)
      body.WriteU8(0xEE);
    SWFStream stream;
    EXPECT_TRUE(SWFTag::WriteTag(stream, 26, body));
    const auto bytes = Flatten(stream);
    ASSERT_GE(bytes.size(), length < 63 ? 2u : 6u);
    // The word is little-endian, so byte 1 is the high byte.
    const uint16_t first = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    EXPECT_EQ(first >> 6, 26);
    if (length < 63) {
      EXPECT_EQ(first & 63u, length);
      EXPECT_EQ(bytes.size(), 2 + length);
    } else {
      EXPECT_EQ(first & 63u, 63u);
      EXPECT_EQ(bytes[2] | bytes[3] << 8 | bytes[4] << 16 | bytes[5] << 24, static_cast<int>(length));
      EXPECT_EQ(bytes.size(), 6 + length);
    }
  }
}

TEST(SwfMovie, HeaderFramesAndEndTag) {
  zntest::TempDir dir;
  {
    SWFMovie empty;
    // An empty film still gets a header and an End tag. Its length field, 0x17 = 23, equals the
    // file's byte count.
    ASSERT_TRUE(empty.Write(dir.file("empty.swf"), 6400, 4800, 12)) << empty.GetError();
    EXPECT_EQ(Hex(ReadBytes(dir.file("empty.swf"))),
              "46 57 53 04 17 00 00 00 78 00 03 20 00 00 09 60 00 00 0C 00 00 00 00");
  }
  SWFMovie movie;
  movie.Add(std::make_unique<SWFSetBackgroundColor>(SWFColor{255, 128, 0}));
  movie.Add(std::make_unique<SWFShowFrame>());
  movie.Add(std::make_unique<SWFRemoveObject2>(1));
  movie.Add(std::make_unique<SWFShowFrame>());
  // Only ShowFrame tags count as frames. All four tags are counted as tags.
  EXPECT_EQ(movie.GetFrameCount(), 2u);
  EXPECT_EQ(movie.GetTagCount(), 4u);
  // The frame rate 25 is written as 8.8 fixed point, 0x19 after a zero fraction byte.
  ASSERT_TRUE(movie.Write(dir.file("two.swf"), 6400, 4800, 25));
  // Tags in insertion order, then End; the length counts everything.
  EXPECT_EQ(Hex(ReadBytes(dir.file("two.swf"))),
            "46 57 53 04 24 00 00 00 78 00 03 20 00 00 09 60 00 00 19 02 00 "
            "43 02 FF 80 00 40 00 02 07 01 00 40 00 00 00");
}

TEST(SwfMovie, StageAbove819PixelsWidensItsFieldsOnly) {
  zntest::TempDir dir;
  // With 15 bits, the rectangle is 5 + 4 * 15 = 65 bits. With 16 bits it is 5 + 4 * 16 = 69 bits.
  // Both pad to 9 bytes, so the file stays at 23 bytes and only the rectangle's bits change.
  const struct {
    int32_t width, height;
    const char *rect;
  } cases[] = {
      {16383, 16383, "78 00 07 FF E0 00 1F FF 80"}, // the widest 15-bit stage
      {20480, 15360, "80 00 02 80 00 00 01 E0 00"}, // 1024 x 768 pixels: 16 bits
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.width);
    SWFMovie movie;
    ASSERT_TRUE(movie.Write(dir.file("stage.swf"), c.width, c.height, 12));
    const auto bytes = ReadBytes(dir.file("stage.swf"));
    ASSERT_EQ(bytes.size(), 23u);
    // The rectangle starts after the 3 signature bytes, the version byte and the 4-byte length.
    EXPECT_EQ(Hex(std::span(bytes).subspan(8, 9)), c.rect);
  }
}

TEST(SwfMovie, CharacterIdsStartAt1WithEveryFilm) {
  zntest::TempDir dir;
  // Each call first makes a new SWFMovie, so the ids that follow must start from 1, whatever the
  // last film was left in.
  auto built = [] {
    SWFMovie movie;
    auto font = std::make_unique<SWFDefineFont>();
    auto info = std::make_unique<SWFDefineFontInfo>("Sans", font->GetCharacterId(), 1, false, false);
    auto text = std::make_unique<SWFDefineText2>(SWFRect{}, SWFMatrix::Identity());
    EXPECT_EQ(font->GetCharacterId(), 1u);
    // The font information takes the next id (2) for itself, but reports 0 as its character id.
    // This is why the text gets 3.
    EXPECT_EQ(info->GetReservedId(), 2u);
    EXPECT_EQ(info->GetCharacterId(), 0u);
    EXPECT_EQ(text->GetCharacterId(), 3u);
    return std::make_tuple(std::move(font), std::move(info), std::move(text));
  };
  {
    // Dropped without a write.
    SWFMovie dropped;
    dropped.Add(std::make_unique<SWFDefineShape>(SWFRect{}));
  }
  built();
  {
    // A write that failed.
    SWFMovie failed;
    failed.Add(std::make_unique<SWFDefineShape>(SWFRect{}));
    // The folder "missing" does not exist, so the write fails.
    EXPECT_FALSE(failed.Write(dir.file("missing/film.swf"), 100, 100, 12));
  }
  built();
  // After a written film, the next tag built starts again too.
  SWFMovie written;
  written.Add(std::make_unique<SWFDefineShape>(SWFRect{}));
  ASSERT_TRUE(written.Write(dir.file("film.swf"), 100, 100, 12));
  // No new SWFMovie is made here. The successful write alone lets the counter start again at 1.
  EXPECT_EQ(SWFDefineShape(SWFRect{}).GetCharacterId(), 1u);
}

} // namespace
