#pragma once

#include "pxwExport.h"

#include <GL/gl.h>
#include <cstdint>

// Image scaling and texture upload at power-of-two sizes. Errors are GLU's
// codes: 100900 invalid enum, 100901 invalid value, 100902 out of memory.

struct PXWTEXIMAGE {
  GLuint name;         // for glBindTexture
  uint8_t mipmaps;     // non-zero: build every level
  GLenum wrapS;
  GLenum wrapT;
  GLenum magFilter;
  GLenum minFilter;
  int16_t sizeShift;   // n > 0 multiplies the size by 2^n, n < 0 divides it
  GLint internalFormat;
  GLint width;
  GLint height;
  GLenum format;
  GLenum type;
  const void *data;
};

extern "C" {

// As gluScaleImage; 8-bit RGBA and BGRA are scaled by the toolkit itself.
PXW_API GLint pxwScaleImage(GLenum format, GLint widthin, GLint heightin, GLenum typein,
                            const void *datain, GLint widthout, GLint heightout,
                            GLenum typeout, void *dataout);
// As gluBuild2DMipmaps.
PXW_API GLint pxwBuild2DMipmaps(GLenum target, GLint internalFormat, GLint width, GLint height,
                                GLenum format, GLenum type, const void *data);
// Binds and sets up the texture and uploads the image; 0 or a GLU error.
PXW_API GLint pxwTexImage2D(PXWTEXIMAGE image);

} // extern "C"
