// The canvases and converters of Lumen_Basics on full-HD frames, in
// megapixels per second: they run once per frame and layer while rendering.
// The plug-in is loaded from bin/Plugins/ beside this build ($ZN_BIN_DIR
// chooses another bin/).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CEBFactoryPluginMgr.h"
#include "Lumen.h"

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
// 1920 × 1080 = 2,073,600 pixels per frame, the count every full-frame row reports.
constexpr double kPixels = double(kWidth) * kHeight;

std::filesystem::path BinDir() {
  // A non-empty ZN_BIN_DIR wins; otherwise the path resolves from the real executable. For
  // example, build/bench/LumenBench leads to build/bin.
  if (const char *dir = std::getenv("ZN_BIN_DIR"); dir && *dir)
    return dir;
  return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin";
}

// Starts the library and loads the plug-in once.
bool PluginLoaded() {
  // The static lambda runs on the first call only, so later calls return the first result, failure
  // included.
  static const bool loaded = [] {
    lumenInitialize(nullptr, nullptr);
    const std::string plugin = (BinDir() / "Plugins" / "Lumen_Basics.znx").string();
    return CEBFactoryPluginMgr::Load(CEBString(plugin.c_str()));
  }();
  return loaded;
}

// This lets unique_ptr give the object back with Release instead of delete.
struct Release {
  void operator()(CEBFactoryObject *object) const {
    if (object)
      object->Release();
  }
};

template <class T>
std::unique_ptr<T, Release> Make(benchmark::State &state, uint32_t classId) {
  // The row is skipped only when the plug-in failed to load; a null from the cast also makes
  // callers return.
  if (!PluginLoaded()) {
    state.SkipWithError("Lumen_Basics.znx did not load");
    return nullptr;
  }
  // No parser is passed, so the object is created without reading any settings.
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, nullptr, 0));
  return std::unique_ptr<T, Release>(dynamic_cast<T *>(object));
}

void Frame(CEBSurface &surface, const CEBFormat &format, int32_t width = kWidth, int32_t height = kHeight) {
  unsigned char *data = surface.Create(format, width, height);
  // This fills the frame with a varying byte pattern instead of a uniform one.
  for (int64_t i = 0; i < surface.GetSize(); ++i)
    data[i] = static_cast<unsigned char>(i * 7 + (i >> 10));
}

// Builds an 8-bit format holding just the given component.
CEBFormat Single(unsigned char component) { return CEBFormat(CEBFormat::Type8, &component); }

