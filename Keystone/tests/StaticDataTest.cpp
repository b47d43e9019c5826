/*
 * Tests CEBStaticData's typed accessors, which read and write values at a byte position counted
 * from the CEBStaticData part of the object. Packet adds a zeroed 64-byte area in the derived
 * class, and Area() gives that area's offset. Each read is addressed as position plus index times
 * element size. The tests cover four-value setters at an unaligned position, indexed reads,
 * counted copies, and an assignment through the base that leaves the derived bytes alone.
 */
#include "CEBStaticData.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A class that lays its fields out in a byte area of its own.
class Packet : public CEBStaticData {
public:
  Packet() { std::memset(m_Bytes, 0, sizeof(m_Bytes)); }
  // Byte position of the area, counted from the CEBStaticData part.
  uint32_t Area() const {
    // Subtracting the base-part address counts the offset from the same origin the accessors use,
    // not from the start of the whole object.
    return static_cast<uint32_t>(reinterpret_cast<const unsigned char *>(m_Bytes) -
                                 reinterpret_cast<const unsigned char *>(static_cast<const CEBStaticData *>(this)));
  }
  unsigned char m_Bytes[64];
};

TEST(StaticData, FourComponentFormsCopyAllFourOfEveryKind) {
  Packet p;
  const uint32_t at = p.Area() + 1; // deliberately unaligned
  const unsigned char bytes[] = {1, 2, 3, 4};
  p.SetData4u8v(at, bytes);
  EXPECT_EQ(p.GetDatau8(at, 3), 4);
  const int16_t shorts[] = {-1, 2, -3, 4};
  p.SetData4s16v(at, shorts);
  // Each four-value setter overwrites the bytes starting at at. Index 3 of s16 reads at + 6, and
  // index 2 reads at + 4.
  EXPECT_EQ(p.GetDatas16(at, 3), 4);
  EXPECT_EQ(p.GetDatas16(at, 2), -3);
  const float floats[] = {1.5f, 2.5f, 3.5f, 4.5f};
  p.SetData4f32v(at, floats);
  EXPECT_EQ(p.GetDataf32(at, 3), 4.5f);
  const double doubles[] = {0.25, 0.5, 0.75, 1.0};
  p.SetData4f64v(at, doubles);
  EXPECT_EQ(p.GetDataf64(at, 3), 1.0);
  p.SetData4bool(at, true, false, true, true);
  EXPECT_FALSE(p.GetDatabool(at, 1));
  EXPECT_TRUE(p.GetDatabool(at, 3));
}

TEST(StaticData, IndexedAccessIsPositionPlusIndexTimesSize) {
  Packet p;
  const uint32_t at = p.Area();
  p.SetData3f32(at, 1.0f, 2.0f, 3.0f);
  // Index 2 is the float 8 bytes after the position.
  EXPECT_EQ(p.GetDataf32(at, 2), 3.0f);
  EXPECT_EQ(p.GetDataf32(at + 8), 3.0f);
  // GetDataf32v returns a pointer to the element, here the float at at + 4.
  EXPECT_EQ(*p.GetDataf32v(at, 1), 2.0f);
  p.SetDatas32(at + 12, -7);
  // Index 3 of s32 is at + 12, the spot SetDatas32 just wrote.
  EXPECT_EQ(p.GetDatas32(at, 3), -7);
  p.SetData2u32(at + 16, 10u, 20u);
  EXPECT_EQ(p.GetDatau32(at + 20), 20u);
  EXPECT_EQ(p.GetData(at), static_cast<void *>(p.m_Bytes));
}

TEST(StaticData, CountedCopies) {
  Packet p;
  const uint32_t at = p.Area();
  const int16_t source[] = {5, 6, 7};
  // A count of 0 copies nothing, so the zeroed area still reads 0.
  p.SetDatas16v(at, source, 0);
  EXPECT_EQ(p.GetDatas16(at), 0);
  p.SetDatas16v(at, source, 3);
  EXPECT_EQ(p.GetDatas16(at, 2), 7);
  p.SetDatachar(at + 10, 'z');
  EXPECT_EQ(p.GetDatachar(at + 10), 'z');
  p.SetData(at + 20, "abc", 3);
  EXPECT_EQ(p.GetDatas8(at + 22), 'c');
}

TEST(StaticData, CopiesCopyNoneOfTheDerivedFields) {
  Packet a;
  a.SetDatau8(a.Area(), 9);
  Packet b;
  // Assigning through a base reference runs only CEBStaticData's assignment, so b's m_Bytes keep
  // their zeros.
  static_cast<CEBStaticData &>(b) = a;
  EXPECT_EQ(b.GetDatau8(b.Area()), 0);
}

} // namespace
