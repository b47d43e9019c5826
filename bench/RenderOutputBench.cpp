// The cost of rendering to files beside the render itself, on 1280 x 720
// frames of the application's scene through the RGB module (which renders
// at twice the size): the module's render of a frame, then what the render
// loop adds per frame (scaling down from 2x, writing a PNG), an uncompressed
// AVI frame, and our Motion JPEG codec beside bare libjpeg-turbo compressing
// the same frames the same way (quality 75, rows turned top-down). Printed at
// the end: our JPEG time over the bare one.
//
// Run from the build tree under an X display, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" bench/RenderOutputBench

#include "GlWorld.h"
#include "kit/GlxContext.h"
#include "kit/PluginKit.h"
#include "kit/RenderSceneKit.h"
#include "kit/TempDir.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "AviCodec.h"
#include "AviFile.h"
#include "CEBRect.h"
#include "CEBSurface.h"
#include "CEBSurfaceMgr.h"
#include "CEBTransformationCanvas.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr uint32_t kRgbModule = 1828;
constexpr uint32_t kPng = 0x600;

struct World {
  zntest::GlxContext gl{64, 64};
  PXWCONTEXT *toolkit = nullptr;
  std::unique_ptr<zntest::RenderScene> scene;
  ZnRenderContext *module = nullptr;
  CEBSurface output;
  std::vector<uint8_t> bgr; // the frame as the film writer hands it on: BGR rows, bottom-up, padded
  zntest::TempDir dir;
  const char *error = nullptr;

  World() {
    if ((error = glworld::Start(gl, toolkit)))
      return;
    for (const char *plugin : {"ZnKernel_Basics", "Lumen_Basics", "Lumen_Images", "Zinkraft3_Basics"})
      if (!zntest::loadPlugin(plugin)) {
        error = "the plug-ins did not load";
        return;
      }
    if (!zntest::registerNodeTestClasses()) {
      error = "the kit classes did not register";
      return;
    }
    scene = std::make_unique<zntest::RenderScene>(125, 240);
    if ((error = scene->error()))
      return;
    module = dynamic_cast<ZnRenderContext *>(
        static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kRgbModule, nullptr, 0)));
    if (!module || !module->Create(ZnRenderFormat(2 * kWidth, 2 * kHeight))) {
      error = "the RGB module cannot render 2560 x 1440";
      return;
    }
    module->Render(scene->scene(), scene->camera(), 1000);
    output.Create(CEBFormat::RGB(), kWidth, kHeight);
    if (!Scale()) {
      error = "no canvas scales the module's frames";
      return;
    }
    const uint32_t stride = avi::PaddedRow(kWidth);
    bgr.assign(size_t(stride) * kHeight, 0);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        for (int c = 0; c < 3; ++c)
          bgr[size_t(y) * stride + size_t(x) * 3 + c] = output.GetData()[size_t(y) * output.GetPitch() + x * 3 + 2 - c];
    glworld::PrintRenderer();
  }

  bool Scale() {
    CEBTransformationCanvas *canvas = ZnContext::GetSurfaceMgr()->GetTransformationCanvas(output.GetFormat(), 8, 2, 2, 0);
    if (!canvas)
      return false;
    CEBSurface *target = module->GetSurface();
    canvas->SetSource(target);
    canvas->SetDestination(&output);
    canvas->Scale(CEBRect(0, 0, target->GetWidth(), target->GetHeight()), CEBRect(0, 0, kWidth, kHeight));
    return true;
  }
};

World &TheWorld() {
  static World world;
  return world;
}


#define ZN_WORLD                                                                                                      \
  World &world = TheWorld();                                                                                         \
  if (world.error) {                                                                                                 \
    state.SkipWithError(world.error);                                                                                \
    return;                                                                                                          \
  }

void ModuleRender(benchmark::State &state) {
  ZN_WORLD
  int f = 0;
  for (auto _ : state)
    world.module->Render(world.scene->scene(), world.scene->camera(), float(f++ % 240) * 40);
}
BENCHMARK(ModuleRender)->Unit(benchmark::kMillisecond);

void LoopScaleFrom2x(benchmark::State &state) {
  ZN_WORLD
  for (auto _ : state)
    world.Scale();
}
BENCHMARK(LoopScaleFrom2x)->Unit(benchmark::kMillisecond);

void LoopWritePng(benchmark::State &state) {
  ZN_WORLD
  CEBPtrArray<CEBSurface> surfaces;
  surfaces.AddLast(&world.output);
  const CEBString path((world.dir.dir() + "Frm00000.png").c_str());
  for (auto _ : state)
    benchmark::DoNotOptimize(ZnContext::GetSurfaceMgr()->SaveStatic(path, &surfaces, kPng, 0));
}
BENCHMARK(LoopWritePng)->Unit(benchmark::kMillisecond);

