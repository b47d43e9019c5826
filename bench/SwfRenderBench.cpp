// The SWF render module beside plain drawing, on a 640 x 480 scene of the
// application's classes: 200 moving cells over 20 pictures, 20 sketches of
// 10 curves and 5 texts of three lines. Rows: a frame drawn plainly (update
// and draw with flag 4), a frame through the module (the same draw, then
// the capture and the frame's tags), the first frame (every definition and
// JPEG), the 250-frame film written, and the same bytes written plainly.
// Printed at the end: the module's own cost over the draw, and the film's
// write over the plain one.
//
// Run from the build tree under an X display, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" bench/SwfRenderBench

#include "GlWorld.h"
#include "kit/GlxContext.h"
#include "kit/KernelKit.h"
#include "kit/NodeKit.h"
#include "kit/PluginKit.h"
#include "kit/TempDir.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CEBMemoryStream.h"
#include "CEBNodeParser.h"
#include "CEBRegistry.h"
#include "CEBStringStream.h"
#include "CEBSurface.h"
#include "pxwContext.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kFrames = 250;
constexpr uint32_t kSwfModule = 2058, kSceneId = 2048, kCellId = 2053, kTextId = 2065, kTextureId = 2050,
                   kSketchId = 0x5000;

// Creates a kit object. If it is a node and a parent is given, the node is parented and the
// caller's own reference is released, so the returned pointer is borrowed from the tree. Otherwise
// the caller keeps the reference.
template <class T> T *Make(uint32_t classId, const char *name, ZnNode *parent) {
  T *object = zntest::newKitObject<T>(classId, name);
  if (auto *node = dynamic_cast<ZnNode *>(object); node && parent) {
    node->SetParentT(parent);
    node->Release();
  }
  return object;
}

// A sketch of closed curves, one round segment each, read from the text
// its class writes with the curves added; the points set afterwards.
ZnNode *NewSketch(ZnNode *parent, int curves, double x, double y) {
  // This instance is made with no parser, only so that its class writes out its default text.
  auto *blank = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kSketchId, nullptr, 0));
  if (!blank)
    return nullptr;
  CEBMemoryStream stream;
  {
    // The writer lives in its own block, so it is gone before the stream's buffer is read.
    CEBNodeParser writer(&stream, false, true);
    blank->OnWrite(writer, 0);
  }
  blank->Release();
  std::string text(reinterpret_cast<const char *>(stream.GetBuffer()), size_t(stream.GetSize()));
  // Everything from "Control point count" on is replaced. If the field is absent, find gives npos
  // and substr keeps the whole text.
  text = text.substr(0, text.find("Control point count"));
  // Each curve takes 8 control values, four points of x and y. For example, 10 curves give 80.
  text += "Control point count { " + std::to_string(curves * 8) + " } Bezier count { " + std::to_string(curves) + " } ";
  // Bezier c names indices 8c, 8c+2, 8c+4 and 8c+6, the x of each of its four points. For c = 1
  // these are 8, 10, 12 and 14.
  for (int c = 0; c < curves; ++c)
    text += "Bezier { " + std::to_string(8 * c) + ", " + std::to_string(8 * c + 2) + ", " + std::to_string(8 * c + 4) +
            ", " + std::to_string(8 * c + 6) + ", 0, 0 } ";
  text += "Curve count { " + std::to_string(curves) + " } ";
  // Curve c spans Bezier c to Bezier c, a single segment.
  for (int c = 0; c < curves; ++c)
    text += "Curve { " + std::to_string(c) + ", " + std::to_string(c) + ", 1 } ";
  CEBStringStream source(text.c_str(), false);
  CEBNodeParser parser(&source, true, true);
  // This is null if the class is missing or the text does not parse into a node.
  auto *sketch = dynamic_cast<ZnNode *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kSketchId, &parser, 0)));
  if (!sketch)
    return nullptr;
  // The control point array is filled in place after parsing, replacing the values the text left.
  auto *points = static_cast<CEBPtrArray<double> *>(sketch->GetRecord().Find(0x5000)->MakeOutputData());
  for (int c = 0; c < curves; ++c) {
    // The radius grows with c, so the curves nest around (x, y): r is 2 for c = 0 and 11 for c =
    // 9. Point k goes to indices 8c+2k and 8c+2k+1, so c = 1, k = 2 writes 12 and 13.
    const double r = 2 + c;
    const double p[4][2] = {{x + r, y}, {x + r, y + r}, {x - r, y + r}, {x - r, y}};
    for (int k = 0; k < 4; ++k) {
      *points->GetAt(8 * c + 2 * k) = p[k][0];
      *points->GetAt(8 * c + 2 * k + 1) = p[k][1];
    }
  }
  // The sketch is parented and released as in Make, so the returned pointer is borrowed.
  sketch->SetParentT(parent);
  sketch->Release();
  return sketch;
}

