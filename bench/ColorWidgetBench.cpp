// The colour widgets at work sizes, offscreen.
//
// HSBToRGB: hue and saturation of every pixel of a 600 x 400 wheel turned
// into RGB at brightness 1, by the wheel's own conversion and by Qt's
// QColor::fromHsvF on the same inputs; the "ratio" counter of the first is
// its time over Qt's.
// WheelImage: the wheel's picture rebuilt at 600 x 400 (what a resize does).
// PickerWheelDrag: one drag step on the picker's wheel: the marker, the
// bar, the sixteen controls, colorChanged, and the repaint.
// GradientRender: a 20-span gradient rendered 1,920 pixels wide.
//
// Run from the build tree: bench/ColorWidgetBench (the plug-in is found in
// $ZN_BIN_DIR/Plugins/designer, else in bin/Plugins/designer).

#include <Trellis.h>

#include "CEBFactoryPluginMgr.h"
#include "internal/HSBConversion.h"
#include "kit/TestPaths.h"

#include <QApplication>
#include <QColor>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Point {
  double hue, saturation;
};

// The wheel's points: those inside the ellipse of a 600 x 400 box.
const std::vector<Point> &wheelPoints() {
  static const std::vector<Point> points = [] {
    std::vector<Point> p;
    const double rx = 300, ry = 200;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 600; ++x) {
        const double nx = (x - rx) / rx, ny = (y - ry) / ry;
        const double d = std::sqrt(nx * nx + ny * ny);
        if (d > 1.0 || d == 0.0)
          continue;
        p.push_back({std::atan2(nx / d, ny / d) * 57.29577951308232 + 180.0, d});
      }
    return p;
  }();
  return points;
}

double g_QtSeconds = 0.0;

void HSBToRGB_Qt(benchmark::State &state) {
  const auto &points = wheelPoints();
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    uint32_t sum = 0;
    for (const Point &p : points) {
      const QColor c = QColor::fromHsvF(float(std::fmod(p.hue, 360.0) / 360.0), float(p.saturation), 1.0f);
      sum += c.rgb();
    }
    benchmark::DoNotOptimize(sum);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  g_QtSeconds = seconds / double(state.iterations());
  state.counters["pixels"] = double(points.size());
}
BENCHMARK(HSBToRGB_Qt)->Unit(benchmark::kMillisecond);

void HSBToRGB_Wheel(benchmark::State &state) {
  const auto &points = wheelPoints();
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    uint32_t sum = 0;
    for (const Point &p : points) {
      const znx::RGB c = znx::HSBToRGB(p.hue, p.saturation, 1.0);
      sum += qRgb(int(c.r * 255.0), int(c.g * 255.0), int(c.b * 255.0));
    }
    benchmark::DoNotOptimize(sum);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  if (g_QtSeconds > 0.0)
    state.counters["ratio"] = seconds / double(state.iterations()) / g_QtSeconds;
}
BENCHMARK(HSBToRGB_Wheel)->Unit(benchmark::kMillisecond);

QWidget *make(const char *className) {
  CUIFormLoader loader;
  QWidget *widget = loader.CreateWidget(className, nullptr, className);
  if (!widget) {
    std::fprintf(stderr, "The plug-in makes no %s\n", className);
    std::exit(1);
  }
  return widget;
}

void WheelImage(benchmark::State &state) {
  const std::unique_ptr<QWidget> wheel(make("ZnxHSBWheel"));
  wheel->resize(600, 400);
  wheel->show();
  QResizeEvent resize(wheel->size(), wheel->size());
  for (auto _ : state)
    QApplication::sendEvent(wheel.get(), &resize);
}
BENCHMARK(WheelImage)->Unit(benchmark::kMillisecond);

void PickerWheelDrag(benchmark::State &state) {
  const std::unique_ptr<QWidget> picker(make("ZnxColorPicker"));
  picker->show();
  QWidget *wheel = picker->findChild<QWidget *>("HSBWheel");
  QApplication::processEvents();
  const QPointF points[2] = {QPointF(wheel->width() * 0.3, wheel->height() * 0.4),
                             QPointF(wheel->width() * 0.35, wheel->height() * 0.45)};
  int i = 0;
  for (auto _ : state) {
    const QPointF at = points[i++ % 2];
    QMouseEvent move(QEvent::MouseMove, at, wheel->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(wheel, &move);
    picker->repaint();
  }
}
BENCHMARK(PickerWheelDrag)->Unit(benchmark::kMillisecond);

void GradientRender(benchmark::State &state) {
  const std::unique_ptr<QWidget> edit(make("ZnxGradientEdit"));
  edit->resize(1920 + 22, 60);
  edit->show();
  for (int span = 0; span < 20; ++span) {
    const float values[9] = {float(span % 2), 0.5f, 1.0f - float(span % 2), 0.5f + 0.025f * float(span),
                             float(span + 1) / 20.0f, float((span + 1) % 2), 0.25f, float(span % 2), 1.0f};
    for (int i = 0; i < 9; ++i) {
      edit->setProperty("index", 9 * span + i);
      edit->setProperty("value", double(values[i]));
    }
  }
  QResizeEvent resize(edit->size(), edit->size());
  for (auto _ : state)
    QApplication::sendEvent(edit.get(), &resize);
}
BENCHMARK(GradientRender)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int qtArgc = 1;
  static char name[] = "ColorWidgetBench";
  static char *qtArgv[] = {name, nullptr};
  auto *app = new QApplication(qtArgc, qtArgv);
  const std::string folder = (zntest::binDir() / "Plugins" / "designer").string() + "/";
  if (!trellisInitialize(nullptr, nullptr) || !CEBFactoryPluginMgr::LoadAll(folder.c_str(), "*.so")) {
    std::fprintf(stderr, "Cannot start the UI kernel or load the plug-in from %s\n", folder.c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete app;
  trellisUnInitialize();
  return 0;
}
