#include "GlxContext.h"

#include <gtest/gtest.h>

#include <GL/glx.h>
#include <cstdlib>
#include <utility>

namespace zntest {

namespace {

// One connection for the whole test program, never closed: an X server
// resets when its last client leaves, and a test that connects during that
// reset is refused. Closing it at exit would race the GL driver's own
// clean-up, and the server drops it with the process anyway.
std::shared_ptr<Display> processDisplay() {
  static const std::shared_ptr<Display> display(XOpenDisplay(nullptr), [](Display *) {});
  return display;
}

} // namespace

GlxContext::GlxContext(int width, int height, const GlxContext *share, int accumulationBits)
    : m_width(width), m_height(height) {
  m_display = share && share->ok() ? share->m_display : processDisplay();
  if (!m_display) {
    const char *name = std::getenv("DISPLAY");
    fail(std::string("[GlxContext] cannot open X display \"") + (name ? name : "") +
         "\"; run the tests under xvfb-run");
    return;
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
                            GLX_DEPTH_SIZE,    24,
                            GLX_STENCIL_SIZE,  8,
                            GLX_ACCUM_RED_SIZE, accumulationBits,
                            GLX_ACCUM_GREEN_SIZE, accumulationBits,
                            GLX_ACCUM_BLUE_SIZE, accumulationBits,
                            None};
  int count = 0;
  GLXFBConfig *configs = glXChooseFBConfig(dpy, DefaultScreen(dpy), attributes, &count);
  // The sizes asked for are minimums: a surface without accumulation is
  // picked by its exact size.
  GLXFBConfig config = nullptr;
  for (int i = 0; i < count && !config; ++i) {
    int accumulation = 0;
    glXGetFBConfigAttrib(dpy, configs[i], GLX_ACCUM_RED_SIZE, &accumulation);
    if (accumulationBits > 0 || accumulation == 0)
      config = configs[i];
  }
  if (configs)
    XFree(configs);
  if (!config) {
    fail("[GlxContext] no GLX frame-buffer configuration for a pbuffer");
    return;
  }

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
