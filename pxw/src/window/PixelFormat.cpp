/*
 * Picks a GLX framebuffer config for a pixel format descriptor. A format is a 1-based index into
 * the screen's config list in the order GLX returns it, so pxwChoosePixelFormat and fbConfigOf
 * must see the same order. Each config that serves accepts is scored by cost; the lowest score
 * wins, and the first one wins a tie.
 */
#include "pxwWindow.h"

#include "window/internal/PixelFormat.h"

#include <climits>
#include <cstdlib>

namespace pxw::window {

namespace {

// Owns the list from glXGetFBConfigs and frees it with XFree when it goes out of scope; copying is
// deleted so the list is freed only once.
struct Configs {
  GLXFBConfig *list = nullptr;
  int count = 0;
  Configs(Display *display, int screen) { list = glXGetFBConfigs(display, screen, &count); }
  ~Configs() {
    if (list)
      XFree(list);
  }
  Configs(const Configs &) = delete;
  Configs &operator=(const Configs &) = delete;
};

int attribute(Display *display, GLXFBConfig config, int name) {
  // The value starts at 0, so a query that writes nothing reads as 0.
  int value = 0;
  glXGetFBConfigAttrib(display, config, name, &value);
  return value;
}

// What the descriptor demands: the kind of pixels, what is drawn to, and the
// buffering and stereo unless left open.
bool serves(Display *display, GLXFBConfig config, const PIXELFORMATDESCRIPTOR &wanted) {
  if (wanted.iPixelType != PFD_TYPE_RGBA && wanted.iPixelType != PFD_TYPE_COLORINDEX)
    return false;
  const int renderBits =
      wanted.iPixelType == PFD_TYPE_COLORINDEX ? GLX_COLOR_INDEX_BIT : GLX_RGBA_BIT;
  if (!(attribute(display, config, GLX_RENDER_TYPE) & renderBits))
    return false;
  const int drawables = attribute(display, config, GLX_DRAWABLE_TYPE);
  if ((wanted.dwFlags & PFD_DRAW_TO_WINDOW) &&
      (!(drawables & GLX_WINDOW_BIT) || !attribute(display, config, GLX_VISUAL_ID)))
    return false;
  if ((wanted.dwFlags & PFD_DRAW_TO_BITMAP) && !(drawables & GLX_PIXMAP_BIT))
    return false;
  if (!(wanted.dwFlags & PFD_DOUBLEBUFFER_DONTCARE) &&
      (attribute(display, config, GLX_DOUBLEBUFFER) != 0) !=
          ((wanted.dwFlags & PFD_DOUBLEBUFFER) != 0))
    return false;
  if (!(wanted.dwFlags & PFD_STEREO_DONTCARE) &&
      (attribute(display, config, GLX_STEREO) != 0) != ((wanted.dwFlags & PFD_STEREO) != 0))
    return false;
  // Only configs on the main plane, level 0, are accepted.
  return attribute(display, config, GLX_LEVEL) == 0;
}

// Falling short of a wanted size costs more than going beyond it.
int distance(int wanted, int have) { return have < wanted ? 8 * (wanted - have) : have - wanted; }

int cost(Display *display, GLXFBConfig config, const PIXELFORMATDESCRIPTOR &wanted) {
  const int colour = attribute(display, config, GLX_RED_SIZE) +
                     attribute(display, config, GLX_GREEN_SIZE) +
                     attribute(display, config, GLX_BLUE_SIZE);
  const int accum = attribute(display, config, GLX_ACCUM_RED_SIZE) +
                    attribute(display, config, GLX_ACCUM_GREEN_SIZE) +
                    attribute(display, config, GLX_ACCUM_BLUE_SIZE) +
                    attribute(display, config, GLX_ACCUM_ALPHA_SIZE);
  int total = distance(wanted.cColorBits, colour) +
              distance(wanted.cAlphaBits, attribute(display, config, GLX_ALPHA_SIZE)) +
              distance(wanted.cStencilBits, attribute(display, config, GLX_STENCIL_SIZE)) +
              distance(wanted.cAccumBits, accum) +
              distance(wanted.cAuxBuffers, attribute(display, config, GLX_AUX_BUFFERS));
  // Depth counts toward the cost unless the descriptor leaves it open.
  if (!(wanted.dwFlags & PFD_DEPTH_DONTCARE))
    total += distance(wanted.cDepthBits, attribute(display, config, GLX_DEPTH_SIZE));
  switch (attribute(display, config, GLX_CONFIG_CAVEAT)) {
  case GLX_SLOW_CONFIG:
    // A slow config costs 1000, so it loses to any config that misses the sizes by less than that.
    total += 1000;
    break;
  case GLX_NON_CONFORMANT_CONFIG:
    total += 100;
    break;
  default:
    break;
  }
  return total;
}

} // namespace

GLXFBConfig fbConfigOf(Display *display, int format) {
  if (!display || format < 1)
    return nullptr;
  const Configs configs(display, DefaultScreen(display));
  // Format 1 is list[0]; formats below 1 or past the count give null.
  return format <= configs.count ? configs.list[format - 1] : nullptr;
}

} // namespace pxw::window

int pxwChoosePixelFormat(HDC device, const PIXELFORMATDESCRIPTOR *descriptor) {
  using namespace pxw::window;
  if (!device || !descriptor)
    return 0;
  // The device is used as the X display.
  const Configs configs(device, DefaultScreen(device));
  if (!configs.list || configs.count <= 0)
    return 0;
  int best = 0;
  int bestCost = INT_MAX;
  for (int i = 0; i < configs.count; ++i) {
    if (!serves(device, configs.list[i], *descriptor))
      continue;
    const int c = cost(device, configs.list[i], *descriptor);
    if (c < bestCost) {
      bestCost = c;
      // Stored 1-based, so 0 means no config served.
      best = i + 1;
    }
  }
  return best;
}
