#pragma once

// What the GL benchmarks' worlds share: the GLX context made current with a
// toolkit context on it and the kernel started, the line that names the
// renderer and the cores (the figures mean little without it), and the skip of
// every benchmark when the world could not be built.

#include "kit/GlxContext.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdio>
#include <thread>

#include "ZnKernelStart.h"
#include "pxwContext.h"

namespace glworld {

// Null once gl is current with the toolkit's context and the kernel runs;
// otherwise why not.
inline const char *Start(zntest::GlxContext &gl, PXWCONTEXT *&toolkit) {
  if (!gl.ok() || !gl.makeCurrent())
    return "no GLX context (run under an X display)";
  toolkit = pxwCreateContext();
  pxwMakeCurrent(toolkit);
  znkernelInitialize(nullptr, nullptr);
  return nullptr;
}

inline const char *Start(zntest::GlxContext &gl) {
  PXWCONTEXT *toolkit = nullptr;
  return Start(gl, toolkit);
}

inline void PrintRenderer() {
  std::printf("GL_RENDERER %s, %u cores\n", reinterpret_cast<const char *>(glGetString(GL_RENDERER)),
              std::thread::hardware_concurrency());
}

// False, the benchmark skipped, when the world reported an error.
inline bool Ready(benchmark::State &state, const char *error) {
  if (error) {
    state.SkipWithError(error);
    return false;
  }
  return true;
}

} // namespace glworld
