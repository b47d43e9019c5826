#include "GlxContext.h"

#include <gtest/gtest.h>

#include <GL/glx.h>
#include <cstdlib>
#include <utility>

namespace zntest {

GlxContext::GlxContext(int width, int height, const GlxContext *share)
    : m_width(width), m_height(height) {
  if (share && share->ok()) {
    m_display = share->m_display;
  } else {
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
      const char *name = std::getenv("DISPLAY");
      fail(std::string("[GlxContext] cannot open X display \"") + (name ? name : "") +
           "\"; run the tests under xvfb-run");
      return;
    }
    m_display.reset(dpy, [](Display *d) { XCloseDisplay(d); });
  }
  Display *dpy = m_display.get();

  int major = 0, minor = 0;
  if (!glXQueryVersion(dpy, &major, &minor) || major < 1 || (major == 1 && minor < 3)) {
    fail("[GlxContext] the X display offers no GLX 1.3");
    return;
  }

  // Double-buffered: Mesa's software renderer fails single-buffered pbuffers
  // with alpha under Xvfb at the first drawing.
  const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT,
                            GLX_DOUBLEBUFFER,  True,
                            GLX_RENDER_TYPE,   GLX_RGBA_BIT,
                            GLX_RED_SIZE,      8,
                            GLX_GREEN_SIZE,    8,
                            GLX_BLUE_SIZE,     8,
                            GLX_ALPHA_SIZE,    8,
                            GLX_DEPTH_SIZE,    16,
                            GLX_STENCIL_SIZE,  8,
                            None};
  int count = 0;
  GLXFBConfig *configs = glXChooseFBConfig(dpy, DefaultScreen(dpy), attributes, &count);
  if (!configs || count < 1) {
    if (configs)
      XFree(configs);
    fail("[GlxContext] no GLX frame-buffer configuration for a pbuffer");
    return;
  }
  const GLXFBConfig config = configs[0];
  XFree(configs);

  const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, None};
  m_pbuffer = glXCreatePbuffer(dpy, config, pbufferAttributes);
  if (!m_pbuffer) {
    fail("[GlxContext] cannot create a GLX pbuffer");
    return;
  }
  m_context = glXCreateNewContext(dpy, config, GLX_RGBA_TYPE,
                                  share ? share->m_context : nullptr, True);
  if (!m_context) {
    fail("[GlxContext] cannot create a GLX context");
    return;
  }
  if (!makeCurrent())
    fail("[GlxContext] cannot make the GLX context current");
}

GlxContext::~GlxContext() {
  Display *dpy = m_display.get();
  if (!dpy)
    return;
  if (m_context && glXGetCurrentContext() == m_context)
    glXMakeContextCurrent(dpy, None, None, nullptr);
  if (m_context)
    glXDestroyContext(dpy, m_context);
  if (m_pbuffer)
    glXDestroyPbuffer(dpy, m_pbuffer);
}

bool GlxContext::makeCurrent() const {
  return m_context && glXMakeContextCurrent(m_display.get(), m_pbuffer, m_pbuffer, m_context);
}

void GlxContext::release() const {
  if (m_display)
    glXMakeContextCurrent(m_display.get(), None, None, nullptr);
}

bool GlxContext::fail(std::string message) {
  m_error = std::move(message);
  ADD_FAILURE() << m_error;
  return false;
}

} // namespace zntest
