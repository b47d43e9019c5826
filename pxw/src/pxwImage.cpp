/*
 * Scales images and loads them as 2D textures whose sides are powers of two capped at
 * GL_MAX_TEXTURE_SIZE. pxwScaleImage sends 8-bit RGBA and BGRA to its own scaler and everything
 * else to gluScaleImage. pxwBuild2DMipmaps resizes the base image, then uploads each level halved
 * from the one before until 1×1. pxwTexImage2D sets the texture parameters and can grow or shrink
 * the size by powers of two before loading. Scratch images live in vectors, and PixelStore keeps
 * GL's packing tight for them while restoring the caller's settings afterwards.
 */
#include "pxwImage.h"

#include "internal/RgbaScaler.h"

#include <GL/glu.h>

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr GLenum kBgr = 0x80E0;  // GL_BGR_EXT
constexpr GLenum kBgra = 0x80E1; // GL_BGRA_EXT

int componentCount(GLenum format) {
  // GL_COLOR_INDEX through GL_ALPHA are consecutive single-channel formats.
  if (format >= GL_COLOR_INDEX && format <= GL_ALPHA)
    return 1;
  switch (format) {
  case GL_LUMINANCE:
    return 1;
  case GL_LUMINANCE_ALPHA:
    return 2;
  case GL_RGB:
  case kBgr:
    return 3;
  case GL_RGBA:
  case kBgra:
    return 4;
  default:
    return 0;
  }
}

int componentBytes(GLenum type) {
  switch (type) {
  case GL_BYTE:
  case GL_UNSIGNED_BYTE:
  // GL_BITMAP is counted as a whole byte per component.
  case GL_BITMAP:
    return 1;
  case GL_SHORT:
  case GL_UNSIGNED_SHORT:
    return 2;
  case GL_INT:
  case GL_UNSIGNED_INT:
  case GL_FLOAT:
    return 4;
  default:
    return 0;
  }
}

// 0 for a format or type outside the lists.
int bytesPerPixel(GLenum format, GLenum type) { return componentCount(format) * componentBytes(type); }

GLint maxTextureSize() {
  GLint max = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
  // At least 1, so sizes never clamp to zero even if the query leaves 0.
  return std::max(max, 1);
}

// The smallest power of two not below size, lowered to max.
GLint powerOfTwo(int64_t size, GLint max) {
  int64_t p = 1;
  // For example, size 300 with max 2048 doubles up to 512, size 5000 stops at 2048, and size 0 or
  // 1 gives 1.
  while (p < size && p < max)
    p <<= 1;
  return static_cast<GLint>(std::min<int64_t>(p, max));
}

int64_t shifted(GLint size, int shift) {
  // Positive shifts double the size per step and negative shifts halve it. For example, 300 with
  // shift -1 gives 150, which then rounds up to 256. Shifts of 32 or more saturate instead of
  // overflowing.
  if (shift > 0)
    return shift >= 32 ? INT64_MAX : static_cast<int64_t>(size) << shift;
  if (shift < 0)
    return -shift >= 32 ? 0 : static_cast<int64_t>(size) >> -shift;
  return size;
}

// Own scratch images are written and read tightly packed whatever the
// caller's pixel-store settings, which are restored on leaving.
class PixelStore {
public:
  PixelStore() {
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  }
  ~PixelStore() { glPopClientAttrib(); }
  PixelStore(const PixelStore &) = delete;
  PixelStore &operator=(const PixelStore &) = delete;

  // From here on GL reads own images only.
  void readOwnImages() {
    // Called only after the caller's data has been read once, because the unpack settings must
    // still describe the caller's layout for that first gluScaleImage.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  }
};

// A scratch image with room for four extra pixels per row.
bool allocateImage(std::vector<unsigned char> &buffer, int bpp, GLint w, GLint h) {
  try {
    // The buffer is zero-filled; an allocation failure becomes false, which callers report as
    // GLU_OUT_OF_MEMORY.
    buffer.assign(static_cast<size_t>(bpp) * (static_cast<size_t>(w) + 4) * h, 0);
  } catch (const std::bad_alloc &) {
    return false;
  }
  return true;
}

} // namespace

