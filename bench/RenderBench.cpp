// Frames per second of a render as users make one: the application's scene
// (Zinkraft3_Basics) at "Antialiasing" 4 through the RGB render module and
// the hidden-window module, over 500 animated nodes, each a transform node
// over a shader node drawing a quad through its own texture shader of one
// shared 64 x 64 picture; 240 frames at 25 fps. Beside them, in the same
// program, the fair limit: a bare GL program that draws the same frames with
// the same GL state ("ShaderQuality" 2's mipmapped RGB texture, blending,
// point and line smoothing with their hints, four accumulated passes,
// read-back) and no kernel.
//
// At 1280 x 720 both draw into a buffer of the frame's size (the bare rows
// into the test kit's pbuffer, double-buffered with alpha; the modules into
// their own). The 480 x 270 rows draw into a 16 x 9 pbuffer, so that neither
// glClear nor glAccum (which the viewport does not bound) measures pixels:
// they time the scene's own cost. The WalkCalls rows, at both sizes, make
// around every draw of the fair limit the GL calls of the scene's walk (each
// node's colour, blend mode and matrix, the texture shader's enable and
// disable, the mesh's arrays switched on and off): the driver validates its
// state again at each draw, which is what it charges for the state the walk
// switches per draw. Two more bare rows give every node a texture of its own, as each
// texture shader once uploaded its own; one small row leaves the smoothing
// state out, to show what the driver charges for it. A last row keeps the
// plain bare program (one texture, linear filter, one pass, no smoothing) for
// reference.
//
// Printed at the end: our frame rates over the limits', each row's mean over
// all its runs (--benchmark_repetitions=N), and the same ratio by the main
// thread's CPU time per frame. The rows are long and the rasteriser threads
// compete with whatever else runs: on a shared machine repeat them
// interleaved (--benchmark_enable_random_interleaving=true) and compare the
// CPU figures.
//
// Run from the build tree (bench/RenderBench) under an X display, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" bench/RenderBench
// The plug-ins are found in $ZN_BIN_DIR/Plugins, else in bin/Plugins.

#include "GlWorld.h"
#include "kit/GlxContext.h"
#include "kit/PluginKit.h"
#include "kit/RenderSceneKit.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SZnJitter2d.h"
#include "pxwContext.h"

namespace {

constexpr int kNodes = 500;
constexpr int kFrames = 240;
constexpr uint32_t kRgbModule = 1828;
constexpr uint32_t kHiddenWindowModule = 2069;

struct World {
  zntest::GlxContext gl{64, 64};
  PXWCONTEXT *toolkit = nullptr;
  std::unique_ptr<zntest::RenderScene> scene;
  const char *error = nullptr;

  World() {
    if ((error = glworld::Start(gl, toolkit)))
      return;
    if (!zntest::loadPlugin("ZnKernel_Basics") || !zntest::loadPlugin("Zinkraft3_Basics") ||
        !zntest::registerNodeTestClasses()) {
      error = "the plug-ins or the kit classes did not load";
      return;
    }
    scene = std::make_unique<zntest::RenderScene>(kNodes, kFrames);
    error = scene->error();
    glworld::PrintRenderer();
  }
};

World &TheWorld() {
  static World world;
  return world;
}

void CountFrames(benchmark::State &state) {
  state.counters["fps"] = benchmark::Counter(double(state.iterations()) * kFrames, benchmark::Counter::kIsRate);
}

// A drawing surface of its own, current while it lives; the world's context
// is current again afterwards.
struct Surface {
  explicit Surface(int width, int height) : gl(width, height, &TheWorld().gl) { ok = gl.ok() && gl.makeCurrent(); }
  ~Surface() { TheWorld().gl.makeCurrent(); }
  zntest::GlxContext gl;
  bool ok = false;
};

// --- Ours -------------------------------------------------------------------

// Update, draw and read back through a render module, as the render dialog
// does, into a module of the frame's size.
void Module(benchmark::State &state, uint32_t classId) {
  World &world = TheWorld();
  if (world.error) {
    state.SkipWithError(world.error);
    return;
  }
  auto *module = dynamic_cast<ZnRenderContext *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, nullptr, 0)));
  const ZnRenderFormat format(uint32_t(state.range(0)), uint32_t(state.range(1)));
  if (!module || !module->Create(format)) {
    state.SkipWithError("the module cannot render at that size");
    if (module)
      module->Release();
    return;
  }
  for (auto _ : state)
    for (int f = 0; f < kFrames; ++f)
      module->Render(world.scene->scene(), world.scene->camera(), float(f) * zntest::RenderScene::kFrameLength);
  CountFrames(state);
  module->Release();
}

