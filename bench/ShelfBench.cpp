// Shelf thumbnails, offscreen.
//
// SurfaceThumbnail: a 64 x 64 thumbnail (flags 5: aspect kept, centred) of a
// 1024 x 768 RGBA surface drawn by the surface visualizer, as the thumbnail
// cache draws it, into a fresh pixmap.
// QtThumbnail: the same picture through Qt: QImage::scaled to 64 x 64 keeping
// the aspect, its alpha mask, and the pixmap.
// ThousandTextureShaders: 1,000 texture shaders, each showing its own
// 256 x 256 image (loaded beforehand from a PNG file of its own), appear
// under an open shader shelf: from the first creation until every item has
// its thumbnail and the shelf is sorted. Aim: under 1 s.
//
// Run from the build tree: bench/ShelfBench.
#include <Trellis.h>

#include "CEBFactoryPluginMgr.h"
#include "CEBFormat.h"
#include "CEBNodeParser.h"
#include "CEBRepository.h"
#include "CEBStringStream.h"
#include "CEBSurface.h"
#include "CUIFormLoader.h"
#include "CUIPixmapCache.h"
#include "CUIVisualizer.h"
#include "ZnImage.h"
#include "ZnInterpolator.h"
#include "ZnShader.h"
#include "kit/TempDir.h"
#include "kit/TestPaths.h"

#include <QApplication>
#include <QBitmap>
#include <QDeadlineTimer>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1024, kHeight = 768;

// Filled once by makePicture before any case runs. SurfaceThumbnail reads the surface and
// QtThumbnail reads the image; main destroys the surface after the cases.
CEBSurface g_Surface;
QImage g_Image;

// Writes the same pixels into both: R is x mod 256, G is y mod 256 and B is (x+y) mod 256. A
// 64-pixel tile is transparent where x/64 + y/64 is a multiple of 3. Pixel (300, 10) gets R 44, G
// 10, B 54 and a tile sum of 4, so it is opaque.
void makePicture() {
  unsigned char *data = g_Surface.Create(CEBFormat::RGBA(), kWidth, kHeight);
  g_Image = QImage(kWidth, kHeight, QImage::Format_ARGB32);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const unsigned char r = x & 255, g = y & 255, b = (x + y) & 255, a = (x / 64 + y / 64) % 3 ? 255 : 0;
      // Surface rows are stored bottom up, so image row y goes to surface row 767 - y. Rows are
      // pitch bytes apart, with 4 bytes per pixel.
      unsigned char *at = data + static_cast<ptrdiff_t>(kHeight - 1 - y) * g_Surface.GetPitch() + x * 4;
      at[0] = r, at[1] = g, at[2] = b, at[3] = a;
      g_Image.setPixel(x, y, qRgba(r, g, b, a));
    }
}

// The visualizer is looked up once. Each round makes a cleared 64 x 64 pixmap, lets OnCompute
// settle the size under flags 5, and draws at that size.
void SurfaceThumbnail(benchmark::State &state) {
  CUIVisualizer *visualizer = CUIPixmapCache::GetVisualizer(CUIPixmapCache::m_SurfaceKind, &g_Surface);
  if (!visualizer) {
    state.SkipWithError("no surface visualizer");
    return;
  }
  for (auto _ : state) {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    // w and h go in as 64 and come back from OnCompute through their pointers; the returned values
    // are what OnVisualize draws.
    int32_t w = 64, h = 64;
    visualizer->OnCompute(CUIPixmapCache::m_SurfaceKind, &g_Surface, &w, &h, 5);
    QPixmap *target = &pixmap;
    benchmark::DoNotOptimize(
        visualizer->OnVisualize(CUIPixmapCache::m_SurfaceKind, &g_Surface, 0.0f, w, h, 5, &target));
  }
}
BENCHMARK(SurfaceThumbnail)->Unit(benchmark::kMicrosecond);

void QtThumbnail(benchmark::State &state) {
  for (auto _ : state) {
    // Keeping the aspect, 1024 x 768 becomes 64 x 48.
    const QImage scaled = g_Image.scaled(64, 64, Qt::KeepAspectRatio);
    QPixmap pixmap = QPixmap::fromImage(scaled);
    // The alpha mask carries the transparent tiles over into the pixmap.
    pixmap.setMask(QBitmap::fromImage(scaled.createAlphaMask()));
    benchmark::DoNotOptimize(pixmap);
  }
}
BENCHMARK(QtThumbnail)->Unit(benchmark::kMicrosecond);

constexpr int kShaders = 1000;
// Class ids of the file image, the texture shader and the image channel in the shader's record.
constexpr uint32_t kFileImage = 1818, kTextureShader = 1816, kImageChannel = 1805;

// An image object that reads the file, its surface loaded; null when the
// file does not load.
ZnImage *loadedImage(const std::string &path) {
  // The path is keyed at frame 0 under a PATHNAME channel with LogicalId 1804, and goes between
  // the quotes exactly as given.
  const std::string text = "Record { ZnxStaticInterpolatorSignaler { Name { \"Path\" } LogicalId { 1804 } "
                           "Input { \"PATHNAME\", 1 } Output { \"PATHNAME\", 1 } KeyframeList { ZnKeyframe { "
                           "Input { \"PATHNAME\", 1 } Frame { 0.0 } Data { \"" + path + "\" } } } } }";
  CEBStringStream stream(text.c_str(), false);
  CEBNodeParser parser(&stream, true, true);
  auto *image = dynamic_cast<ZnImage *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kFileImage, &parser, 0)));
  // Updating at time 0 reads the keyed path. An image that has no surface afterwards is released
  // and gives null; a failed creation also gives null.
  if (image)
    image->OnUpdate(0.0f, 0);
  if (image && !image->GetSurface()) {
    image->Release();
    return nullptr;
  }
  return image;
}

