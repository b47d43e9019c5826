#include "pxwOffscreenLayer.h"

#include "glx/XErrorTrap.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <compare>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>

namespace pxw {

namespace {

int Attribute(Display *display, GLXFBConfig config, int name) {
  int value = 0;
  glXGetFBConfigAttrib(display, config, name, &value);
  return value;
}

// The first configuration with exactly 8 bits of red, green and blue: the
// frame is read as bytes, and a deeper colour buffer would only be rounded.
GLXFBConfig ChooseConfig(Display *display, int screen) {
  const int attributes[] = {GLX_DRAWABLE_TYPE,    GLX_PBUFFER_BIT,
                            GLX_RENDER_TYPE,      GLX_RGBA_BIT,
                            GLX_DOUBLEBUFFER,     False,
                            GLX_RED_SIZE,         8,
                            GLX_GREEN_SIZE,       8,
                            GLX_BLUE_SIZE,        8,
                            GLX_DEPTH_SIZE,       24,
                            GLX_STENCIL_SIZE,     8,
                            GLX_ACCUM_RED_SIZE,   16,
                            GLX_ACCUM_GREEN_SIZE, 16,
                            GLX_ACCUM_BLUE_SIZE,  16,
                            None};
  int count = 0;
  GLXFBConfig *configs = glXChooseFBConfig(display, screen, attributes, &count);
  GLXFBConfig chosen = nullptr;
  for (int i = 0; i < count && !chosen; ++i)
    if (Attribute(display, configs[i], GLX_RED_SIZE) == 8 && Attribute(display, configs[i], GLX_GREEN_SIZE) == 8 &&
        Attribute(display, configs[i], GLX_BLUE_SIZE) == 8)
      chosen = configs[i];
  if (!chosen && count > 0)
    chosen = configs[0];
  if (configs)
    XFree(configs);
  return chosen;
}

// An X server's screen, as the display name and the GL context tell it.
struct ScreenId {
  std::string host;
  int display = 0;
  int screen = 0;
  auto operator<=>(const ScreenId &) const = default;
};

// The screen a layer made now draws on: the current context's, else the
// default screen of the display $DISPLAY names (read as Xlib reads it).
// None when no display is named.
std::optional<ScreenId> ScreenOfNewLayer() {
  GLXContext current = glXGetCurrentContext();
  Display *display = current ? glXGetCurrentDisplay() : nullptr;
  char *host = nullptr;
  ScreenId id;
  if (!xcb_parse_display(display ? DisplayString(display) : nullptr, &host, &id.display, &id.screen))
    return std::nullopt;
  id.host = host;
  std::free(host);
  if (display)
    glXQueryContext(display, current, GLX_SCREEN, &id.screen);
  return id;
}

} // namespace

bool OffscreenLayer::Create(int width, int height, std::string &error) {
  Destroy();
  if (width < 1 || height < 1) {
    error = "a frame of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    return false;
  }
  // Past the limits the driver draws only part of the frame, or overruns
  // its buffers.
  if (uint32_t maxWidth = 0, maxHeight = 0;
      QueryMaxSize(maxWidth, maxHeight) && (uint32_t(width) > maxWidth || uint32_t(height) > maxHeight)) {
    error = "a frame of " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels is larger than this machine draws whole, " + std::to_string(maxWidth) + " x " +
            std::to_string(maxHeight) + " pixels";
    return false;
  }
  return Make(width, height, error);
}

bool OffscreenLayer::Make(int width, int height, std::string &error) {
  GLXContext share = glXGetCurrentContext();
  m_Display = share ? glXGetCurrentDisplay() : nullptr;
  if (!m_Display) {
    share = nullptr;
    m_Display = XOpenDisplay(nullptr);
    m_OwnsDisplay = m_Display != nullptr;
  }
  if (!m_Display) {
    const char *name = std::getenv("DISPLAY");
    error = std::string("no X display \"") + (name ? name : "") + "\" to render on";
    return false;
  }
  int major = 0, minor = 0;
  if (!glXQueryVersion(m_Display, &major, &minor) || major < 1 || (major == 1 && minor < 3)) {
    error = "the X display offers no GLX 1.3";
    Destroy();
    return false;
  }
  int screen = DefaultScreen(m_Display);
  if (share)
    glXQueryContext(m_Display, share, GLX_SCREEN, &screen);
  GLXFBConfig config = ChooseConfig(m_Display, screen);
  if (!config) {
    error = "no GLX configuration with RGB 8/8/8, depth 24, stencil 8 and accumulation 16 for a pbuffer";
    Destroy();
    return false;
  }

  XErrorTrap trap(m_Display);
  const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height,
                                   GLX_PRESERVED_CONTENTS, True, None};
  m_PBuffer = glXCreatePbuffer(m_Display, config, pbufferAttributes);
  if (!m_PBuffer || trap.failed()) {
    error = "no pbuffer of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    Destroy();
    return false;
  }
  unsigned int madeWidth = 0, madeHeight = 0;
  glXQueryDrawable(m_Display, m_PBuffer, GLX_WIDTH, &madeWidth);
  glXQueryDrawable(m_Display, m_PBuffer, GLX_HEIGHT, &madeHeight);
  if (int(madeWidth) != width || int(madeHeight) != height) {
    error = "the pbuffer is smaller than " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    Destroy();
    return false;
  }

