#include "glx/GlxPBuffer.h"
#include "glx/XErrorTrap.h"

#include <GL/glx.h>

#include <algorithm>

namespace pxw {

namespace {

// Double-buffered configurations come first: drawing then stays in the back
// buffer, where software renderers keep pbuffers with alpha working.
GLXFBConfig chooseConfig(Display *display, int screen, int depthBits, int stencilBits,
                         bool doubleBuffered) {
  const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT,
                            GLX_DOUBLEBUFFER,  doubleBuffered ? True : static_cast<int>(GLX_DONT_CARE),
                            GLX_RENDER_TYPE,   GLX_RGBA_BIT,
                            GLX_RED_SIZE,      8,
                            GLX_GREEN_SIZE,    8,
                            GLX_BLUE_SIZE,     8,
                            GLX_ALPHA_SIZE,    8,
                            GLX_DEPTH_SIZE,    depthBits,
                            GLX_STENCIL_SIZE,  stencilBits,
                            None};
  int count = 0;
  GLXFBConfig *configs = glXChooseFBConfig(display, screen, attributes, &count);
  GLXFBConfig chosen = configs && count > 0 ? configs[0] : nullptr;
  if (configs)
    XFree(configs);
  return chosen;
}

} // namespace

std::optional<PBufferHandles> createPBuffer(int width, int height) {
  Display *display = glXGetCurrentDisplay();
  GLXContext share = glXGetCurrentContext();
  if (!display || !share || width < 1 || height < 1)
    return std::nullopt;
  int major = 0, minor = 0;
  if (!glXQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 3))
    return std::nullopt;

  int screen = DefaultScreen(display);
  glXQueryContext(display, share, GLX_SCREEN, &screen);
  // Scenes drawn into the pbuffer want a depth buffer, and masks a stencil
  // buffer (configurations without one sort first unless it is asked for);
  // take them when offered.
  constexpr struct {
    int depth, stencil;
  } kBuffers[] = {{16, 8}, {16, 0}, {0, 0}};
  GLXFBConfig config = nullptr;
  for (const auto &buffers : kBuffers)
    for (const bool doubleBuffered : {true, false})
      if (!config)
        config = chooseConfig(display, screen, buffers.depth, buffers.stencil, doubleBuffered);
  if (!config)
    return std::nullopt;

  // Asking for more than the configuration allows gets the largest it allows;
  // servers that refuse rather than shrink are asked again at half the size.
  int maxWidth = 0, maxHeight = 0, maxPixels = 0;
  glXGetFBConfigAttrib(display, config, GLX_MAX_PBUFFER_WIDTH, &maxWidth);
  glXGetFBConfigAttrib(display, config, GLX_MAX_PBUFFER_HEIGHT, &maxHeight);
  glXGetFBConfigAttrib(display, config, GLX_MAX_PBUFFER_PIXELS, &maxPixels);
  if (maxWidth > 0)
    width = std::min(width, maxWidth);
  if (maxHeight > 0)
    height = std::min(height, maxHeight);
  while (maxPixels > 0 && static_cast<long long>(width) * height > maxPixels)
    (width >= height ? width : height) /= 2;

  XErrorTrap trap(display);
  PBufferHandles made;
  made.display = display;
  for (;;) {
    const int attributes[] = {GLX_PBUFFER_WIDTH,   width, GLX_PBUFFER_HEIGHT,     height,
                              GLX_LARGEST_PBUFFER, True,  GLX_PRESERVED_CONTENTS, True,
                              None};
    made.pbuffer = glXCreatePbuffer(display, config, attributes);
    if (made.pbuffer && !trap.failed())
      break;
    if (made.pbuffer)
      glXDestroyPbuffer(display, made.pbuffer);
    made.pbuffer = 0;
    if (width == 1 && height == 1)
      return std::nullopt;
    width = std::max(width / 2, 1);
    height = std::max(height / 2, 1);
  }
  made.context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, share,
                                     glXIsDirect(display, share));
  if (!made.context || trap.failed()) {
    if (made.context)
      glXDestroyContext(display, made.context);
    glXDestroyPbuffer(display, made.pbuffer);
    return std::nullopt;
  }
  // The largest pbuffer may be smaller than asked for.
  unsigned int w = 0, h = 0;
  glXQueryDrawable(display, made.pbuffer, GLX_WIDTH, &w);
  glXQueryDrawable(display, made.pbuffer, GLX_HEIGHT, &h);
  made.width = w > 0 ? static_cast<int>(w) : width;
  made.height = h > 0 ? static_cast<int>(h) : height;
  return made;
}

void destroyPBuffer(const PBufferHandles &handles) {
  if (!handles.display)
    return;
  // Nothing may keep drawing into a pbuffer that is going away.
  if (handles.context && glXGetCurrentContext() == handles.context)
    glXMakeContextCurrent(handles.display, None, None, nullptr);
  if (handles.context)
    glXDestroyContext(handles.display, handles.context);
  if (handles.pbuffer)
    glXDestroyPbuffer(handles.display, handles.pbuffer);
}

} // namespace pxw