// The scene's update, frame and read-back as the module makes them, into a
// 16 x 9 pbuffer with the viewport of the frame.
void SceneSmall(benchmark::State &state) {
  World &world = TheWorld();
  if (world.error) {
    state.SkipWithError(world.error);
    return;
  }
  Surface small(16, 9);
  if (!small.ok) {
    state.SkipWithError("no 16 x 9 pbuffer");
    return;
  }
  PXWCONTEXT *toolkit = pxwCreateCompatibleContext(world.toolkit);
  pxwMakeCurrent(toolkit);
  glViewport(0, 0, int(state.range(0)), int(state.range(1)));
  unsigned char pixels[16 * 9 * 3];
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (auto _ : state)
    for (int f = 0; f < kFrames; ++f) {
      world.scene->scene()->Update(float(f) * zntest::RenderScene::kFrameLength, 0);
      world.scene->scene()->Draw(world.scene->camera(), 4);
      glReadPixels(0, 0, 16, 9, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    }
  CountFrames(state);
  pxwMakeCurrent(world.toolkit);
  pxwDeleteContext(toolkit);
}

// --- The fair limit -----------------------------------------------------------

// The same frames without the kernel: every node's matrix evaluated before
// the clock starts, one texture as "ShaderQuality" 2 makes it, the state set
// once per pass, one glLoadMatrixd and one glDrawElements per node.
struct BareFrames {
  std::vector<double> matrices; // frame-major, 16 per node
  double jitter[2][16] = {};
  int passes = 1;
  float background[3] = {127.0f / 255, 127.0f / 255, 127.0f / 255};

  BareFrames() {
    const zntest::RenderScene &scene = *TheWorld().scene;
    matrices.assign(size_t(kFrames) * kNodes * 16, 0.0);
    for (int f = 0; f < kFrames; ++f)
      for (int i = 0; i < kNodes; ++i) {
        double t[3], s[3];
        scene.NodeValues(i, float(f) * zntest::RenderScene::kFrameLength, t, s);
        double *m = &matrices[(size_t(f) * kNodes + size_t(i)) * 16];
        m[0] = s[0], m[5] = s[1], m[10] = s[2], m[15] = 1.0;
        m[12] = t[0], m[13] = t[1], m[14] = t[2];
      }
    const SZnJitter2d &samples = scene.samples();
    passes = int(samples.count);
    for (int p = 0; p < passes && p < 16; ++p)
      jitter[0][p] = samples.x[p], jitter[1][p] = samples.y[p];
  }
};

const BareFrames &Bare() {
  static BareFrames frames;
  return frames;
}

// Filters and wrap as "ShaderQuality" 2 gives them, or plain linear.
GLuint MakeTexture(bool mipmapped) {
  const CEBSurface &picture = TheWorld().scene->picture();
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const auto *pixels = const_cast<CEBSurface &>(picture).GetData();
  if (mipmapped) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, picture.GetWidth(), picture.GetHeight(), GL_RGB, GL_UNSIGNED_BYTE, pixels);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, picture.GetWidth(), picture.GetHeight(), 0, GL_RGB, GL_UNSIGNED_BYTE,
                 pixels);
  }
  return name;
}

// The GL calls that the scene's walk makes for one transform node and the
// shader node below it, beside the draw itself: each node's colour, blend
// mode and matrix; the texture shader's enable, environment, binding check
// and disable; the mesh's arrays set and switched off again.
void DrawAsTheWalk(const double *matrix, GLuint texture, const ZnMesh &mesh, const ZnSurface &indices) {
  for (int node = 0; node < 2; ++node) {
    glColor4f(1, 1, 1, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLoadMatrixd(matrix);
  }
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  if (GLuint(bound) != texture)
    glBindTexture(GL_TEXTURE_2D, texture);
  glInterleavedArrays(mesh.GetFormat().GetFormatId(), GLsizei(mesh.GetFormat().GetSize()), mesh.GetData());
  glDrawElements(indices.GetFormat().GetMode(), GLsizei(indices.GetIndexCount()), indices.GetFormat().GetRenderType(),
                 indices.GetData());
  for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY})
    glDisableClientState(array);
  glDisable(GL_TEXTURE_2D);
}

