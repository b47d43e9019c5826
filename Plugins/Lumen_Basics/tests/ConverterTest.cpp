/*
 * Tests the surface converters, chosen by class id. They reorder pixels between 8/8/8/8, 8/8/8 and
 * 8-bit formats and expand an 8-bit mask to 8/8/8/8. Each case converts one pixel into a prepared
 * destination, then checks the bytes, the destination's new format, and that the source is
 * unchanged. Further tests cover in-place conversion, a conversion whose target is the
 * destination's own format, and refusals that must leave both surfaces and their formats as they
 * were.
 */
#include <gtest/gtest.h>

#include "BasicsTestKit.h"
#include "CEBSurfaceConverter.h"

namespace {

using basics::Bytes;
using basics::Fill;
using basics::Made;

// Class ids of the converters under test. They match the converter entries listed in
// RegistrationTest.
constexpr uint32_t kSwap8888 = 133;
constexpr uint32_t k8888To888 = 128;
constexpr uint32_t k8888To8 = 129;
constexpr uint32_t kSwap888 = 132;
constexpr uint32_t k888To8888 = 11134;
constexpr uint32_t k888To8 = 11133;
constexpr uint32_t kMask = 11137;

// Makes an 8-bit format whose single component is the given one.
CEBFormat Single(unsigned char component) { return CEBFormat(CEBFormat::Type8, &component); }

// Converts one pixel into a new surface of the target format.
struct Case {
  const char *name;
  uint32_t converter;
  CEBFormat from;
  std::vector<int> pixel;
  CEBFormat to;
  std::vector<int> expected;
};

TEST(Converter, ConvertsIntoAnotherSurface) {
  const unsigned char rgbz[4] = {0, 1, 2, 4};
  // The mask cases give 255 minus the mask in the first three bytes and the mask in the fourth,
  // whatever the target order. For example, mask 100 gives 155, 155, 155, 100.
  const Case cases[] = {
      {"RGBA to BGRA", kSwap8888, CEBFormat::RGBA(), {10, 20, 30, 40}, CEBFormat::BGRA(), {30, 20, 10, 40}},
      {"ARGB to ABGR", kSwap8888, CEBFormat::ARGB(), {40, 10, 20, 30}, CEBFormat::ABGR(), {40, 30, 20, 10}},
      {"alpha the source lacks is opaque", kSwap8888, CEBFormat(CEBFormat::Type8888, rgbz), {10, 20, 30, 99},
       CEBFormat::BGRA(), {30, 20, 10, 255}},
      {"RGBA to BGR", k8888To888, CEBFormat::RGBA(), {10, 20, 30, 40}, CEBFormat::BGR(), {30, 20, 10}},
      {"ARGB to RGB", k8888To888, CEBFormat::ARGB(), {40, 10, 20, 30}, CEBFormat::RGB(), {10, 20, 30}},
      {"RGBA to alpha", k8888To8, CEBFormat::RGBA(), {10, 20, 30, 40}, Single(CEBFormat::A), {40}},
      {"RGBA to red", k8888To8, CEBFormat::RGBA(), {10, 20, 30, 40}, Single(CEBFormat::R), {10}},
      {"RGB to BGR", kSwap888, CEBFormat::RGB(), {10, 20, 30}, CEBFormat::BGR(), {30, 20, 10}},
      {"same order copies", kSwap888, CEBFormat::BGR(), {10, 20, 30}, CEBFormat::BGR(), {10, 20, 30}},
      {"RGB to ARGB", k888To8888, CEBFormat::RGB(), {10, 20, 30}, CEBFormat::ARGB(), {255, 10, 20, 30}},
      {"BGR to RGBA", k888To8888, CEBFormat::BGR(), {10, 20, 30}, CEBFormat::RGBA(), {30, 20, 10, 255}},
      {"RGB to green", k888To8, CEBFormat::RGB(), {10, 20, 30}, Single(CEBFormat::G), {20}},
      {"RGB to alpha it lacks", k888To8, CEBFormat::RGB(), {10, 20, 30}, Single(CEBFormat::A), {255}},
      {"mask 0", kMask, CEBFormat::Mask(), {0}, CEBFormat::RGBA(), {255, 255, 255, 0}},
      {"mask 255 whatever the order", kMask, CEBFormat::Mask(), {255}, CEBFormat::ARGB(), {0, 0, 0, 255}},
      {"mask 100", kMask, CEBFormat::Mask(), {100}, CEBFormat::BGRA(), {155, 155, 155, 100}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CEBSurface source, destination;
    ASSERT_NE(source.Create(c.from, 1, 1), nullptr);
    std::copy(c.pixel.begin(), c.pixel.end(), source.GetData());
    // The destination starts at byte 7 so that any byte left unwritten shows. An 8-bit target
    // starts as a mask surface, which the conversion must turn into the target format.
    Fill(destination, CEBFormat(c.to.GetType() == CEBFormat::Type8 ? CEBFormat::Mask() : c.to), 1, 1, 7);
    Made<CEBSurfaceConverter> converter(c.converter);
    CEBFormat target = c.to;
    EXPECT_TRUE(converter->ConvertPixels(&source, &destination, &target));
    EXPECT_EQ(Bytes(destination), c.expected);
    // The destination takes over the target format, including its first component, so R or G
    // targets do not stay Mask.
    EXPECT_EQ(*destination.GetFormat(), c.to);
    EXPECT_EQ(destination.GetFormat()->GetComponent(0), c.to.GetComponent(0));
    EXPECT_EQ(Bytes(source), c.pixel);
  }
}

TEST(Converter, SwapsInPlace) {
  CEBSurface surface;
  Fill(surface, CEBFormat::RGBA(), 2, 1, {10, 20, 30, 40, 1, 2, 3, 4});
  Made<CEBSurfaceConverter> swapper(kSwap8888);
  CEBFormat bgra = CEBFormat::BGRA();
  // Convert without a destination works in place. The pixel size stays at 4, so bytes are swapped
  // within the same block and the surface's format becomes BGRA.
  EXPECT_TRUE(swapper->Convert(&surface, &bgra));
  EXPECT_EQ(Bytes(surface), (std::vector<int>{30, 20, 10, 40, 3, 2, 1, 4}));
  EXPECT_TRUE(surface.GetFormat()->Is8888BGRA());

  Fill(surface, CEBFormat::RGB(), 2, 1, {10, 20, 30, 1, 2, 3});
  Made<CEBSurfaceConverter> swapper3(kSwap888);
  CEBFormat bgr = CEBFormat::BGR(), rgb = CEBFormat::RGB();
  // Converting to the surface's own order leaves the bytes as they are.
  EXPECT_TRUE(swapper3->Convert(&surface, &rgb));
  EXPECT_EQ(Bytes(surface), (std::vector<int>{10, 20, 30, 1, 2, 3}));
  EXPECT_TRUE(swapper3->Convert(&surface, &bgr));
  EXPECT_EQ(Bytes(surface), (std::vector<int>{30, 20, 10, 3, 2, 1}));
  EXPECT_TRUE(surface.GetFormat()->Is888BGR());
}

TEST(Converter, TargetFormatObjectOfTheDestinationIsKept) {
  CEBSurface source, destination;
  Fill(source, CEBFormat::RGBA(), 1, 1, {1, 2, 3, 4});
  Fill(destination, CEBFormat::ARGB(), 1, 1, 0);
  Made<CEBSurfaceConverter> swapper(kSwap8888);
  // With a destination surface as the second argument, its own ARGB format is the target. RGBA
  // bytes 1, 2, 3, 4 therefore become 4, 1, 2, 3.
  EXPECT_TRUE(swapper->Convert(&source, &destination));
  EXPECT_EQ(Bytes(destination), (std::vector<int>{4, 1, 2, 3}));
  EXPECT_TRUE(destination.GetFormat()->Is8888ARGB());
}

TEST(Converter, TargetLackingASourceComponentLeavesTheDestinationAlone) {
  CEBSurface source, destination;
  Fill(source, CEBFormat::RGB(), 1, 1, {10, 20, 30});
  const unsigned char rgaz[4] = {0, 1, 3, 4};
  Fill(destination, CEBFormat::RGBA(), 1, 1, 7);
  Made<CEBSurfaceConverter> converter(k888To8888);
  CEBFormat target(CEBFormat::Type8888, rgaz);
  // The target's components from rgaz do not cover every source component. ConvertPixels fails
  // before writing, so the destination keeps its 7s and its RGBA format.
  EXPECT_FALSE(converter->ConvertPixels(&source, &destination, &target));
  EXPECT_EQ(Bytes(destination), std::vector<int>(4, 7));
  EXPECT_TRUE(destination.GetFormat()->Is8888RGBA());
}

TEST(Converter, RefusesWhatItCannotConvertSafely) {
  CEBSurface source, small, rgb;
  Fill(source, CEBFormat::RGB(), 2, 2, 9);
  Fill(small, CEBFormat::RGBA(), 1, 1, 0);
  Fill(rgb, CEBFormat::RGB(), 2, 2, 0);
  CEBFormat rgba = CEBFormat::RGBA();
  Made<CEBSurfaceConverter> converter(k888To8888);
  // Too small a destination, a destination of another pixel size, and a
  // source of the wrong type.
  EXPECT_FALSE(converter->ConvertPixels(&source, &small, &rgba));
  // The rgb destination has 3 bytes a pixel where the RGBA target needs 4.
  EXPECT_FALSE(converter->ConvertPixels(&source, &rgb, &rgba));
  // small is an 8/8/8/8 surface, but this converter takes 8/8/8 sources.
  EXPECT_FALSE(converter->ConvertPixels(&small, &rgb, &rgba));
  EXPECT_FALSE(converter->ConvertPixels(nullptr, &rgb, &rgba));
  // In place, the pixel size cannot change without a new block.
  EXPECT_FALSE(converter->ConvertPixels(&source, &source, &rgba));
  // Every refusal above left the source, its format and the small surface untouched.
  EXPECT_EQ(Bytes(source), std::vector<int>(12, 9));
  EXPECT_TRUE(source.GetFormat()->Is888RGB());
  EXPECT_EQ(Bytes(small), std::vector<int>(4, 0));
}

TEST(Converter, ConvertInPlaceToAnotherPixelSizeGetsANewBlock) {
  CEBSurface surface;
  Fill(surface, CEBFormat::RGB(), 2, 1, {10, 20, 30, 1, 2, 3});
  Made<CEBSurfaceConverter> converter(k888To8888);
  CEBFormat argb = CEBFormat::ARGB();
  // Convert in place to a larger pixel size gets a new block. The pitch becomes 2 pixels times 4
  // bytes, 8, and alpha is filled with 255.
  EXPECT_TRUE(converter->Convert(&surface, &argb));
  EXPECT_EQ(surface.GetPitch(), 8);
  EXPECT_TRUE(surface.GetFormat()->Is8888ARGB());
  EXPECT_EQ(Bytes(surface), (std::vector<int>{255, 10, 20, 30, 255, 1, 2, 3}));
}

} // namespace
