// JPEG bitmaps with alpha: the tag's layout, the JPEG that decodes to the
// picture, the alpha that inflates to the plane, and the in-memory JPEG equal
// to the one written through a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include <jpeglib.h>
#include <zlib.h>

#include "SwfTestKit.h"
#include "ZnSwf.h"
#include "internal/JpegEncoder.h"
#include "kit/TestKit.h"

using namespace swftest;

namespace {

// A picture with smooth colours and a varying alpha, top row first.
std::vector<uint8_t> Picture(int width, int height) {
  // Red rises across each row and green down the picture, blue stays 128, and alpha is (x + 7y) %
  // 256.
  std::vector<uint8_t> rgba;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      rgba.push_back(static_cast<uint8_t>(x * 255 / width));
      rgba.push_back(static_cast<uint8_t>(y * 255 / height));
      rgba.push_back(128);
      rgba.push_back(static_cast<uint8_t>((x + y * 7) % 256));
    }
  return rgba;
}

struct Decoded {
  int width = 0, height = 0, components = 0;
  std::vector<uint8_t> pixels;
};

// Uses libjpeg's standard error manager, whose default error exit ends the process, so a broken
// JPEG stops the run instead of returning.
Decoded DecodeJpeg(const uint8_t *data, size_t length) {
  Decoded out;
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(length));
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  out.components = cinfo.output_components;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height * out.components);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.pixels.data() + cinfo.output_scanline * out.width * out.components;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return out;
}

std::vector<uint8_t> Inflate(const uint8_t *data, size_t length, size_t expected) {
  // Room for 16 bytes more than expected lets an over-long result still inflate and then fail on
  // size. Any zlib error returns an empty vector.
  std::vector<uint8_t> out(expected + 16);
  uLongf size = static_cast<uLongf>(out.size());
  if (uncompress(out.data(), &size, data, static_cast<uLong>(length)) != Z_OK)
    return {};
  out.resize(size);
  return out;
}

class SwfJpeg : public ::testing::Test {
protected:
  SWFMovie m_Movie;
};

TEST_F(SwfJpeg, TagHoldsPrefixJpegSuffixAndAlphaInPlaceWithoutCopies) {
  const uint8_t jpeg[] = {0xFF, 0xD8, 0x42, 0xFF, 0xD9};
  const uint8_t alpha[] = {0, 64, 128, 255};
  SWFDefineBitsJPEG3 tag(jpeg, sizeof jpeg, alpha, sizeof alpha);
  ASSERT_TRUE(tag.IsValid());
  SWFStream stream;
  ASSERT_TRUE(tag.Write(stream));
  const auto &compressed = tag.GetCompressedAlpha();
  ASSERT_EQ(stream.GetBlocks().size(), 2u);
  EXPECT_EQ(stream.GetBlocks()[0].m_pData, jpeg);
  EXPECT_EQ(stream.GetBlocks()[1].m_pData, compressed.data());

  const auto bytes = Flatten(stream);
  // Body: a 2-byte id, a 4-byte alpha offset, the FF D9 FF D8 prefix, the JPEG, an FF D9 suffix
  // and the compressed alpha. The offset here is 4 + 5 + 2 = 11, written 0B 00 00 00.
  const size_t body = 2 + 4 + 4 + sizeof jpeg + 2 + compressed.size();
  ASSERT_LT(body, 63u);
  ASSERT_EQ(bytes.size(), 2 + body);
  // The body is under 63 bytes, so the short header holds code 35 and the length in one word.
  EXPECT_EQ(bytes[0] | bytes[1] << 8, static_cast<int>(35 * 64 + body));
  EXPECT_EQ(Hex(std::span(bytes).subspan(2, 10)), "01 00 0B 00 00 00 FF D9 FF D8");
  EXPECT_EQ(Hex(std::span(bytes).subspan(12, sizeof jpeg + 2)), "FF D8 42 FF D9 FF D9");
  // The 2-byte header, the id, the offset field and the 11 bytes it counts.
  const size_t alphaStart = 2 + 2 + 4 + (sizeof jpeg + 6);
  EXPECT_EQ(Inflate(bytes.data() + alphaStart, bytes.size() - alphaStart, sizeof alpha),
            std::vector<uint8_t>(alpha, alpha + sizeof alpha));
}

TEST_F(SwfJpeg, SmallAndIncompressibleAlphaPlanesInflateToThePlane) {
  const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xD9};
  std::mt19937 random(7);
  // The random bytes barely compress, and 0 checks an empty plane.
  for (const size_t length : {0, 1, 7, 99, 4096}) {
    SCOPED_TRACE(length);
    std::vector<uint8_t> plane(length);
    for (uint8_t &b : plane)
      b = static_cast<uint8_t>(random());
    SWFDefineBitsJPEG3 tag(jpeg, sizeof jpeg, plane.data(), plane.size());
    ASSERT_TRUE(tag.IsValid());
    const auto &compressed = tag.GetCompressedAlpha();
    EXPECT_EQ(Inflate(compressed.data(), compressed.size(), length), plane);
  }
}

