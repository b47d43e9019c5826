// The SVG exporter on a scene of 100 dummies holding 1,000 texture cells,
// each with 100 translation and 100 rotation keys, beside libxml2's text
// writer producing the same document; and the version 1.0 import of a scene
// of the same size (aim: under a second).
//
// Run from the build tree under an X display, e.g.
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a bench/SvgExportBench
// The plug-ins are found in $ZN_BIN_DIR/Plugins, else in bin/Plugins.

#include "kit/GlxContext.h"
#include "kit/KernelKit.h"
#include "kit/NodeText.h"
#include "kit/NodeKit.h"
#include "kit/PluginKit.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ZnKernel.h"

#ifdef ZN_BENCH_LIBXML2
#include <libxml/xmlwriter.h>
#endif

namespace {

// Class ids given to the kit's factory for the scene, cells, dummies, texture, file image,
// exporter and importer.
constexpr uint32_t kSceneId = 2048, kCellId = 2053, kDummyId = 2056, kTextureId = 2050, kFileImageId = 1818,
                   kExporterId = 2067, kImporterId = 2062;
// 100 dummies of 10 cells make 1,000 cells, each with 100 keys per channel: 200,000 keys in all.
constexpr int kDummies = 100, kCellsPerDummy = 10, kKeys = 100;

// A folder per process, named after the pid and made on first use. It holds the image, the exports
// and the imported file.
std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("SvgExportBench." + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

struct World {
  std::unique_ptr<zntest::GlxContext> gl;
  ZnSceneNode *scene = nullptr;
  ZnImage *image = nullptr;
  ZnShader *shader = nullptr;
  std::string imagePath;
  const char *error = nullptr;

  World() {
    // The GL context is made current before the kernel and the plug-ins start.
    gl = std::make_unique<zntest::GlxContext>(64, 64);
    if (!gl->ok() || !gl->makeCurrent()) {
      error = "no GLX context (run under an X display)";
      return;
    }
    znkernelInitialize(nullptr, nullptr);
    if (!zntest::loadPlugin("ZnKernel_Basics") || !zntest::loadPlugin("Zinkraft3_Basics") ||
        !zntest::loadPlugin("Lumen_Images")) {
      error = "the plug-ins did not load";
      return;
    }
    imagePath = (Folder() / "cell.ppm").string();
    // A 256 x 128 binary PPM in which every byte has the same value.
    std::ofstream(imagePath, std::ios::binary) << "P6\n256 128\n255\n" << std::string(256 * 128 * 3, '\x40');
    // The file image is read from node text whose path channel holds the PPM's path at frame 0.
    const std::string text = "Name { \"Cell\" } Record { ZnxStaticInterpolatorSignaler { Name { \"Path\" } "
                             "LogicalId { 1804 } Input { \"PATHNAME\", 1 } Output { \"PATHNAME\", 1 } "
                             "KeyframeList { ZnKeyframe { Input { \"PATHNAME\", 1 } Frame { 0 } Data { \"" +
                             imagePath + "\" } } } } }";
    image = zntest::ReadInstance<ZnImage>(kFileImageId, text);
    shader = zntest::newKitObject<ZnShader>(kTextureId, "Cell");
    if (!image || !shader) {
      error = "no file image or texture shader";
      return;
    }
    image->OnUpdate(0, 0);
    // One shader that refers to the image, shared by all 1,000 cells.
    shader->GetRecord().Find(1805)->AddC(&image, 0.0f);
    scene = zntest::newKitObject<ZnSceneNode>(kSceneId, "Scene");
    for (int d = 0; d < kDummies; ++d) {
      auto *dummy = zntest::newKitObject<ZnNode>(kDummyId, ("Dummy" + std::to_string(d)).c_str());
      dummy->SetParentT(scene);
      dummy->Release();
      for (int c = 0; c < kCellsPerDummy; ++c) {
        auto *cell = zntest::newKitObject<ZnNode>(kCellId, "Cell");
        cell->GetRecord().Find(1798)->AddC(&shader, 0.0f);
        // Keys at k * 40 (0 to 3,960). Translation x runs from c to c + 0.99 and y falls from d *
        // 0.02 by 0.005 a key; rotation z goes from 0 to 356.4 in steps of 3.6.
        for (int k = 0; k < kKeys; ++k) {
          double translation[3] = {k * 0.01 + c, d * 0.02 - k * 0.005, 0};
          double rotation[3] = {0, 0, k * 3.6};
          cell->GetRecord().Find(1792)->AddC(translation, k * 40.0f);
          cell->GetRecord().Find(1793)->AddC(rotation, k * 40.0f);
        }
        cell->SetParentT(dummy);
        cell->Release();
      }
    }
  }
};

// Built on first use and shared by all the benchmarks; its error stops each one before it touches
// the scene.
World &TheWorld() {
  static World world;
  return world;
}

void BM_ExportOurs(benchmark::State &state) {
  World &world = TheWorld();
  if (world.error) {
    state.SkipWithError(world.error);
    return;
  }
  // One exporter for all iterations. Each Save rewrites the same file, whose size after the loop
  // is reported in bytes.
  zntest::Held<ZnSceneLoader> exporter(zntest::newKitObject<ZnSceneLoader>(kExporterId));
  const CEBString path((Folder() / "ours.svg").string().c_str());
  for (auto _ : state)
    if (!exporter->Save(path, world.scene))
      state.SkipWithError("the export failed");
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size((Folder() / "ours.svg")));
}
BENCHMARK(BM_ExportOurs)->Unit(benchmark::kMillisecond);

#ifdef ZN_BENCH_LIBXML2
// The same document through libxml2's text writer: the same elements,
// attributes and numbers, so that only the writing differs.
void BM_ExportLibxml2(benchmark::State &state) {
  World &world = TheWorld();
  if (world.error) {
    state.SkipWithError(world.error);
    return;
  }
  const std::string path = (Folder() / "libxml2.svg").string();
  // Appends value with 6 fixed decimals straight from the stack buffer; 0.5 becomes 0.500000.
  auto number = [](std::string &out, double value) {
    char buffer[64];
    out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6).ptr);
  };
  auto attribute = [](xmlTextWriterPtr w, const char *name, const char *value) {
    xmlTextWriterWriteAttribute(w, BAD_CAST name, BAD_CAST value);
  };
  for (auto _ : state) {
    xmlTextWriterPtr w = xmlNewTextWriterFilename(path.c_str(), 0);
    xmlTextWriterStartDocument(w, "1.0", nullptr, "no");
    xmlTextWriterWriteDTD(w, BAD_CAST "svg", BAD_CAST "-//W3C//DTD SVG 20010904//EN",
                          BAD_CAST "http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd", nullptr);
    xmlTextWriterStartElement(w, BAD_CAST "svg");
    // The root and background attributes are fixed strings written as given.
    for (auto [n, v] : {std::pair{"width", "768"}, {"height", "576"}, {"viewBox", "-2.79 -2.1 5.58 4.2"},
                        {"preserveAspectRatio", "none"}, {"xmlns", "http://www.w3.org/2000/svg"},
                        {"xmlns:xlink", "http://www.w3.org/1999/xlink"}})
      attribute(w, n, v);
    xmlTextWriterStartElement(w, BAD_CAST "rect");
    for (auto [n, v] : {std::pair{"x", "-2.79"}, {"y", "-2.1"}, {"width", "5.58"}, {"height", "4.2"},
                        {"fill", "black"}})
      attribute(w, n, v);
    xmlTextWriterEndElement(w);
    std::string values;
    // Walks the scene to build the same structure: one g per dummy with the dummy's name as its
    // id, one image per cell, and one animateTransform per channel.
    for (ZnNode *dummy = world.scene->GetFirstChild(); dummy; dummy = dummy->GetNext()) {
      xmlTextWriterStartElement(w, BAD_CAST "g");
      attribute(w, "id", std::string(dummy->GetName().GetView()).c_str());
      for (ZnNode *cell = dummy->GetFirstChild(); cell; cell = cell->GetNext()) {
        xmlTextWriterStartElement(w, BAD_CAST "image");
        for (auto [n, v] : {std::pair{"x", "-0.5"}, {"y", "-0.5"}, {"width", "2.000000"}, {"height", "1.000000"}})
          attribute(w, n, v);
        attribute(w, "xlink:href", world.imagePath.c_str());
        // 1792 writes x,y per key as translate values; 1793 writes -z,0,0 per key as rotate
        // values; keys are joined with ';'. For key 1 of cell 0 under dummy 0 this gives
        // 0.010000,-0.005000 and -3.600000,0.000000,0.000000.
        for (uint32_t id : {1792u, 1793u}) {
          values.clear();
          for (auto *item = cell->GetRecord().Find(id)->GetKeyframeList()->GetHeadItem(); item;
               item = item->GetNextItem()) {
            // Each key's data is read as three doubles.
            const auto *v = static_cast<const double *>(item->GetO()->GetData());
            if (!values.empty())
              values += ';';
            if (id == 1792) {
              number(values, v[0]);
              values += ',';
              number(values, v[1]);
            } else {
              number(values, -v[2]);
              values += ",0.000000,0.000000";
            }
          }
          xmlTextWriterStartElement(w, BAD_CAST "animateTransform");
          attribute(w, "attributeName", "transform");
          attribute(w, "type", id == 1792 ? "translate" : "rotate");
          attribute(w, "values", values.c_str());
          for (auto [n, v] : {std::pair{"dur", "4s"}, {"additive", "sum"}, {"fill", "freeze"}})
            attribute(w, n, v);
          xmlTextWriterEndElement(w);
        }
        xmlTextWriterEndElement(w);
      }
      xmlTextWriterEndElement(w);
    }
    xmlTextWriterEndDocument(w);
    xmlFreeTextWriter(w);
  }
}
BENCHMARK(BM_ExportLibxml2)->Unit(benchmark::kMillisecond);
#endif

