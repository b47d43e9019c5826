#pragma once

#include <memory>
#include <string>

struct _XDisplay;
struct __GLXcontextRec;

namespace zntest {

// An OpenGL context on a GLX pbuffer, made current for a test. Tests that
// draw need an X display (the test script runs them under xvfb-run); without
// one the constructor fails the running test instead of skipping it.
class GlxContext {
public:
  // A second context given as `share` shares display lists and textures with
  // it. All contexts of a test program use one display connection. The
  // surface has a 24-bit depth buffer and, unless accumulationBits is 0, an
  // accumulation buffer of that many bits per colour channel (0: none).
  explicit GlxContext(int width = 64, int height = 64, const GlxContext *share = nullptr,
                      int accumulationBits = 16);
  ~GlxContext();
  GlxContext(const GlxContext &) = delete;
  GlxContext &operator=(const GlxContext &) = delete;

  bool ok() const { return m_context != nullptr; }
  const std::string &error() const { return m_error; }

  bool makeCurrent() const;
  // Leaves no GL context current on this display.
  void release() const;

  _XDisplay *display() const { return m_display.get(); }
  __GLXcontextRec *context() const { return m_context; }
  unsigned long drawable() const { return m_pbuffer; }
  int width() const { return m_width; }
  int height() const { return m_height; }

private:
  bool fail(std::string message);

  std::shared_ptr<_XDisplay> m_display;
  unsigned long m_pbuffer = 0;
  __GLXcontextRec *m_context = nullptr;
  int m_width = 0;
  int m_height = 0;
  std::string m_error;
};

} // namespace zntest