// textures: one name per node, or a single one for all. walkCalls: each node
// drawn with the calls of the scene's walk, the texture and the arrays off
// between draws.
void DrawBareFrame(const BareFrames &bare, int frame, int width, int height, bool accumulate,
                   const std::vector<GLuint> &textures, std::vector<unsigned char> &pixels, bool walkCalls) {
  const zntest::RenderScene &scene = *TheWorld().scene;
  const int passes = accumulate ? bare.passes : 1;
  glClearColor(bare.background[0], bare.background[1], bare.background[2], 1.0f);
  if (accumulate)
    glClear(GL_ACCUM_BUFFER_BIT);
  const double *matrices = &bare.matrices[size_t(frame) * kNodes * 16];
  const GLenum type = scene.indices().GetFormat().GetRenderType();
  const GLenum mode = scene.indices().GetFormat().GetMode();
  const auto count = GLsizei(scene.indices().GetIndexCount());
  for (int p = 0; p < passes; ++p) {
    glClear(GL_COLOR_BUFFER_BIT);
    const double dx = accumulate ? bare.jitter[0][p] : 0.0, dy = accumulate ? bare.jitter[1][p] : 0.0;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-100 + dx, 100 + dx, -100 + dy, 100 + dy, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    for (int i = 0; i < kNodes; ++i) {
      if (walkCalls) {
        DrawAsTheWalk(matrices + size_t(i) * 16, textures[textures.size() > 1 ? size_t(i) : 0], scene.mesh(),
                      scene.indices());
        continue;
      }
      if (textures.size() > 1)
        glBindTexture(GL_TEXTURE_2D, textures[size_t(i)]);
      glLoadMatrixd(matrices + size_t(i) * 16);
      glDrawElements(mode, count, type, scene.indices().GetData());
    }
    if (accumulate)
      glAccum(GL_ACCUM, 1.0f / float(passes));
  }
  if (accumulate)
    glAccum(GL_RETURN, 1.0f);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
}

// Bare frames into a surface of surfaceWidth x surfaceHeight with the
// viewport of the frame. smoothing: the point and line smoothing and the
// hints that the scene's drawing sets. They change no pixel of a quad, yet
// llvmpipe then revalidates its fragment state on every draw whose matrix
// changed, which makes a draw several times dearer.
void BareRow(benchmark::State &state, int surfaceWidth, int surfaceHeight, bool mipmapped, bool accumulate,
             bool texturePerNode = false, bool smoothing = true, bool walkCalls = false) {
  if (TheWorld().error) {
    state.SkipWithError(TheWorld().error);
    return;
  }
  const BareFrames &bare = Bare();
  Surface surface(surfaceWidth, surfaceHeight);
  if (!surface.ok) {
    state.SkipWithError("no pbuffer of that size");
    return;
  }
  const int width = int(state.range(0)), height = int(state.range(1));
  glViewport(0, 0, width, height);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (smoothing) {
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    for (GLenum hint : {GL_POINT_SMOOTH_HINT, GL_LINE_SMOOTH_HINT, GL_POLYGON_SMOOTH_HINT, GL_PERSPECTIVE_CORRECTION_HINT})
      glHint(hint, GL_NICEST);
  }
  glColor4f(1, 1, 1, 1);
  std::vector<GLuint> textures(texturePerNode ? kNodes : 1);
  for (GLuint &texture : textures)
    texture = MakeTexture(mipmapped);
  if (!walkCalls) {
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const ZnMesh &mesh = TheWorld().scene->mesh();
    glInterleavedArrays(mesh.GetFormat().GetFormatId(), GLsizei(mesh.GetFormat().GetSize()), mesh.GetData());
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  const int readWidth = std::min(width, surfaceWidth), readHeight = std::min(height, surfaceHeight);
  std::vector<unsigned char> pixels(size_t(readWidth) * size_t(readHeight) * 3);
  for (auto _ : state)
    for (int f = 0; f < kFrames; ++f)
      DrawBareFrame(bare, f, readWidth, readHeight, accumulate, textures, pixels, walkCalls);
  CountFrames(state);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_POINT_SMOOTH);
  glDisable(GL_LINE_SMOOTH);
  glDeleteTextures(GLsizei(textures.size()), textures.data());
}

