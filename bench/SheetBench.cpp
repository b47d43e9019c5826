// Configure sheets, offscreen.
//
// Sheet/<n>: one sheet, from the text the property dialog gives it to its
// built form, then an apply keying up to three changed channels and its
// commit; the form closes. Aim: under 20 ms each.
// FontFamilies: the text sheet's list of outline families (fontconfig)
// beside QFontDatabase::families(). Aim: a ratio of 1.5 or less.
// GradientThumbnail: the gradient visualizer drawing a shader of 20
// separators into a 128 x 128 pixmap beside QPainter filling the same stops
// as a QLinearGradient into a QImage. Aim: a ratio of 1.5 or less.
//
// Run from the build tree: bench/SheetBench.
#include <Trellis.h>

#include "CEBFactoryPluginMgr.h"
#include "CEBNodeParser.h"
#include "CEBRepository.h"
#include "CEBStringStream.h"
#include "CUIPropertySheet.h"
#include "CUIVisualizer.h"
#include "ZnContext.h"
#include "ZnHistory.h"
#include "ZnShader.h"
#include "ZnTimeMgr.h"
#include "ZnUnknown.h"
#include "internal/FontList.h"
#include "kit/TestPaths.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// Creates an instance of classId with no parser and returns it as a ZnUnknown named name. The
// result is null when creation fails or the object is not a ZnUnknown, and only a non-null result
// gets the name.
ZnUnknown *Make(uint32_t classId, const char *name) {
  auto *object = static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(classId, nullptr, 0));
  auto *unknown = dynamic_cast<ZnUnknown *>(object);
  if (unknown)
    unknown->SetName(CEBString(name));
  return unknown;
}

// One row per sheet. label names the case in the report, objectClass is the class of the edited
// object, sheetId is the class of the sheet itself, and key is the field of the sheet text that
// carries the edited object's name.
struct SheetCase {
  const char *label;
  uint32_t objectClass;
  uint32_t sheetId;
  const char *key;
  // Up to three fields and the property each is changed through.
  std::vector<std::pair<const char *, const char *>> fields;
};

// Indexed by the benchmark's range argument, 0 to 10. The Gradient and Texture rows change no
// field, so their rounds time only the build, the apply and closing the form.
const SheetCase kSheets[] = {
    {"Dummy", 2056, 0x2000808, "Node", {{"TransX", "value"}, {"RotY", "value"}, {"ScaleZ", "value"}}},
    {"Cell", 2053, 0x2000805, "Node", {{"TransY", "value"}, {"PivotX", "value"}, {"Shader", "currentIndex"}}},
    {"Camera", 1792, 0x2000700, "Node", {{"FOV", "value"}, {"Focus", "value"}, {"Near", "value"}}},
    {"Scene", 2048, 0x2000800, "Node",
     {{"Antialiasing", "currentIndex"}, {"DepthOfField", "currentIndex"}, {"AspectRatio", "currentIndex"}}},
    {"Blend", 1800, 0x2000708, "Node", {{"BlendMode", "currentIndex"}}},
    {"Mask", 1851, 0x200073B, "Node", {{"MaskMode", "currentIndex"}}},
    {"Color", 1794, 0x2000702, "Node", {{"ColorPicker", "alpha"}}},
    {"RenderCamera", 1813, 0x2000715, "Node", {{"Camera", "currentIndex"}}},
    {"Text", 2065, 0x2000811, "Node", {{"TransX", "value"}, {"RotX", "value"}, {"ScaleY", "value"}}},
    {"Gradient", 2054, 0x2000806, "Shader", {}},
    {"Texture", 2050, 0x2000802, "Shader", {}},
};

