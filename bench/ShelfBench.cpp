// Shelf thumbnails, offscreen.
//
// SurfaceThumbnail: a 64 x 64 thumbnail (flags 5: aspect kept, centred) of a
// 1024 x 768 RGBA surface drawn by the surface visualizer, as the thumbnail
// cache draws it, into a fresh pixmap.
// QtThumbnail: the same picture through Qt: QImage::scaled to 64 x 64 keeping
// the aspect, its alpha mask, and the pixmap.
//
// Run from the build tree: bench/ShelfBench.
#include <Trellis.h>

#include "CEBFactoryPluginMgr.h"
#include "CEBFormat.h"
#include "CEBSurface.h"
#include "CUIPixmapCache.h"
#include "CUIVisualizer.h"
#include "kit/TestPaths.h"

#include <QApplication>
#include <QBitmap>
#include <QImage>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kWidth = 1024, kHeight = 768;

CEBSurface g_Surface;
QImage g_Image;

void makePicture() {
  unsigned char *data = g_Surface.Create(CEBFormat::RGBA(), kWidth, kHeight);
  g_Image = QImage(kWidth, kHeight, QImage::Format_ARGB32);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const unsigned char r = x & 255, g = y & 255, b = (x + y) & 255, a = (x / 64 + y / 64) % 3 ? 255 : 0;
      unsigned char *at = data + static_cast<ptrdiff_t>(kHeight - 1 - y) * g_Surface.GetPitch() + x * 4;
      at[0] = r, at[1] = g, at[2] = b, at[3] = a;
      g_Image.setPixel(x, y, qRgba(r, g, b, a));
    }
}

void SurfaceThumbnail(benchmark::State &state) {
  CUIVisualizer *visualizer = CUIPixmapCache::GetVisualizer(CUIPixmapCache::m_SurfaceKind, &g_Surface);
  if (!visualizer) {
    state.SkipWithError("no surface visualizer");
    return;
  }
  for (auto _ : state) {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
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
    const QImage scaled = g_Image.scaled(64, 64, Qt::KeepAspectRatio);
    QPixmap pixmap = QPixmap::fromImage(scaled);
    pixmap.setMask(QBitmap::fromImage(scaled.createAlphaMask()));
    benchmark::DoNotOptimize(pixmap);
  }
}
BENCHMARK(QtThumbnail)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int qtArgc = 1;
  static char name[] = "ShelfBench";
  static char *qtArgv[] = {name, nullptr};
  auto *app = new QApplication(qtArgc, qtArgv);
  const std::string folder = (zntest::binDir() / "Plugins" / "designer").string() + "/";
  const std::string raster = (zntest::binDir() / "Plugins" / "Lumen_Basics.znx").string();
  if (!trellisInitialize(nullptr, nullptr) || !CEBFactoryPluginMgr::LoadAll(folder.c_str(), "*.so") ||
      !CEBFactoryPluginMgr::Load(raster.c_str())) {
    std::fprintf(stderr, "Cannot start the UI kernel or load the plug-ins from %s\n", folder.c_str());
    return 1;
  }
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