void FairLimit(benchmark::State &state) { BareRow(state, int(state.range(0)), int(state.range(1)), true, true); }
void FairLimitSmall(benchmark::State &state) { BareRow(state, 16, 9, true, true); }
// The fair limit with a texture of its own for every node, as each texture
// shader uploads the shared picture today: what sharing it would save.
void TexturePerNode(benchmark::State &state) {
  BareRow(state, int(state.range(0)), int(state.range(1)), true, true, true);
}
void TexturePerNodeSmall(benchmark::State &state) { BareRow(state, 16, 9, true, true, true); }
// The small fair limit without the smoothing state: the driver's price for it.
void UnsmoothedSmall(benchmark::State &state) { BareRow(state, 16, 9, true, true, false, false); }
// The fair limit with the walk's calls around every draw: what the driver
// charges for the state that the walk switches per draw.
void WalkCalls(benchmark::State &state) {
  BareRow(state, int(state.range(0)), int(state.range(1)), true, true, false, true, true);
}
void WalkCallsSmall(benchmark::State &state) { BareRow(state, 16, 9, true, true, false, true, true); }
void PlainBare(benchmark::State &state) {
  BareRow(state, int(state.range(0)), int(state.range(1)), false, false, false, false);
}

} // namespace

// The driver rasterises on threads of its own: a frame lasts its wall time.
// Each iteration is the 240 frames.
BENCHMARK_CAPTURE(Module, RGB, kRgbModule)->Args({1280, 720})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(Module, HiddenWindow, kHiddenWindowModule)
    ->Args({1280, 720})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK(FairLimit)->Args({1280, 720})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(SceneSmall)->Args({480, 270})->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(FairLimitSmall)->Args({480, 270})->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(TexturePerNode)->Args({1280, 720})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(TexturePerNodeSmall)->Args({480, 270})->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(UnsmoothedSmall)->Args({480, 270})->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(WalkCalls)->Args({1280, 720})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(WalkCallsSmall)->Args({480, 270})->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(PlainBare)->Args({1280, 720})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

namespace {

// Keeps every run of each row: its frame rate and its main thread's CPU time
// per frame (the driver's rasteriser threads are not in it).
class RateReporter : public benchmark::ConsoleReporter {
public:
  struct Runs {
    std::vector<double> fps;
    std::vector<double> cpuPerFrame;
  };

  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.counters.count("fps") &&
          run.iterations > 0) {
        Runs &row = rows[run.run_name.str()];
        row.fps.push_back(run.counters.at("fps").value);
        row.cpuPerFrame.push_back(run.cpu_accumulated_time / (double(run.iterations) * kFrames));
      }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, Runs> rows;
};

double Mean(const std::vector<double> &values) {
  double sum = 0;
  for (double value : values)
    sum += value;
  return sum / double(values.size());
}

// Ours over the limit by the mean frame rate of all runs of each row (not
// the last run, nor the best), then the same by the main thread's mean CPU
// time per frame, which the other programs on the machine disturb less.
void PrintRatio(const RateReporter &reporter, const char *label, const char *ours, const char *limit) {
  const auto a = reporter.rows.find(ours), b = reporter.rows.find(limit);
  if (a == reporter.rows.end() || b == reporter.rows.end())
    return;
  const double fps = Mean(a->second.fps), limitFps = Mean(b->second.fps);
  const double cpu = Mean(a->second.cpuPerFrame), limitCpu = Mean(b->second.cpuPerFrame);
  if (limitFps <= 0 || cpu <= 0)
    return;
  std::printf("%s: %.2f by mean frame rate (%.2f / %.2f fps; %zu / %zu runs); main thread %.2f (%.1f / %.1f ms "
              "CPU per frame)\n",
              label, fps / limitFps, fps, limitFps, a->second.fps.size(), b->second.fps.size(), limitCpu / cpu,
              cpu * 1e3, limitCpu * 1e3);
}

} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("Ours / the fair limit:\n");
  PrintRatio(reporter, "RGB module, 1280 x 720", "Module/RGB/1280/720/iterations:1/real_time",
             "FairLimit/1280/720/iterations:1/real_time");
  PrintRatio(reporter, "Hidden-window module, 1280 x 720", "Module/HiddenWindow/1280/720/iterations:1/real_time",
             "FairLimit/1280/720/iterations:1/real_time");
  PrintRatio(reporter, "Scene, 480 x 270 in 16 x 9", "SceneSmall/480/270/iterations:2/real_time",
             "FairLimitSmall/480/270/iterations:2/real_time");
  std::printf("Ours / the fair limit with the walk's calls:\n");
  PrintRatio(reporter, "RGB module, 1280 x 720", "Module/RGB/1280/720/iterations:1/real_time",
             "WalkCalls/1280/720/iterations:1/real_time");
  PrintRatio(reporter, "Scene, 480 x 270 in 16 x 9", "SceneSmall/480/270/iterations:2/real_time",
             "WalkCallsSmall/480/270/iterations:2/real_time");
  benchmark::Shutdown();
  return 0;
}