// One scene is built once and shared by every row. error keeps the first failure, and Ready then
// skips each row with it.
struct World {
  zntest::GlxContext gl{kWidth, kHeight};
  PXWCONTEXT *toolkit = nullptr;
  ZnSceneNode *scene = nullptr;
  zntest::TestCamera *camera = nullptr;
  std::vector<std::unique_ptr<CEBSurface>> pictures;
  std::vector<CEBFactoryObject *> held;
  zntest::TempDir dir;
  bool sketches = false;
  const char *error = nullptr;

  World() {
    // When the GL start fails, nothing else is built.
    if ((error = glworld::Start(gl, toolkit)))
      return;
    // These four plug-ins are required. Curves is optional and only turns the sketches on.
    for (const char *plugin : {"ZnKernel_Basics", "Lumen_Basics", "Lumen_Images", "Zinkraft3_Basics"})
      if (!zntest::loadPlugin(plugin)) {
        error = "the plug-ins did not load";
        return;
      }
    sketches = zntest::loadPlugin("Curves");
    if (!zntest::registerNodeTestClasses()) {
      error = "the kit classes did not register";
      return;
    }
    glViewport(0, 0, kWidth, kHeight);
    scene = zntest::newKitObject<ZnSceneNode>(kSceneId, "Scene");
    camera = Make<zntest::TestCamera>(zntest::TestCameraId, "Camera", scene);
    ZnContext::SetSceneNode(scene);
    std::vector<ZnShader *> shaders;
    // There are 20 RGBA pictures of 64 x 64. Byte b holds b*(i+3)/7 cut to 8 bits: for i = 0 and b
    // = 10 it is 4. World owns the surfaces through pictures.
    for (int i = 0; i < 20; ++i) {
      auto *picture = new CEBSurface;
      unsigned char *pixels = picture->Create(CEBFormat::RGBA(), 64, 64);
      for (int64_t b = 0; b < picture->GetSize(); ++b)
        pixels[b] = uint8_t(b * (i + 3) / 7);
      pictures.emplace_back(picture);
      auto *image = zntest::newKitObject<ZnImage>(zntest::TestImageId, "Picture");
      image->SetSurface(picture);
      auto *shader = zntest::newKitObject<ZnShader>(kTextureId, "Shader");
      // The channel is given the address of the image pointer.
      zntest::setChannelValue(*shader, 1805, &image);
      held.push_back(image);
      held.push_back(shader);
      shaders.push_back(shader);
    }
    // Cell i uses shader i % 20. Its translation is keyed at times 0 and 10,000 (kFrames*40). For
    // i = 30 it starts at -90 + 210 % 180 = -60 and ends at 90 - 330 % 180 = -60.
    for (int i = 0; i < 200; ++i) {
      ZnNode *cell = Make<ZnNode>(kCellId, "Cell", scene);
      zntest::setChannelValue(*cell, 1798, &shaders[size_t(i % 20)]);
      const double scale[3] = {20, 20, 1};
      zntest::setChannelValue(*cell, 1794, scale);
      ZnInterpolator *translation = cell->GetRecord().Find(1792);
      zntest::addKey(translation, 0, -90 + (i * 7) % 180);
      zntest::addKey(translation, kFrames * 40.0f, 90 - (i * 11) % 180);
    }
    // Sketch centres run from x -80 in steps of 8 and from y 40 in steps of -4.
    if (sketches)
      for (int i = 0; i < 20; ++i)
        NewSketch(scene, 10, -80 + 8 * i, 40 - 4 * i);
    // Text i sits at (-60 + 30i, -60 + 20i), scaled by 8.
    for (int i = 0; i < 5; ++i) {
      ZnNode *text = Make<ZnNode>(kTextId, "Text", scene);
      const CEBString lines("Zinkraft\nfilm\nof frames");
      zntest::setChannelValue(*text, 1811, &lines);
      const double scale[3] = {8, 8, 1}, position[3] = {-60.0 + 30 * i, -60.0 + 20 * i, 0};
      zntest::setChannelValue(*text, 1794, scale);
      zntest::setChannelValue(*text, 1792, position);
    }
    // These settings give the output directory, the prefix and the rate. Film() expects the file
    // named from the prefix, Bench.swf, in that directory.
    CEBRegistry::Setstr("RenderDirectory", 0, CEBString(dir.dir().c_str()));
    CEBRegistry::Setstr("RenderPrefix", 0, "Bench");
    CEBRegistry::Setf32("RenderFPS", 0, 25.0f);
    // The renderer is printed so that software and hardware runs can be told apart.
    std::printf("GL_RENDERER %s, %u cores, sketches %s\n", reinterpret_cast<const char *>(glGetString(GL_RENDERER)),
                std::thread::hardware_concurrency(), sketches ? "on" : "off (no Curves plug-in)");
  }

  // Returns a module sized 640 x 480, or null if the class is absent, is not a render context or
  // fails Create. The caller releases the module.
  ZnRenderContext *NewModule() const {
    auto *module = dynamic_cast<ZnRenderContext *>(
        static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kSwfModule, nullptr, 0)));
    if (module && !module->Create(ZnRenderFormat(kWidth, kHeight))) {
      module->Release();
      return nullptr;
    }
    return module;
  }
  std::filesystem::path Film() const { return dir.path() / "Bench.swf"; }
};