// Each round parses a new sheet from text, changes its fields, applies it and closes it. The
// edited object and a second object of class 1793 live through all rounds and are released after
// them.
void Sheet(benchmark::State &state) {
  const SheetCase &c = kSheets[state.range(0)];
  state.SetLabel(c.label);
  ZnUnknown *object = Make(c.objectClass, "Edited");
  ZnUnknown *camera = Make(1793, "Other camera");
  if (!object) {
    state.SkipWithError("the object cannot be made");
    return;
  }
  // For the Dummy row this gives Name { "" } Node { "Edited" }, so the sheet text carries the name
  // that Make gave the object.
  const std::string text = std::string("Name { \"\" } ") + c.key + " { \"Edited\" }";
  // Counts the sheets built so the values alternate and each apply sees a change. Round 1 sets
  // index fields to 1 and the others to 0.25; round 2 sets 0 and 0.75.
  int round = 0;
  for (auto _ : state) {
    CEBStringStream stream(text.c_str(), true);
    CEBNodeParser parser(&stream, true, true);
    auto *sheet = dynamic_cast<CUIPropertySheet *>(
        static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(c.sheetId, &parser, 0)));
    // Breaks rather than returns so the history is still cleared and the objects released below.
    if (!sheet) {
      state.SkipWithError("the sheet cannot be made");
      break;
    }
    ++round;
    // Fields are found by object name among the form's children; a field that is not there is
    // skipped without error.
    for (const auto &[field, property] : c.fields)
      if (QWidget *widget = sheet->GetWidget()->findChild<QWidget *>(field)) {
        // Only currentIndex takes an integer; value, alpha and any other property get a double.
        const bool item = std::string(property) == "currentIndex";
        widget->setProperty(property, item ? QVariant(round % 2) : QVariant(round % 2 ? 0.25 : 0.75));
      }
    sheet->Apply(1, 0);
    // Deleting the form's widget closes it before the next round builds another.
    delete sheet->GetWidget();
  }
  // Runs once, after the last round, so whatever the applies left in the history goes before the
  // objects are released.
  ZnContext::GetHistory()->Clear();
  if (camera)
    camera->Release();
  object->Release();
}
// One case per kSheets row, from 0 to its size minus one, so adding a row adds a case.
BENCHMARK(Sheet)->DenseRange(0, int(std::size(kSheets)) - 1)->Unit(benchmark::kMillisecond);

// Only the last round's list size is kept. It is reported as the families counter beside the Qt
// case's, so the two lists can be compared by size as well as by time.
void FontFamilies(benchmark::State &state) {
  size_t count = 0;
  for (auto _ : state)
    count = znx::fonts::Families().size();
  state.counters["families"] = double(count);
}
BENCHMARK(FontFamilies)->Unit(benchmark::kMicrosecond);

void QtFontFamilies(benchmark::State &state) {
  size_t count = 0;
  for (auto _ : state)
    count = size_t(QFontDatabase::families().size());
  state.counters["families"] = double(count);
}
BENCHMARK(QtFontFamilies)->Unit(benchmark::kMicrosecond);

constexpr int kSeparators = 20, kSide = 128;

// A stop colour of separator g, before or after it.
QColor StopColor(int g, bool after) { return QColor::fromHsv((g * 37 + (after ? 18 : 0)) % 360, 200, 230, 200); }

// Builds a gradient shader from text. A Count record holds 60, three per separator; then each
// separator g gets a before colour (id 3g), a position (id 3g+1) and an after colour (id 3g+2),
// each with LogicalId 2176 plus its id. Returns null when the result is not a ZnShader.
ZnShader *NewGradient() {
  std::string text = "Name { \"Twenty\" } Record { ZnxStaticInterpolatorSignaler { Name { \"Count\" } LogicalId { "
                     "2051 } Input { \"U32\", 1 } Output { \"U32\", 1 } Data { " +
                     std::to_string(3 * kSeparators) + " } KeyframeList { } } ";
  for (int g = 0; g < kSeparators; ++g) {
    const auto color = [&](int id, bool after) {
      const QColor c = StopColor(g, after);
      return "ZnxColorInterpolator { Name { \"Separator Color " + std::to_string(id) + "\" } LogicalId { " +
             std::to_string(2176 + id) + " } Input { \"U8\", 4 } Output { \"F32\", 4 } Data { " +
             std::to_string(c.red()) + ", " + std::to_string(c.green()) + ", " + std::to_string(c.blue()) + ", " +
             std::to_string(c.alpha()) + " } KeyframeList { } } ";
    };
    text += color(3 * g, false);
    // The position ends separator g at (g+1)/20, giving 0.05 for g 0 and 1 for g 19.
    // std::to_string writes six decimals, as 0.050000.
    text += "ZnxLinearInterpolator { Name { \"Separator Position " + std::to_string(3 * g + 1) +
            "\" } LogicalId { " + std::to_string(2177 + 3 * g) + " } Input { \"F32\", 1 } Output { \"F32\", 1 } "
            "Data { " + std::to_string(double(g + 1) / kSeparators) + " } KeyframeList { } } ";
    text += color(3 * g + 2, true);
  }
  text += "}";
  CEBStringStream stream(text.c_str(), false);
  CEBNodeParser parser(&stream, true, true);
  // 0x806 is 2054, the object class of the Gradient row in kSheets.
  return dynamic_cast<ZnShader *>(static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(0x806, &parser, 0)));
}

