/*
 * Uploads 8-bit RGB or RGBA surfaces, in either byte order, into an OpenGL 2D texture, with the
 * detail set by the ShaderQuality registry value. At 2 it builds full mipmaps; at 1 it builds
 * mipmaps from a half-size copy; any other value uploads one nearest-filtered level shrunk by
 * ReducedSide. Scaling goes through GLU into a new buffer. UploadTexture binds the texture and
 * sets clamping before it checks the surface, so even a refused surface leaves the texture bound
 * with those settings.
 */
#include "internal/TextureUpload.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <memory>
#include <new>

#include "CEBFormat.h"
#include "CEBRegistry.h"

namespace znx {

uint8_t ShaderQuality() { return CEBRegistry::Getu8("ShaderQuality"); }

// Finds the largest power of two not above side, then halves it unless it is 1. Side 300 gives p
// 256 and returns 128; side 3 gives 2 and returns 1; side 1 or 0 returns 1.
int ReducedSide(int side) {
  int p = 1;
  while (p <= side / 2)
    p *= 2;
  return p >= 2 ? p / 2 : p;
}

namespace {

// The OpenGL layout of the surface format, with its component count; false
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

// A scaled copy of the pixels, bytes in and out; null when memory or GLU
// fails.
std::unique_ptr<unsigned char[]> Scaled(GLenum layout, int components, int width, int height,
                                        const unsigned char *pixels, int toWidth, int toHeight) {
  std::unique_ptr<unsigned char[]> buffer(new (std::nothrow)
                                              unsigned char[size_t(toWidth) * size_t(toHeight) * components]);
  if (!buffer ||
      gluScaleImage(layout, width, height, GL_UNSIGNED_BYTE, pixels, toWidth, toHeight, GL_UNSIGNED_BYTE,
                    buffer.get()) != 0)
    return nullptr;
  return buffer;
}

} // namespace

bool UploadTexture(uint32_t name, const CEBFormat &format, int width, int height, const unsigned char *pixels) {
  glBindTexture(GL_TEXTURE_2D, name);
  // Rows of 3-byte pixels are not padded to four bytes, so an unpack alignment of 1 lets any width
  // be read as packed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);

  GLenum layout = 0;
  int components = 0;
  // An empty surface reaches neither GLU nor OpenGL.
  if (!GlLayout(format, layout, components) || width < 1 || height < 1 || !pixels)
    return false;

  const uint8_t quality = ShaderQuality();
  if (quality == 2 || quality == 1) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    if (quality == 2)
      return gluBuild2DMipmaps(GL_TEXTURE_2D, components, width, height, layout, GL_UNSIGNED_BYTE, pixels) == 0;
    // Halves each side but keeps a side of 1 as it is, so 5x1 becomes 2x1.
    const int w = width > 1 ? width / 2 : width;
    const int h = height > 1 ? height / 2 : height;
    const auto half = Scaled(layout, components, width, height, pixels, w, h);
    return half && gluBuild2DMipmaps(GL_TEXTURE_2D, components, w, h, layout, GL_UNSIGNED_BYTE, half.get()) == 0;
  }

  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  const int w = ReducedSide(width);
  const int h = ReducedSide(height);
  const auto reduced = Scaled(layout, components, width, height, pixels, w, h);
  if (!reduced)
    return false;
  glTexImage2D(GL_TEXTURE_2D, 0, components == 4 ? GL_RGBA : GL_RGB, w, h, 0, layout, GL_UNSIGNED_BYTE,
               reduced.get());
  return true;
}

} // namespace znx
