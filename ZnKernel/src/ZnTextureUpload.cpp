/*
 * Uploads surface pixels into an OpenGL texture, with the size and filtering chosen by the quality
 * setting's row in the given table. ZnUploadTexture binds the name, rejects empty surfaces and
 * unknown layouts, then either builds mipmaps (full or half size) or scales to one power-of-two
 * level kept within the context's largest side. The result reports the chosen size, whether
 * mipmaps were used, and whether a picture actually reached the texture.
 */
#include "ZnTextureUpload.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <memory>
#include <new>

#include "CEBFormat.h"

// The largest power of two not above side, for example 300 gives 256 and 256 stays 256; any side
// below 2, zero and negatives included, gives 1.
int32_t ZnPowerOfTwoBelow(int32_t side) {
  int32_t p = 1;
  while (p <= side / 2)
    p *= 2;
  return p;
}

namespace {

// The OpenGL layout of the surface format and its component count; false
// for any layout outside the four that are uploaded.
bool GlLayout(const CEBFormat &format, GLenum &layout, int &components) {
  if (format.Is888RGB()) {
    layout = GL_RGB;
    components = 3;
  } else if (format.Is888BGR()) {
    layout = GL_BGR;
    components = 3;
  } else if (format.Is8888RGBA()) {
    layout = GL_RGBA;
    components = 4;
  } else if (format.Is8888BGRA()) {
    layout = GL_BGRA;
    components = 4;
  } else {
    return false;
  }
  return true;
}

// A scaled copy of the pixels; null when memory or GLU fails.
std::unique_ptr<unsigned char[]> Scaled(GLenum layout, int components, int32_t width, int32_t height,
                                        const unsigned char *pixels, int32_t toWidth, int32_t toHeight) {
  // The product is taken in size_t so that large sides do not overflow int.
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow)
                                              unsigned char[size_t(toWidth) * size_t(toHeight) * components]);
  if (!buffer || gluScaleImage(layout, width, height, GL_UNSIGNED_BYTE, pixels, toWidth, toHeight,
                               GL_UNSIGNED_BYTE, buffer.get()) != 0)
    return nullptr;
  return buffer;
}

// The largest side the context takes: a single level larger than that
// would be refused and leave the texture without a picture.
int32_t LargestSide() {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  // A failed query leaves 0, which is raised to 1 so every later size stays positive.
  return std::max<int32_t>(largest, 1);
}

ZnTextureLevels LevelsOf(std::span<const ZnTextureQuality> table, uint8_t quality) {
  const auto row = std::find_if(table.begin(), table.end(),
                                [quality](const ZnTextureQuality &r) { return r.quality == quality; });
  // A quality with no row in the table falls back to half the power-of-two size.
  return row == table.end() ? ZnTextureLevels::HalfPowerOfTwo : row->levels;
}

} // namespace

ZnTextureUploadResult ZnUploadTexture(uint32_t name, const CEBFormat &format, int32_t width, int32_t height,
                                      const unsigned char *pixels, std::span<const ZnTextureQuality> table,
                                      uint8_t quality) {
  // The name is left bound to GL_TEXTURE_2D after the call returns.
  glBindTexture(GL_TEXTURE_2D, name);
  // Rows are read and written with no padding between them.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);

  ZnTextureUploadResult result;
  GLenum layout = 0;
  int components = 0;
  // An empty surface reaches neither GLU nor OpenGL.
  result.empty = width < 1 || height < 1 || !pixels;
  // An unknown layout or an empty surface returns before any size is set, so uploaded stays at the
  // result's default.
  if (!GlLayout(format, layout, components) || result.empty)
    return result;

  const ZnTextureLevels levels = LevelsOf(table, quality);
  switch (levels) {
  case ZnTextureLevels::Mipmaps:
  case ZnTextureLevels::HalfMipmaps: {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    result.mipmaps = true;
    if (levels == ZnTextureLevels::Mipmaps) {
      result.width = width;
      result.height = height;
      result.uploaded =
          gluBuild2DMipmaps(GL_TEXTURE_2D, components, width, height, layout, GL_UNSIGNED_BYTE, pixels) == 0;
      return result;
    }
    // Each side above 1 is halved, for example 300 by 1 becomes 150 by 1.
    result.width = width > 1 ? width / 2 : width;
    result.height = height > 1 ? height / 2 : height;
    const auto half = Scaled(layout, components, width, height, pixels, result.width, result.height);
    result.uploaded = half && gluBuild2DMipmaps(GL_TEXTURE_2D, components, result.width, result.height, layout,
                                                GL_UNSIGNED_BYTE, half.get()) == 0;
    return result;
  }
  case ZnTextureLevels::PowerOfTwo:
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // For example 300 by 200 becomes 256 by 128.
    result.width = ZnPowerOfTwoBelow(width);
    result.height = ZnPowerOfTwoBelow(height);
    break;
  case ZnTextureLevels::HalfPowerOfTwo:
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // For example 300 gives 256 / 2 = 128, while a side of 1 gives 0, raised to 1.
    result.width = std::max(ZnPowerOfTwoBelow(width) / 2, 1);
    result.height = std::max(ZnPowerOfTwoBelow(height) / 2, 1);
    break;
  }
  // Only the single-level paths reach this clamp; both mipmap paths returned above.
  const int32_t largest = LargestSide();
  result.width = std::min(result.width, largest);
  result.height = std::min(result.height, largest);
  const auto scaled = Scaled(layout, components, width, height, pixels, result.width, result.height);
  // A failed scale returns with uploaded still false and the texture's picture untouched.
  if (!scaled)
    return result;
  // The stored format follows the component count alone, so BGR and BGRA pixels are kept as RGB
  // and RGBA.
  glTexImage2D(GL_TEXTURE_2D, 0, components == 4 ? GL_RGBA : GL_RGB, result.width, result.height, 0, layout,
               GL_UNSIGNED_BYTE, scaled.get());
  result.uploaded = true;
  return result;
}