// One film, a frame per iteration, through the AVI layer the film writer
// uses (its chooser answered by the codec given).
void AviFrame(benchmark::State &state, avi::FOURCC codec) {
  ZN_WORLD
  using namespace avi;
  AVIFileInit();
  PAVIFILE file = nullptr;
  PAVISTREAM stream = nullptr, compressed = nullptr;
  AVISTREAMINFO info;
  info.fccType = streamtypeVIDEO;
  info.dwScale = 1;
  info.dwRate = 25;
  info.dwQuality = -1;
  AVICOMPRESSOPTIONS options;
  options.fccHandler = codec;
  options.dwQuality = uint32_t(-1);
  BITMAPINFOHEADER format;
  format.biSize = 40;
  format.biWidth = kWidth;
  format.biHeight = kHeight;
  format.biPlanes = 1;
  format.biBitCount = 24;
  format.biSizeImage = uint32_t(world.bgr.size());
  const std::string path = world.dir.dir() + "Film.avi";
  if (AVIFileOpen(&file, path.c_str(), OF_WRITE | OF_CREATE, nullptr) != AVIERR_OK ||
      AVIFileCreateStream(file, &stream, &info) != AVIERR_OK ||
      AVIMakeCompressedStream(&compressed, stream, &options, nullptr) != AVIERR_OK ||
      AVIStreamSetFormat(compressed, 0, &format, 40) != AVIERR_OK) {
    state.SkipWithError("the film cannot be started");
    return;
  }
  long index = 0;
  for (auto _ : state)
    AVIStreamWrite(compressed, index++, 1, world.bgr.data(), long(world.bgr.size()), AVIIF_KEYFRAME, nullptr, nullptr);
  AVIStreamRelease(compressed);
  AVIStreamRelease(stream);
  AVIFileRelease(file);
  AVIFileExit();
}
BENCHMARK_CAPTURE(AviFrame, Uncompressed, avi::kUncompressed)->Unit(benchmark::kMillisecond);

void OurMotionJpeg(benchmark::State &state) {
  ZN_WORLD
  avi::BITMAPINFOHEADER format;
  format.biSize = 40;
  format.biWidth = kWidth;
  format.biHeight = kHeight;
  format.biPlanes = 1;
  format.biBitCount = 24;
  format.biSizeImage = uint32_t(world.bgr.size());
  auto codec = avi::Compressor::Make(avi::kMotionJpeg, format, -1);
  std::span<const uint8_t> sample;
  for (auto _ : state)
    benchmark::DoNotOptimize(codec->Compress(world.bgr.data(), sample));
}

// The same frames straight through libjpeg-turbo.
void BareLibjpeg(benchmark::State &state) {
  ZN_WORLD
  jpeg_compress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  const uint32_t stride = avi::PaddedRow(kWidth);
  std::vector<JSAMPROW> rows(kHeight);
  for (int y = 0; y < kHeight; ++y)
    rows[size_t(y)] = world.bgr.data() + size_t(kHeight - 1 - y) * stride;
  unsigned long capacity = stride * kHeight + 65536;
  auto *buffer = static_cast<unsigned char *>(std::malloc(capacity));
  for (auto _ : state) {
    unsigned char *out = buffer;
    unsigned long size = capacity;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 75, TRUE);
    jpeg_start_compress(&info, TRUE);
    jpeg_write_scanlines(&info, rows.data(), kHeight);
    jpeg_finish_compress(&info);
    benchmark::DoNotOptimize(size);
  }
  jpeg_destroy_compress(&info);
  std::free(buffer);
}

} // namespace

// The JPEG rows alternate so that neither always runs on a warm cache.
BENCHMARK(OurMotionJpeg)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BareLibjpeg)->Unit(benchmark::kMillisecond)->Repetitions(3);

// Prints our JPEG time over the bare one from the runs' real times.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0)
        continue;
      const std::string name = run.benchmark_name();
      double &best = m_Best[name.substr(0, name.find('/'))];
      const double t = run.GetAdjustedRealTime();
      if (best == 0 || t < best)
        best = t;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double ours = m_Best["OurMotionJpeg"], bare = m_Best["BareLibjpeg"];
    if (ours > 0 && bare > 0)
      std::printf("Motion JPEG, ours over bare libjpeg-turbo (best runs): %.3f\n", ours / bare);
  }

private:
  std::map<std::string, double> m_Best;
};

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