// True only when the shelf holds exactly 1000 items, each item has a decoration, and no row's text
// compares below the row before it.
bool allShown(const QListWidget &shelf) {
  if (shelf.count() != kShaders)
    return false;
  for (int row = 0; row < shelf.count(); ++row) {
    if (shelf.item(row)->data(Qt::DecorationRole).isNull())
      return false;
    if (row > 0 && shelf.item(row)->text() < shelf.item(row - 1)->text())
      return false;
  }
  return true;
}

// Setup runs before the timed loop: 1000 solid 256 x 256 PNGs are written to a temporary folder
// and each is loaded into an image. Picture 5, for example, is (5, 1, 250).
void ThousandTextureShaders(benchmark::State &state) {
  zntest::TempDir folder;
  std::vector<ZnImage *> images;
  for (int i = 0; i < kShaders; ++i) {
    QImage picture(256, 256, QImage::Format_ARGB32);
    picture.fill(qRgba(i % 256, (i / 4) % 256, 255 - i % 256, 255));
    const std::string path = folder.file("Picture" + std::to_string(i) + ".png").string();
    ZnImage *image = picture.save(QString::fromStdString(path)) ? loadedImage(path) : nullptr;
    // On any failure, the images made so far are released before the case is skipped.
    if (!image) {
      state.SkipWithError("a picture does not load");
      for (ZnImage *made : images)
        made->Release();
      return;
    }
    images.push_back(image);
  }
  CUIFormLoader loader;
  // The shelf comes from the form loader by class name. It is owned by made, which is reset before
  // the images are released.
  std::unique_ptr<QWidget> made(loader.CreateWidget(QStringLiteral("ZnxShaderShelf"), nullptr,
                                                    QStringLiteral("ShaderShelf")));
  auto *shelf = qobject_cast<QListWidget *>(made.get());
  if (!shelf) {
    state.SkipWithError("no shader shelf");
    return;
  }
  // The shelf is shown and its events handled before timing starts, so it is already open when the
  // shaders appear.
  shelf->resize(300, 600);
  shelf->show();
  QApplication::processEvents();
  std::vector<ZnShader *> shaders;
  for (auto _ : state) {
    for (int i = 0; i < kShaders; ++i) {
      auto *shader = dynamic_cast<ZnShader *>(
          static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(kTextureShader, nullptr, 0)));
      if (!shader)
        break;
      // 7919 shares no factor with 1000, so the names cover 0 to 999 once each, in scrambled
      // order: i 1 gives 919 and i 2 gives 838. The shelf must sort them as text, so Shader 10
      // comes before Shader 9.
      shader->SetName(("Shader " + std::to_string((i * 7919) % kShaders)).c_str());
      CEBFactoryObject *image = images[size_t(i)];
      // Keys the shader's image channel at time 0 with the address of a pointer to image i, one
      // image per shader.
      shader->GetRecord().Find(kImageChannel)->AddC(static_cast<void *>(&image), 0.0f);
      shaders.push_back(shader);
    }
    QDeadlineTimer deadline(60000);
    bool shown = false;
    // The loop runs only when all 1000 shaders were made; otherwise shown stays false and the case
    // is marked failed. Events are handled until every item is shown and sorted, or until 60 s
    // pass.
    while (shaders.size() == size_t(kShaders) && !(shown = allShown(*shelf)) && !deadline.hasExpired())
      QApplication::processEvents();
    // Releasing the shaders and handling the events that follow are kept out of the timing.
    state.PauseTiming();
    if (!shown)
      state.SkipWithError("the shelf does not show every shader, sorted");
    for (ZnShader *shader : shaders)
      shader->Release();
    shaders.clear();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  made.reset();
  for (ZnImage *image : images)
    image->Release();
}
BENCHMARK(ThousandTextureShaders)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// Also loads Lumen_Images; the error message names the designer folder.
int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int qtArgc = 1;
  static char name[] = "ShelfBench";
  static char *qtArgv[] = {name, nullptr};
  auto *app = new QApplication(qtArgc, qtArgv);
  const std::string folder = (zntest::binDir() / "Plugins" / "designer").string() + "/";
  const std::string plugins = (zntest::binDir() / "Plugins").string() + "/";
  if (!trellisInitialize(nullptr, nullptr) || !CEBFactoryPluginMgr::LoadAll(folder.c_str(), "*.so") ||
      !CEBFactoryPluginMgr::Load((plugins + "Lumen_Basics.znx").c_str()) ||
      !CEBFactoryPluginMgr::Load((plugins + "Lumen_Images.znx").c_str()) ||
      !CEBFactoryPluginMgr::Load((plugins + "ZnKernel_Basics.znx").c_str())) {
    std::fprintf(stderr, "Cannot start the UI kernel or load the plug-ins from %s\n", folder.c_str());
    return 1;
  }
  // The pixmap cache is set up before the picture is made and the cases run, and taken down after
  // them.
  CUIPixmapCache::Initialize();
  makePicture();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CUIPixmapCache::UnInitialize();
  g_Surface.Destroy();
  delete app;
  trellisUnInitialize();
  return 0;
}