void GradientThumbnail(benchmark::State &state) {
  ZnShader *shader = NewGradient();
  auto *visualizer = dynamic_cast<CUIVisualizer *>(
      static_cast<CEBFactoryObject *>(CEBRepository::CreateInstance(0x80C, nullptr, 0)));
  if (!shader || !visualizer) {
    state.SkipWithError("no gradient shader or visualizer");
    return;
  }
  // One pixmap serves every round; OnVisualize receives it through a pointer to a pointer.
  QPixmap pixmap(kSide, kSide);
  QPixmap *target = &pixmap;
  for (auto _ : state)
    benchmark::DoNotOptimize(visualizer->OnVisualize(1, static_cast<CEBFactoryObject *>(shader), 0.0f, kSide, kSide,
                                                     0, &target));
  visualizer->Release();
  shader->Release();
}
BENCHMARK(GradientThumbnail)->Unit(benchmark::kMicrosecond);

// The same stops as a vertical QLinearGradient. Separator g runs from its before colour at g/20 to
// its after colour just under (g+1)/20. For g 0 that is before at 0 and after at 0.049999, then g
// 1's before at 0.05.
void QtGradientThumbnail(benchmark::State &state) {
  QLinearGradient gradient(0, 0, 0, kSide);
  double start = 0;
  for (int g = 0; g < kSeparators; ++g) {
    const double end = double(g + 1) / kSeparators;
    gradient.setColorAt(start, StopColor(g, false));
    // The 1e-6 keeps this stop off the next separator's start position, where setColorAt would
    // replace one stop with the other.
    gradient.setColorAt(end - 1e-6, StopColor(g, true));
    start = end;
  }
  QImage image(kSide, kSide, QImage::Format_RGB32);
  for (auto _ : state) {
    // The painter is ended inside each round, so the fill is finished before bits() is read.
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(QtGradientThumbnail)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // These are static because QApplication keeps the argc and argv it is given for its whole life.
  // It sees only the program name, which leaves the real command line to benchmark::Initialize.
  static int qtArgc = 1;
  static char name[] = "SheetBench";
  static char *qtArgv[] = {name, nullptr};
  auto *app = new QApplication(qtArgc, qtArgv);
  const std::string designer = (zntest::binDir() / "Plugins" / "designer").string() + "/";
  const std::string plugins = (zntest::binDir() / "Plugins").string() + "/";
  // Stops at the first failure: the kernel starts, then every .so under Plugins/designer loads,
  // then the three .znx plug-ins load in turn. The message names only the Plugins folder.
  if (!trellisInitialize(nullptr, nullptr) || !CEBFactoryPluginMgr::LoadAll(designer.c_str(), "*.so") ||
      !CEBFactoryPluginMgr::Load((plugins + "Lumen_Basics.znx").c_str()) ||
      !CEBFactoryPluginMgr::Load((plugins + "ZnKernel_Basics.znx").c_str()) ||
      !CEBFactoryPluginMgr::Load((plugins + "Zinkraft3_Basics.znx").c_str())) {
    std::fprintf(stderr, "Cannot start the UI kernel or load the plug-ins from %s\n", plugins.c_str());
    return 1;
  }
  std::printf("Cores: %u\n", std::thread::hardware_concurrency());
  ZnContext::GetTimeMgr()->SetAbs(1.0f);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The application is deleted before the kernel is uninitialised.
  delete app;
  trellisUnInitialize();
  return 0;
}