// A version 1.0 file of the same size: 100 dummies of 10 cells, each with
// 100 translation and rotation keys.
std::string Scene10Text() {
  // The header, the image resource that names the PPM, and then the scene node that the dummies go
  // into.
  std::string text = "Zinkraft {\n  Type { \"Scene\" }\n  Version { \"1.0\" }\n  Resources {\n"
                     "    ZnStaticImageFromFile {\n      Name { \"Cell\" }\n      Record {\n"
                     "        Pathname { \"" + (Folder() / "cell.ppm").string() + "\" }\n        W { 0 }\n"
                     "        H { 0 }\n      }\n    }\n  }\n  ZnSceneNode {\n    Name { \"Scene\" }\n    F { 0 }\n";
  for (int d = 0; d < kDummies; ++d) {
    text += "    ZnxDummy {\n      Name { \"Dummy" + std::to_string(d) + "\" }\n      Record {\n"
            "        Translation {\n        }\n        Rotation {\n        }\n        Scale {\n        }\n      }\n";
    for (int c = 0; c < kCellsPerDummy; ++c) {
      text += "      ZnxAnimationCell {\n        Name { \"Cell\" }\n        Record {\n";
      for (const char *channel : {"Translation", "Rotation"}) {
        text += std::string("          ") + channel + " {\n";
        // Each key line carries k, fixed fields and the values k * 0.01, d * 0.02 and k * 3.6,
        // identical for both channels. Key 2 of dummy 3 reads Keyframe { 2, 1, 0, 0, 0, 0.020000,
        // 0.060000, 7.200000 }.
        for (int k = 0; k < kKeys; ++k)
          text += "            Keyframe { " + std::to_string(k) + ", 1, 0, 0, 0, " + std::to_string(k * 0.01) +
                  ", " + std::to_string(d * 0.02) + ", " + std::to_string(k * 3.6) + " }\n";
        text += "          }\n";
      }
      // Every cell's texture key names the resource Cell declared in the header.
      text += "          Scale {\n          }\n          Texture {\n"
              "            Keyframe { 0, 0, 0, 0, 0, \"Cell\" }\n          }\n        }\n      }\n";
    }
    text += "    }\n";
  }
  return text + "  }\n}\n";
}

void BM_Import10(benchmark::State &state) {
  World &world = TheWorld();
  if (world.error) {
    state.SkipWithError(world.error);
    return;
  }
  // Written once per benchmark run, before timing.
  const std::filesystem::path file = Folder() / "old.zn2";
  std::ofstream(file, std::ios::binary) << Scene10Text();
  const CEBString path(file.string().c_str());
  for (auto _ : state) {
    // A fresh importer each iteration; creating it is timed along with the load.
    zntest::Held<ZnSceneLoader> importer(zntest::newKitObject<ZnSceneLoader>(kImporterId));
    if (!importer->Load(path, nullptr))
      state.SkipWithError("the import failed");
    state.PauseTiming();
    // Unsetting the context's scene between loads is left out of the timing.
    ZnContext::SetSceneNode(nullptr);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Import10)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