// A function-local static, built when the first row calls Ready and kept until exit.
World &TheWorld() {
  static World world;
  return world;
}

bool Ready(benchmark::State &state) {
  if (TheWorld().error) {
    state.SkipWithError(TheWorld().error);
    return false;
  }
  return true;
}

// Time steps by 40 per frame. It wraps to 0 only past 10,000, which 250 iterations (last time
// 9,960) never reach.
void PlainDraw(benchmark::State &state) {
  if (!Ready(state))
    return;
  World &w = TheWorld();
  float time = 0;
  for (auto _ : state) {
    w.scene->Update(time, 0);
    w.scene->Draw(w.camera, 4);
    time = time + 40 > kFrames * 40 ? 0 : time + 40;
  }
}
BENCHMARK(PlainDraw)->Unit(benchmark::kMillisecond)->Iterations(kFrames);

// The render at time 0 stays outside the timing, since FirstFrame measures the first frame. The
// 249 timed frames cover 40 to 9,960, matching PlainDraw's 250 frames.
void ModuleFrame(benchmark::State &state) {
  if (!Ready(state))
    return;
  World &w = TheWorld();
  ZnRenderContext *module = w.NewModule();
  if (!module) {
    state.SkipWithError("the module cannot render 640 x 480");
    return;
  }
  module->Render(w.scene, w.camera, 0);
  float time = 40;
  for (auto _ : state) {
    module->Render(w.scene, w.camera, time);
    time += 40;
  }
  // Bench.swf is removed after the module is released.
  module->Release();
  std::filesystem::remove(w.Film());
}
BENCHMARK(ModuleFrame)->Unit(benchmark::kMillisecond)->Iterations(kFrames - 1);

// Only the first Render of a fresh module is timed; creating and releasing it are paused. When
// NewModule fails, an iteration times nothing.
void FirstFrame(benchmark::State &state) {
  if (!Ready(state))
    return;
  World &w = TheWorld();
  for (auto _ : state) {
    state.PauseTiming();
    ZnRenderContext *module = w.NewModule();
    state.ResumeTiming();
    if (module)
      module->Render(w.scene, w.camera, 0);
    state.PauseTiming();
    if (module)
      module->Release();
    state.ResumeTiming();
  }
}
BENCHMARK(FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole film's write (the module's Destroy), beside one plain write of
// the same bytes.
void FilmWrite(benchmark::State &state) {
  if (!Ready(state))
    return;
  World &w = TheWorld();
  for (auto _ : state) {
    state.PauseTiming();
    ZnRenderContext *module = w.NewModule();
    // All 250 frames, at f*40, are rendered outside the timing, so the timed part below is Destroy
    // alone.
    for (int f = 0; module && f < kFrames; ++f)
      module->Render(w.scene, w.camera, float(f) * 40);
    state.ResumeTiming();
    if (module)
      module->Destroy();
    state.PauseTiming();
    if (module)
      module->Release();
    // The bytes counter records the size of the film just written.
    state.counters["bytes"] = double(std::filesystem::file_size(w.Film()));
    state.ResumeTiming();
  }
}
BENCHMARK(FilmWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

// Copies FilmWrite's film. Rows run in the order registered, so FilmWrite has already left
// Bench.swf.
void PlainWrite(benchmark::State &state) {
  if (!Ready(state))
    return;
  World &w = TheWorld();
  std::ifstream in(w.Film(), std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) {
    state.SkipWithError("no film to copy (FilmWrite runs first)");
    return;
  }
  const std::filesystem::path copy = w.dir.path() / "Plain.swf";
  for (auto _ : state) {
    // Mode "wb" truncates Plain.swf, so each iteration writes the whole film afresh.
    std::FILE *file = std::fopen(copy.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}
BENCHMARK(PlainWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

// Prints as the console does, and also keeps each row's adjusted real time by name for the two
// ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        m_Real[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // Matches by prefix, since names carry suffixes such as "/iterations:250". The first match in
    // map order wins, and 0 means absent, which skips that ratio.
    const auto get = [&](const char *name) {
      for (const auto &[key, value] : m_Real)
        if (key.rfind(name, 0) == 0)
          return value;
      return 0.0;
    };
    const double draw = get("PlainDraw"), frame = get("ModuleFrame"), film = get("FilmWrite"),
                 plain = get("PlainWrite");
    // For example, a draw of 10 ms and a module frame of 12 ms print 0.200.
    if (draw > 0 && frame > 0)
      std::printf("The module's own cost over the draw: %.3f\n", (frame - draw) / draw);
    // For example, a film write of 30 ms and a plain write of 10 ms print 3.000.
    if (film > 0 && plain > 0)
      std::printf("The film's write over a plain write of its bytes: %.3f\n", film / plain);
  }

private:
  std::map<std::string, double> m_Real;
};

} // namespace

// Runs the rows through RatioReporter so that the two ratios print after the table.
int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