GLint pxwScaleImage(GLenum format, GLint widthin, GLint heightin, GLenum typein,
                    const void *datain, GLint widthout, GLint heightout, GLenum typeout,
                    void *dataout) {
  const bool empty = widthin <= 0 || heightin <= 0 || widthout <= 0 || heightout <= 0;
  // A missing image is refused here: GLU would read or write through it.
  if (!empty && (!datain || !dataout))
    return GLU_INVALID_VALUE;
  // Only 8-bit four-channel images take the own scaler; all other combinations go to GLU
  // unchanged.
  const bool own = typein == GL_UNSIGNED_BYTE && typeout == GL_UNSIGNED_BYTE &&
                   (format == GL_RGBA || format == kBgra);
  if (!own)
    return gluScaleImage(format, widthin, heightin, typein, datain, widthout, heightout,
                         typeout, dataout);
  // On this path negative sizes are errors and zero sizes mean there is nothing to do.
  if (widthin < 0 || heightin < 0 || widthout < 0 || heightout < 0)
    return GLU_INVALID_VALUE;
  if (empty)
    return 0;
  pxw::scaleRgba8(static_cast<const uint8_t *>(datain), widthin, heightin,
                  static_cast<uint8_t *>(dataout), widthout, heightout);
  return 0;
}

GLint pxwBuild2DMipmaps(GLenum target, GLint internalFormat, GLint width, GLint height,
                        GLenum format, GLenum type, const void *data) {
  if (width < 1 || height < 1)
    return GLU_INVALID_VALUE;
  const GLint max = maxTextureSize();
  GLint w = powerOfTwo(width, max);
  GLint h = powerOfTwo(height, max);
  const int bpp = bytesPerPixel(format, type);
  if (bpp == 0)
    return GLU_INVALID_ENUM;

  PixelStore store;
  // Without data every level is allocated empty; there is nothing to scale.
  std::vector<unsigned char> own;
  const void *image = data;
  // Data already at power-of-two size is uploaded as given, under the caller's unpack settings.
  if (data && (w != width || h != height)) {
    if (!allocateImage(own, bpp, w, h))
      return GLU_OUT_OF_MEMORY;
    if (const GLint error = gluScaleImage(format, width, height, type, data, w, h, type, own.data()))
      return error;
    image = own.data();
    store.readOwnImages();
  }
  // For example, 300×100 with max 2048 becomes 512×128, then levels 256×64 down through 2×1 to
  // 1×1: ten levels. A side that reaches 1 stays there while the other keeps halving.
  for (GLint level = 0;; ++level) {
    glTexImage2D(target, level, internalFormat, w, h, 0, format, type, image);
    if (w == 1 && h == 1)
      return 0;
    const GLint nextW = std::max(w / 2, 1);
    const GLint nextH = std::max(h / 2, 1);
    // Each level is scaled from the previous level, not from the original, and the previous
    // scratch image is freed when it is replaced.
    if (image) {
      std::vector<unsigned char> next;
      if (!allocateImage(next, bpp, nextW, nextH))
        return GLU_OUT_OF_MEMORY;
      if (const GLint error =
              gluScaleImage(format, w, h, type, image, nextW, nextH, type, next.data()))
        return error;
      own = std::move(next);
      image = own.data();
      store.readOwnImages();
    }
    w = nextW;
    h = nextH;
  }
}

GLint pxwTexImage2D(PXWTEXIMAGE image) {
  if (image.width < 1 || image.height < 1)
    return GLU_INVALID_VALUE;
  glBindTexture(GL_TEXTURE_2D, image.name);
  // These are set before PixelStore saves state, so both alignments remain in effect after the
  // call.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(image.wrapS));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(image.wrapT));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(image.magFilter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(image.minFilter));

  // Without a size shift, mipmaps are built straight from the caller's image.
  if (image.mipmaps && image.sizeShift == 0)
    return pxwBuild2DMipmaps(GL_TEXTURE_2D, image.internalFormat, image.width, image.height,
                             image.format, image.type, image.data);

  const GLint max = maxTextureSize();
  const GLint w = powerOfTwo(shifted(image.width, image.sizeShift), max);
  const GLint h = powerOfTwo(shifted(image.height, image.sizeShift), max);
  const int bpp = bytesPerPixel(image.format, image.type);
  if (bpp == 0)
    return GLU_INVALID_ENUM;

  PixelStore store;
  std::vector<unsigned char> own;
  const void *pixels = image.data;
  // With mipmaps the image is always copied into a tightly packed scratch image, even at unchanged
  // size, before pxwBuild2DMipmaps takes it.
  if (image.data && (image.mipmaps || w != image.width || h != image.height)) {
    if (!allocateImage(own, bpp, w, h))
      return GLU_OUT_OF_MEMORY;
    if (const GLint error = gluScaleImage(image.format, image.width, image.height, image.type,
                                          image.data, w, h, image.type, own.data()))
      return error;
    pixels = own.data();
    store.readOwnImages();
  }
  if (image.mipmaps)
    return pxwBuild2DMipmaps(GL_TEXTURE_2D, image.internalFormat, w, h, image.format,
                             image.type, pixels);
  glTexImage2D(GL_TEXTURE_2D, 0, image.internalFormat, w, h, 0, image.format, image.type,
               pixels);
  return 0;
}