  const Bool direct = share ? glXIsDirect(m_Display, share) : True;
  if (share) {
    m_Context = glXCreateNewContext(m_Display, config, GLX_RGBA_TYPE, share, direct);
    if (trap.failed() && m_Context) {
      glXDestroyContext(m_Display, m_Context);
      m_Context = nullptr;
    }
    m_SharesLists = m_Context != nullptr;
  }
  // Sharing refused (another screen, direct against indirect): a context of
  // its own, whose users rebuild their lists and textures in it.
  if (!m_Context) {
    m_Context = glXCreateNewContext(m_Display, config, GLX_RGBA_TYPE, nullptr, direct);
    if (!m_Context || trap.failed()) {
      error = "no GL context for the pbuffer";
      Destroy();
      return false;
    }
  }
  m_Width = width;
  m_Height = height;
  return true;
}

void OffscreenLayer::Destroy() {
  if (m_Display) {
    if (m_Context && glXGetCurrentContext() == m_Context)
      glXMakeContextCurrent(m_Display, None, None, nullptr);
    if (m_Context)
      glXDestroyContext(m_Display, m_Context);
    if (m_PBuffer)
      glXDestroyPbuffer(m_Display, m_PBuffer);
    if (m_OwnsDisplay)
      XCloseDisplay(m_Display);
  }
  m_Display = nullptr;
  m_OwnsDisplay = false;
  m_PBuffer = 0;
  m_Context = nullptr;
  m_SharesLists = false;
  m_Width = m_Height = 0;
  m_Saved = {};
}

bool OffscreenLayer::MakeCurrent() {
  if (!m_Context)
    return false;
  m_Saved = {glXGetCurrentDisplay(), glXGetCurrentDrawable(), glXGetCurrentReadDrawable(), glXGetCurrentContext()};
  return glXMakeContextCurrent(m_Display, m_PBuffer, m_PBuffer, m_Context);
}

bool OffscreenLayer::Restore() {
  const Saved saved = m_Saved;
  m_Saved = {};
  if (saved.context && saved.display)
    return glXMakeContextCurrent(saved.display, saved.draw, saved.read, saved.context);
  if (m_Display)
    return glXMakeContextCurrent(m_Display, None, None, nullptr);
  return true;
}

bool OffscreenLayer::QueryMaxSize(uint32_t &width, uint32_t &height) {
  // A driver's limits hold for the whole process; an answer is kept only
  // once a layer has given it, so a display that is not there is asked again.
  const std::optional<ScreenId> screen = ScreenOfNewLayer();
  if (!screen)
    return false;
  static std::mutex mutex;
  static std::map<ScreenId, std::pair<uint32_t, uint32_t>> known;
  const std::lock_guard lock(mutex);
  auto found = known.find(*screen);
  if (found == known.end()) {
    // A layer of its own, so that nothing of the caller's changes; the limits
    // are those of the configuration the layers draw with.
    OffscreenLayer probe;
    std::string error;
    if (!probe.Make(1, 1, error) || !probe.MakeCurrent())
      return false;
    GLint dims[2] = {0, 0}, renderbuffer = 0;
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    // Without framebuffer objects the query is refused and the value stays 0.
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    while (glGetError() != GL_NO_ERROR) {
    }
    probe.Restore();
    uint32_t maxWidth = uint32_t(std::max(0, dims[0])), maxHeight = uint32_t(std::max(0, dims[1]));
    if (renderbuffer > 0) {
      maxWidth = std::min(maxWidth, uint32_t(renderbuffer));
      maxHeight = std::min(maxHeight, uint32_t(renderbuffer));
    }
    // The configuration's largest pbuffer is not held to: Mesa reports 4096 x
    // 4096 for every configuration and draws larger pbuffers whole up to the
    // viewport limit. Create checks the size of the pbuffer it gets instead.
    while (uint64_t(maxWidth) * maxHeight > kMaxPixels)
      (maxWidth >= maxHeight ? maxWidth : maxHeight) /= 2;
    if (maxWidth == 0 || maxHeight == 0)
      return false;
    found = known.emplace(*screen, std::pair{maxWidth, maxHeight}).first;
  }
  std::tie(width, height) = found->second;
  return true;
}

} // namespace pxw