void CountPixels(benchmark::State &state, double pixels) {
  // kIsRate divides pixels × iterations / 10⁶ by the elapsed seconds, giving megapixels per
  // second.
  state.counters["Mpx/s"] =
      benchmark::Counter(pixels * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void ColorFill(benchmark::State &state) {
  auto canvas = Make<CEBPrimitiveCanvas>(state, 125);
  if (!canvas)
    return;
  CEBSurface frame;
  Frame(frame, CEBFormat::RGBA());
  canvas->SetDestination(&frame);
  CEBColor<unsigned char> colour(1, 2, 3, 0);
  canvas->SetSource(&colour);
  for (auto _ : state)
    canvas->DrawRectangle(0, 0, kWidth, kHeight);
  CountPixels(state, kPixels);
}
BENCHMARK(ColorFill);

// Surface fill canvases: the class id and the format both surfaces have.
void SurfaceFill(benchmark::State &state, uint32_t classId, CEBFormat format) {
  auto canvas = Make<CEBTransformationCanvas>(state, classId);
  if (!canvas)
    return;
  CEBSurface source, frame;
  Frame(source, format);
  Frame(frame, format);
  canvas->SetDestination(&frame);
  SEBLinCombSource weights{&source, 0.5f, 0.5f};
  // Class 130 takes a weight record, here an even 0.5 / 0.5 mix of source and destination. The
  // other classes take the source surface itself.
  canvas->SetSource(classId == 130 ? static_cast<void *>(&weights) : &source);
  for (auto _ : state)
    canvas->DrawTranslated(0, 0, kWidth, kHeight, 0, 0);
  CountPixels(state, kPixels);
}
BENCHMARK_CAPTURE(SurfaceFill, Add_8_8_8_8, 126, CEBFormat::RGBA());
BENCHMARK_CAPTURE(SurfaceFill, Opaque_8_8_8_8, 127, CEBFormat::RGBA());
BENCHMARK_CAPTURE(SurfaceFill, LinComb_8_8_8, 130, CEBFormat::RGB());
BENCHMARK_CAPTURE(SurfaceFill, Opaque_8_8_8, 131, CEBFormat::RGB());
BENCHMARK_CAPTURE(SurfaceFill, Opaque_8, 11136, CEBFormat::Mask());

// Resizing a frame of half (enlarging) or twice (shrinking) the size onto
// a full-HD frame.
void SurfaceScale(benchmark::State &state, int32_t sourceWidth, int32_t sourceHeight) {
  auto canvas = Make<CEBTransformationCanvas>(state, 127);
  if (!canvas)
    return;
  CEBSurface source, frame;
  Frame(source, CEBFormat::RGBA(), sourceWidth, sourceHeight);
  Frame(frame, CEBFormat::RGBA());
  canvas->SetDestination(&frame);
  canvas->SetSource(&source);
  for (auto _ : state)
    canvas->DrawScaled(0, 0, sourceWidth, sourceHeight, 0, 0, kWidth, kHeight);
  // Destination pixels are counted, so enlarging and shrinking report the same 2,073,600 per run
  // whatever the source size.
  CountPixels(state, kPixels);
}
BENCHMARK_CAPTURE(SurfaceScale, Enlarge_8_8_8_8, kWidth / 2, kHeight / 2);
BENCHMARK_CAPTURE(SurfaceScale, Shrink_8_8_8_8, kWidth * 2, kHeight * 2);

// One dab of a soft brush as high as the frame onto a full-HD mask.
void BrushDab(benchmark::State &state, uint32_t classId) {
  auto canvas = Make<CEBTransformationCanvas>(state, classId);
  if (!canvas)
    return;
  CEBBrush brush;
  if (!brush.Create(kHeight / 2.0f, 0.5f, 128, false, false)) {
    state.SkipWithError("no memory for the brush");
    return;
  }
  CEBSurface mask;
  Frame(mask, CEBFormat::Mask());
  canvas->SetDestination(&mask);
  canvas->SetSource(&brush);
  for (auto _ : state) {
    // Clearing the mask inside the timed loop makes every dab start from zero, and its cost is
    // included.
    std::memset(mask.GetData(), 0, static_cast<size_t>(mask.GetSize()));
    // The dab is centred horizontally: a brush 1,080 wide lands at x = (1920 − 1080) / 2 = 420.
    canvas->DrawTranslated(0, 0, brush.GetWidth(), brush.GetHeight(), (kWidth - brush.GetWidth()) / 2, 0);
  }
  // Only the brush's columns are counted, over the full frame height.
  CountPixels(state, double(brush.GetWidth()) * kHeight);
}
BENCHMARK_CAPTURE(BrushDab, AirBrush, 11138);
BENCHMARK_CAPTURE(BrushDab, PaintBrush, 11135);

// Converters into a separate frame, or in place for the swappers.
void Convert(benchmark::State &state, uint32_t classId, CEBFormat from, CEBFormat to, bool inPlace) {
  auto converter = Make<CEBSurfaceConverter>(state, classId);
  if (!converter)
    return;
  CEBSurface source, target;
  Frame(source, from);
  Frame(target, to);
  CEBFormat targetFormat = to;
  CEBFormat back = from;
  bool forth = true;
  for (auto _ : state) {
    if (inPlace) {
      // Alternate the direction so every run converts.
      converter->ConvertPixels(&source, &source, forth ? &targetFormat : &back);
      forth = !forth;
    } else {
      converter->ConvertPixels(&source, &target, &targetFormat);
    }
  }
  CountPixels(state, kPixels);
}
BENCHMARK_CAPTURE(Convert, Swap_8_8_8_8, 133, CEBFormat::RGBA(), CEBFormat::BGRA(), true);
BENCHMARK_CAPTURE(Convert, _8_8_8_8To_8_8_8, 128, CEBFormat::RGBA(), CEBFormat::BGR(), false);
BENCHMARK_CAPTURE(Convert, _8_8_8_8To_8, 129, CEBFormat::RGBA(), Single(CEBFormat::G), false);
BENCHMARK_CAPTURE(Convert, _8_8_8To_8_8_8_8, 11134, CEBFormat::RGB(), CEBFormat::RGBA(), false);
BENCHMARK_CAPTURE(Convert, Swap_8_8_8, 132, CEBFormat::RGB(), CEBFormat::BGR(), true);
BENCHMARK_CAPTURE(Convert, _8_8_8To_8, 11133, CEBFormat::RGB(), Single(CEBFormat::G), false);
BENCHMARK_CAPTURE(Convert, _8To_8_8_8_8Mask, 11137, CEBFormat::Mask(), CEBFormat::RGBA(), false);

} // namespace

// Peer rows: the same full-HD work done by pixman (saturating ADD onto
// a8r8g8b8, and bilinear enlarging), built only where pixman is installed.
#ifdef ZN_BENCH_PIXMAN
#include <pixman.h>

namespace {

struct PixmanFrame {
  // The vector holds one 32-bit word per pixel, and pixman reads it in place with a row stride of
  // width × 4 bytes. The vector is declared first, so it exists before the image that points into
  // it.
  explicit PixmanFrame(int32_t width = kWidth, int32_t height = kHeight)
      : bytes(size_t(width) * size_t(height), 0),
        image(pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, bytes.data(), width * 4)) {
    for (size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<uint32_t>(i * 0x01070503u + (i >> 8));
  }
  // The destructor body runs before the members are destroyed, so the image is released while its
  // buffer still exists.
  ~PixmanFrame() { pixman_image_unref(image); }
  // A copy would share the same image and release it twice.
  PixmanFrame(const PixmanFrame &) = delete;
  PixmanFrame &operator=(const PixmanFrame &) = delete;

  std::vector<uint32_t> bytes;
  pixman_image_t *image;
};

void PeerPixmanAddFill(benchmark::State &state) {
  PixmanFrame frame;
  // pixman colours use 16 bits per channel, so the high bytes give the same 1, 2, 3, 0 that
  // ColorFill adds.
  const pixman_color_t colour = {0x0100, 0x0200, 0x0300, 0};
  const pixman_rectangle16_t all = {0, 0, uint16_t(kWidth), uint16_t(kHeight)};
  for (auto _ : state)
    pixman_image_fill_rectangles(PIXMAN_OP_ADD, frame.image, &colour, 1, &all);
  CountPixels(state, kPixels);
}
BENCHMARK(PeerPixmanAddFill);

void PeerPixmanAddComposite(benchmark::State &state) {
  PixmanFrame source, frame;
  for (auto _ : state)
    pixman_image_composite32(PIXMAN_OP_ADD, source.image, nullptr, frame.image, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
  CountPixels(state, kPixels);
}
BENCHMARK(PeerPixmanAddComposite);

void PeerPixmanBilinearEnlarge(benchmark::State &state) {
  PixmanFrame source(kWidth / 2, kHeight / 2), frame;
  pixman_transform_t half;
  // pixman maps destination coordinates to source coordinates, so a 0.5 scale spreads the 960-wide
  // source across all 1,920 columns.
  pixman_transform_init_scale(&half, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
  pixman_image_set_transform(source.image, &half);
  pixman_image_set_filter(source.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  // Padding repeats the edge pixels, so samples at the border do not blend in transparent pixels
  // from outside the image.
  pixman_image_set_repeat(source.image, PIXMAN_REPEAT_PAD);
  for (auto _ : state)
    pixman_image_composite32(PIXMAN_OP_SRC, source.image, nullptr, frame.image, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
  CountPixels(state, kPixels);
}
BENCHMARK(PeerPixmanBilinearEnlarge);

// Twice the size onto full HD: each destination pixel samples halfway
// between two source pixels each way, the four-pixel mean of the shrink row.
void PeerPixmanBilinearShrink(benchmark::State &state) {
  PixmanFrame source(kWidth * 2, kHeight * 2), frame;
  pixman_transform_t twice;
  pixman_transform_init_scale(&twice, pixman_double_to_fixed(2.0), pixman_double_to_fixed(2.0));
  pixman_image_set_transform(source.image, &twice);
  pixman_image_set_filter(source.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(source.image, PIXMAN_REPEAT_PAD);
  for (auto _ : state)
    pixman_image_composite32(PIXMAN_OP_SRC, source.image, nullptr, frame.image, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
  CountPixels(state, kPixels);
}
BENCHMARK(PeerPixmanBilinearShrink);

} // namespace
#endif