TEST_F(SwfJpeg, WrittenFilmDecodesToThePictureAndInflatesToItsAlpha) {
  const int width = 37, height = 23;
  const auto rgba = Picture(width, height);
  SWFJpegImage image(width, height, rgba, 90);
  ASSERT_TRUE(image.IsValid());
  ASSERT_EQ(image.GetAlpha().size(), static_cast<size_t>(width * height));
  auto tag = std::make_unique<SWFDefineBitsJPEG3>(image.GetJpeg(), image.GetJpegLength(), image.GetAlpha().data(),
                                                  image.GetAlpha().size());
  m_Movie.Add(std::move(tag));
  zntest::TempDir dir;
  ASSERT_TRUE(m_Movie.Write(dir.file("bitmap.swf"), 2000, 2000, 12)) << m_Movie.GetError();
  const auto film = ReadBytes(dir.file("bitmap.swf"));

  // The tag follows the 21-byte header, with a long tag header.
  ASSERT_GT(film.size(), 27u);
  // 21 header bytes, then the code word and the 4-byte length of the long header form.
  const uint8_t *body = film.data() + 21 + 6;
  const size_t length = film[23] | film[24] << 8 | film[25] << 16 | film[26] << 24;
  EXPECT_EQ((film[21] | film[22] << 8) >> 6, 35);
  ASSERT_GE(film.size(), 27 + length) << "the tag runs past the film";
  ASSERT_GE(length, 10u);
  // The offset counts from just after itself, at body + 6, and spans the prefix, the JPEG and the
  // suffix, hence JPEG length + 6.
  const uint32_t alphaOffset = body[2] | body[3] << 8 | body[4] << 16 | body[5] << 24;
  ASSERT_LE(6 + size_t(alphaOffset), length) << "the alpha starts past the tag";
  ASSERT_GE(alphaOffset, 6u);
  ASSERT_LE(10 + image.GetJpegLength(), length);
  EXPECT_EQ(alphaOffset, image.GetJpegLength() + 6);
  EXPECT_EQ(Hex(std::span(body + 6, 4)), "FF D9 FF D8");
  EXPECT_EQ(Hex(std::span(body + 6 + alphaOffset - 2, 2)), "FF D9");

  // The JPEG starts after the id, the offset and the 4-byte prefix.
  const Decoded decoded = DecodeJpeg(body + 10, image.GetJpegLength());
  ASSERT_EQ(decoded.width, width);
  ASSERT_EQ(decoded.height, height);
  ASSERT_EQ(decoded.components, 3);
  double error = 0;
  for (size_t i = 0; i < decoded.pixels.size(); ++i)
    error += std::abs(decoded.pixels[i] - image.GetRgb()[i]);
  // The mean absolute error is taken over all 37 * 23 * 3 channel values.
  EXPECT_LT(error / decoded.pixels.size(), 4.0);
  // Top row first: the first pixel is the dark corner, the last the bright one.
  EXPECT_LT(decoded.pixels[0], 40);
  EXPECT_GT(decoded.pixels[decoded.pixels.size() - 3], 200);

  const uint8_t *alpha = body + 6 + alphaOffset;
  // The alpha runs from its offset to the end of the tag.
  const size_t alphaLength = length - 6 - alphaOffset;
  EXPECT_EQ(Inflate(alpha, alphaLength, image.GetAlpha().size()), image.GetAlpha());
  for (size_t i = 0; i < image.GetAlpha().size(); ++i)
    ASSERT_EQ(image.GetAlpha()[i], rgba[4 * i + 3]);
}

TEST_F(SwfJpeg, MemoryAndFileDestinationsGiveTheSameBytes) {
  // A noisy picture outgrows the first memory buffer.
  std::vector<uint8_t> noise(256 * 256 * 4);
  // A fixed seed keeps the noise, and so the JPEG sizes, the same on every run.
  std::mt19937 random(3);
  for (uint8_t &b : noise)
    b = static_cast<uint8_t>(random());
  const struct {
    int width, height, quality;
    std::vector<uint8_t> rgba;
  } cases[] = {{64, 48, 50, Picture(64, 48)}, {64, 48, 90, Picture(64, 48)}, {256, 256, 95, noise}};
  for (const auto &c : cases) {
    // Example: 256 wide at quality 95 traces as 256095.
    SCOPED_TRACE(c.width * 1000 + c.quality);
    SWFJpegImage image(c.width, c.height, c.rgba, c.quality);
    ASSERT_TRUE(image.IsValid());
    zntest::TempDir dir;
    const auto path = dir.file("~temp.jpg");
    std::FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    ASSERT_TRUE(swfjpeg::EncodeToFile(image.GetRgb().data(), c.width, c.height, c.quality, file));
    std::fclose(file);
    // The in-memory JPEG must equal the one written to a file byte for byte, even after the memory
    // destination has grown.
    EXPECT_EQ(ReadBytes(path), std::vector<uint8_t>(image.GetJpeg(), image.GetJpeg() + image.GetJpegLength()));
    // The first buffer here is max(16384, 256 * 256 / 2) = 32768 bytes, so a JPEG over 65536 bytes
    // had to outgrow it.
    if (c.width == 256) {
      EXPECT_GT(image.GetJpegLength(), 65536u);
    }
  }
}

} // namespace
